// The video configuration, found once at start-up and read by everyone, and
// the colour-attribute helpers.
#pragma once

#include <cstdint>

#include "platform/pc.h"

namespace toolkit {

// 0 none, 1 MDA, 2 CGA, 3 MCGA mono, 4 MCGA colour, 5 EGA mono,
// 6 EGA colour, 7 VGA mono, 8 VGA colour.
extern std::uint8_t AdapterType;
// Page 0 of video memory: the physical screen's cells.
extern platform::Cell* VideoBuffer;
// The current video mode is not 7.
extern bool ColorScreen;
// Treat a colour screen as monochrome; nothing sets it.
extern bool ForceMono;
extern std::uint8_t ScreenCols;
extern std::uint8_t ScreenRows;
// A CGA: writes would wait for the vertical retrace. Kept as state; the
// machines we run on have no snow and no status port to wait on.
extern bool SnowCheck;

// Video detection: runs before the colour scheme and the screen writer.
void DetectVideo();

// ColorScreen and not ForceMono.
bool ColorInUse();

// Back * 16 + Fore; a Fore above 15 gives its low nibble, a Back above 15 its
// high nibble (so blink survives).
std::uint8_t MakeAttr(std::uint8_t fore, std::uint8_t back);
std::uint8_t ForeOf(std::uint8_t attr);
std::uint8_t BackOf(std::uint8_t attr);

}  // namespace toolkit

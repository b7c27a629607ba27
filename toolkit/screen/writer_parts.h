// What the screen writer's two files (writer.cpp: targets, writing and
// reading cells; cursor_viewport.cpp: the cursor and the viewport) share,
// for them alone.
#pragma once

#include <cstdint>

namespace toolkit {

// A scan line as the BIOS holds it, in five bits: the hiding bit reads as
// line 0 (a hidden cursor as shape 0, 0), and the block cursor keeps its
// end line 16, which four bits would turn into a hidden cursor.
inline std::uint8_t ScanLine(std::uint8_t line) { return line & 0x1F; }

// The hardware cursor shape; both lines 0 switch the cursor off.
void HardwareShape(std::uint8_t start, std::uint8_t end);

}  // namespace toolkit

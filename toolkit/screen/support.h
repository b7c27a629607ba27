// Small shared services of the toolkit: the heap reserve behind every
// allocation check, bit flags in a byte, the feedback tones, a frame hit test.
#pragma once

#include <cstdint>
#include <string>

namespace toolkit {

// Bytes kept back from every allocation check (the dialogs set it to 0 while
// they run and put it back).
extern std::int32_t HeapReserve;
extern bool SoundOn;

// Settings to their defaults.
void InitSupport();

// Largest free heap block less HeapReserve; negative when the reserve is not
// there.
std::int32_t FreeHeap();
// Total free heap less HeapReserve.
std::int32_t FreeMemory();

bool TestBit(std::uint8_t flags, std::uint8_t bit);
void SetBit(std::uint8_t& flags, std::uint8_t bit, bool on);

// A rejected key or value.
void ErrorTone();
// A pressed button.
void ClickTone();

// Whether (x, y) lies on the border of the rectangle with top-left (left, top).
bool OnFrame(int x, int y, int left, int top, int width, int height);
std::int32_t MaxLong(std::int32_t a, std::int32_t b);

std::string MiscErrorText(std::uint16_t code);

}  // namespace toolkit

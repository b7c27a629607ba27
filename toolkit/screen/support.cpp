/*
 * Heap figures, byte flags, two speaker tones that hold up the caller while they sound, a border
 * test and error texts stand side by side here, sharing only HeapReserve and SoundOn, which
 * InitSupport sets to their defaults.
 */
#include "toolkit/screen/support.h"

#include <algorithm>

#include "platform/pc.h"

namespace toolkit {

std::int32_t HeapReserve = 10000;
bool SoundOn = true;

void InitSupport() {
  HeapReserve = 10000;
  SoundOn = true;
}

namespace {
// Works in 64 bits because an unsigned size less a signed reserve may not fit in 32; the clamp
// then keeps the sign right. With the default reserve, 4000 free bytes give -6000.
std::int32_t LessReserve(std::uint32_t bytes) {
  std::int64_t v = static_cast<std::int64_t>(bytes) - HeapReserve;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}
}  // namespace

std::int32_t FreeHeap() { return LessReserve(platform::LargestFreeBlock()); }
std::int32_t FreeMemory() { return LessReserve(platform::TotalFreeMemory()); }

bool TestBit(std::uint8_t flags, std::uint8_t bit) { return bit <= 7 && ((flags >> bit) & 1); }

void SetBit(std::uint8_t& flags, std::uint8_t bit, bool on) {
  if (bit > 7) return;
  auto mask = static_cast<std::uint8_t>(1u << bit);
  flags = on ? static_cast<std::uint8_t>(flags | mask) : static_cast<std::uint8_t>(flags & ~mask);
}

void ErrorTone() {
  if (!SoundOn) return;
  platform::ToneOn(800);
  platform::Delay(150);
  platform::ToneOn(600);
  platform::Delay(100);
  platform::ToneOff();
}

void ClickTone() {
  if (!SoundOn) return;
  platform::ToneOn(100);
  platform::Delay(150);
  platform::ToneOn(250);
  platform::Delay(10);
  platform::ToneOff();
}

// The far edges are inclusive: left 5 and width 10 put the right border on column 14. Each side is
// limited to the rectangle's extent, so points in line with it but beyond a corner do not count.
bool OnFrame(int x, int y, int left, int top, int width, int height) {
  bool onRow = (y == top || y == top + height - 1) && left <= x && x < left + width;
  bool onColumn = (x == left || x == left + width - 1) && top <= y && y < top + height;
  return onRow || onColumn;
}

std::int32_t MaxLong(std::int32_t a, std::int32_t b) { return std::max(a, b); }

std::string MiscErrorText(std::uint16_t code) {
  switch (code) {
    case 1001: return "Invalid drive passed to SmartMakeDir";
    case 1002: return "Failure changing directories";
    case 1003: return "Failure making directories";
    default: return "Internal Misc error";
  }
}

}  // namespace toolkit

#include "toolkit/screen/video.h"

namespace toolkit {

std::uint8_t AdapterType = 0;
platform::Cell* VideoBuffer = nullptr;
bool ColorScreen = true;
bool ForceMono = false;
std::uint8_t ScreenCols = 80;
std::uint8_t ScreenRows = 25;
bool SnowCheck = false;

namespace {
// Display combination code (BIOS 0x1A00) to adapter type.
std::uint8_t AdapterFromCombination(std::uint8_t code) {
  switch (code) {
    case 0x00: return 0;
    case 0x01: return 1;
    case 0x04: return 6;
    case 0x05: return 5;
    case 0x07: return 7;
    case 0x08: return 8;
    case 0x0A:
    case 0x0C: return 4;
    case 0x0B: return 3;
    default: return 2;
  }
}
}  // namespace

void DetectVideo() {
  // The machine always answers the display-combination service, so the
  // EGA and equipment-word fallbacks of older BIOSes are never needed.
  AdapterType = AdapterFromCombination(platform::DisplayCombination());
  std::uint8_t mode = platform::VideoMode();
  // Page 0 stands for both B000:0000 (mode 7) and B800:0000.
  VideoBuffer = platform::VideoMemory();
  ColorScreen = mode != platform::kMonoTextMode;
  ScreenCols = 80;
  ScreenRows = platform::kScreenRows;
  ForceMono = false;
  SnowCheck = AdapterType == 2;
}

bool ColorInUse() { return ColorScreen && !ForceMono; }

std::uint8_t MakeAttr(std::uint8_t fore, std::uint8_t back) {
  std::uint8_t f = fore & 0x0F;
  std::uint8_t b = back > 15 ? static_cast<std::uint8_t>(back >> 4) : back;
  return static_cast<std::uint8_t>(b * 16 + f);
}

std::uint8_t ForeOf(std::uint8_t attr) { return attr & 0x0F; }
std::uint8_t BackOf(std::uint8_t attr) { return attr >> 4; }

}  // namespace toolkit

/*
 * Translates the mouse driver's coordinates and button bits into 1-based text cells and flags.
 * MouseInstalled must run first and its result be stored in MousePresent, which the other calls
 * test before asking the driver. MouseState is the central reading: MousePos and WaitMouseRelease
 * go through it, and it records the cell that MouseInArea later compares.
 */
#include "toolkit/screen/mouse.h"

#include "platform/pc.h"

namespace toolkit {

std::uint8_t MouseButtons = 0;

namespace {

constexpr std::uint16_t kUnitsPerCell = 8;
constexpr std::uint16_t kLeftBit = 0x01;
constexpr std::uint16_t kRightBit = 0x02;
constexpr std::uint16_t kMiddleBit = 0x04;

// Units 0 to 7 are cell 1 and 8 to 15 are cell 2, so 632 gives 632 / 8 + 1 = 80.
std::uint8_t CellOf(std::uint16_t units) {
  return static_cast<std::uint8_t>(units / kUnitsPerCell + 1);
}

}  // namespace

bool MouseInstalled() {
  // No interrupt vector to inspect here: the reset answers with the number
  // of buttons, 0 when there is no mouse.
  std::uint16_t buttons = platform::MouseReset();
  MouseButtons = static_cast<std::uint8_t>(buttons & 0xFF);
  MouseCellX = MouseCellY = 1;
  return buttons != 0;
}

void SetMouseWindow(std::uint16_t x1, std::uint16_t y1, std::uint16_t x2, std::uint16_t y2) {
  if (!MousePresent) return;
  // Each limit is the last unit of its cell: columns 1 to 80 become 7 to 639, which CellOf maps
  // back to 1 and 80. Coordinates must be at least 1, since 0 would wrap to 65535.
  platform::MouseSetHorizontalLimits(static_cast<std::uint16_t>(x1 * kUnitsPerCell - 1),
                                     static_cast<std::uint16_t>(x2 * kUnitsPerCell - 1));
  platform::MouseSetVerticalLimits(static_cast<std::uint16_t>(y1 * kUnitsPerCell - 1),
                                   static_cast<std::uint16_t>(y2 * kUnitsPerCell - 1));
}

void MousePos(std::uint8_t& x, std::uint8_t& y) {
  bool left = false, middle = false, right = false;
  MouseState(left, middle, right, x, y);
}

void MouseState(bool& left, bool& middle, bool& right, std::uint8_t& x, std::uint8_t& y) {
  // The outputs are still filled in, so callers can use them without testing for a mouse; the
  // recorded cell is left alone.
  if (!MousePresent) {
    left = middle = right = false;
    x = y = 1;
    return;
  }
  platform::MouseStatus status = platform::MouseGetStatus();
  left = (status.buttons & kLeftBit) != 0;
  right = (status.buttons & kRightBit) != 0;
  middle = (status.buttons & kMiddleBit) != 0;
  x = MouseCellX = CellOf(status.x);
  y = MouseCellY = CellOf(status.y);
}

// The cell returned is that of the release and does not update MouseCellX or MouseCellY.
std::uint8_t MouseReleases(std::uint16_t button, std::uint8_t& x, std::uint8_t& y) {
  if (!MousePresent) {
    x = y = 1;
    return 0;
  }
  platform::MouseReleaseInfo info = platform::MouseReleases(button);
  x = CellOf(info.x);
  y = CellOf(info.y);
  return static_cast<std::uint8_t>(info.count & 0xFF);
}

void WaitMouseRelease() {
  for (;;) {
    bool left = false, middle = false, right = false;
    std::uint8_t x = 1, y = 1;
    MouseState(left, middle, right, x, y);
    if (!left && !middle && !right) break;
    platform::IdleWait();
  }
  // Asking for the counts resets them, so the results are dropped. The middle button is asked
  // about only if the driver reported more than two.
  std::uint8_t x = 1, y = 1;
  MouseReleases(0, x, y);
  MouseReleases(1, x, y);
  if (MouseButtons > 2) MouseReleases(2, x, y);
}

}  // namespace toolkit

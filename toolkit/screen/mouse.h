// The mouse driver's services in text cells: detection, position and
// buttons, releases, limits, and positions relative to the write target.
// Without a driver every operation does nothing and reports no button at
// cell (1,1).
#pragma once

#include <cstdint>

#include "toolkit/screen/mouse_state.h"

namespace toolkit {

// Number of buttons the driver reported at start-up; 0 without a mouse.
extern std::uint8_t MouseButtons;

// Start-up detection; sets MouseButtons. The pointer stays hidden.
bool MouseInstalled();
// Keeps the pointer within columns X1..X2 and rows Y1..Y2.
void SetMouseWindow(std::uint16_t x1, std::uint16_t y1, std::uint16_t x2, std::uint16_t y2);
void MousePos(std::uint8_t& x, std::uint8_t& y);
void MouseState(bool& left, bool& middle, bool& right, std::uint8_t& x, std::uint8_t& y);
// As MouseState, with X and Y relative to the current write target and its
// viewport (wrapping, as bytes do, left of or above the origin).
void MouseStateLocal(bool& left, bool& middle, bool& right, std::uint8_t& x, std::uint8_t& y);
// Releases of a button (0 left, 1 right, 2 middle) since the last call, and
// the cell of the last one.
std::uint8_t MouseReleases(std::uint16_t button, std::uint8_t& x, std::uint8_t& y);
// Waits until no button is down, then forgets the releases.
void WaitMouseRelease();

}  // namespace toolkit

// The mouse pointer's state, which the screen writer needs to keep the
// pointer off the cells it writes. The keyboard and mouse module sets these at
// its start-up and builds the rest of the mouse operations on them.
#pragma once

#include <cstdint>

namespace toolkit {

// A mouse driver answered at start-up; without one every mouse call is a no-op.
extern bool MousePresent;
// The pointer is on screen.
extern bool MouseShown;
// The cell (1-based) of the last mouse position read by the mouse module. The
// pointer test of screen writes uses it rather than asking the driver again,
// so that drawing never reads (and so never consumes) a mouse report meant for
// the event loop; it is at most one polling pass old.
extern std::uint8_t MouseCellX;
extern std::uint8_t MouseCellY;

// Shows (driver service 1) or hides (service 2) the pointer; stores the
// setting in MouseShown.
void ShowMouse(bool on);
// The pointer is present, shown and on a cell of the inclusive rectangle.
bool MouseInArea(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2);

// Hides a shown pointer for the scope and shows it again at its end, for code
// that copies whole rectangles of the screen.
class PointerHidden {
 public:
  PointerHidden();
  ~PointerHidden();
  PointerHidden(const PointerHidden&) = delete;
  PointerHidden& operator=(const PointerHidden&) = delete;

 private:
  bool wasShown_;
};

}  // namespace toolkit

/*
 * Holds the pointer state shared by drawing and input, and switches the pointer through ShowMouse
 * so that MouseShown follows the driver.
 */
#include "toolkit/screen/mouse_state.h"

#include "platform/pc.h"

namespace toolkit {

bool MousePresent = false;
bool MouseShown = false;
std::uint8_t MouseCellX = 1;
std::uint8_t MouseCellY = 1;

void ShowMouse(bool on) {
  if (!MousePresent) return;
  if (on)
    platform::MouseShowPointer();
  else
    platform::MouseHidePointer();
  MouseShown = on;
}

bool MouseInArea(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2) {
  if (!MousePresent || !MouseShown) return false;
  return x1 <= MouseCellX && MouseCellX <= x2 && y1 <= MouseCellY && MouseCellY <= y2;
}

// Remembering the earlier state makes scopes nest: an inner one finds the pointer hidden and
// leaves it so.
PointerHidden::PointerHidden() : wasShown_(MouseShown) {
  if (wasShown_) ShowMouse(false);
}

PointerHidden::~PointerHidden() {
  if (wasShown_) ShowMouse(true);
}

}  // namespace toolkit

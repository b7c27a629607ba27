#include "toolkit/screen/mouse_state.h"

#include "platform/pc.h"

namespace toolkit {

bool MousePresent = false;
bool MouseShown = false;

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
  platform::MouseStatus status = platform::MouseGetStatus();
  int column = status.x / 8 + 1;
  int row = status.y / 8 + 1;
  return x1 <= column && column <= x2 && y1 <= row && row <= y2;
}

PointerHidden::PointerHidden() : wasShown_(MouseShown) {
  if (wasShown_) ShowMouse(false);
}

PointerHidden::~PointerHidden() {
  if (wasShown_) ShowMouse(true);
}

}  // namespace toolkit

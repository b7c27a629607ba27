// The mouse cell in the coordinates that the current write target's writes
// use, so that a loop can compare it with what it drew.
#include "toolkit/screen/mouse.h"
#include "toolkit/screen/writer.h"
#include "toolkit/screen/window_rec.h"

namespace toolkit {

void MouseStateLocal(bool& left, bool& middle, bool& right, std::uint8_t& x, std::uint8_t& y) {
  MouseState(left, middle, right, x, y);
  if (!Target.TargetIsScreen && Target.TargetWindow != nullptr) {
    x = static_cast<std::uint8_t>(x - (Target.TargetWindow->X - 1));
    y = static_cast<std::uint8_t>(y - (Target.TargetWindow->Y - 1));
  }
  if (Target.ViewportOn) {
    x = static_cast<std::uint8_t>(x - (Target.ViewX1 - 1));
    y = static_cast<std::uint8_t>(y - (Target.ViewY1 - 1));
  }
}

}  // namespace toolkit

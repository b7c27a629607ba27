// The cursor of each kind of write target (a window's, a virtual screen's
// kept in its slot, the physical screen's in the BIOS) and the viewport.
#include "toolkit/screen/writer.h"

#include "platform/pc.h"
#include "toolkit/screen/support.h"
#include "toolkit/screen/video.h"
#include "toolkit/screen/window_rec.h"
#include "toolkit/screen/writer_parts.h"

namespace toolkit {
namespace {

// The screen cell of a window's cursor.
void WindowCursorCell(const WindowRec& w, int& column, int& row) {
  bool clip = w.Flag(WindowRec::ClipToInterior);
  column = w.X + w.CursorX - 1 + (clip ? w.Interior.X1 - 1 : 0);
  row = w.Y + w.CursorY - 1 + (clip ? w.Interior.Y1 - 1 : 0);
}

bool OnScreen(int column, int row) {
  return column >= 1 && row >= 1 && column <= ScreenCols && row <= ScreenRows;
}

}  // namespace

void HardwareShape(std::uint8_t start, std::uint8_t end) {
  if (start == 0 && end == 0)
    platform::SetCursorShape(0x20, 0x20);
  else
    platform::SetCursorShape(start, end);
}

// ---- Cursor -----------------------------------------------------------------

void SetCursorPos(std::uint8_t x, std::uint8_t y) {
  if (!Target.TargetIsScreen) {
    WindowRec* w = Target.TargetWindow;
    if (w == nullptr) return;
    w->CursorX = x;
    w->CursorY = y;
    if (!w->IsTop()) return;
    int column = 0, row = 0;
    WindowCursorCell(*w, column, row);
    if (OnScreen(column, row))
      platform::SetCursorPosition(static_cast<std::uint8_t>(column - 1),
                                  static_cast<std::uint8_t>(row - 1));
    else
      HardwareShape(0, 0);
    return;
  }
  if (!Target.TargetIsPhysical) {
    if (Target.TargetSlot != nullptr) {
      Target.TargetSlot->CursorX = x;
      Target.TargetSlot->CursorY = y;
    }
    return;
  }
  int column = x, row = y;
  if (Target.ViewportOn) {
    column += Target.ViewX1 - 1;
    row += Target.ViewY1 - 1;
  }
  platform::SetCursorPosition(static_cast<std::uint8_t>(column - 1),
                              static_cast<std::uint8_t>(row - 1));
}

std::uint8_t CursorX() {
  if (!Target.TargetIsScreen) return Target.TargetWindow ? Target.TargetWindow->CursorX : 1;
  if (Target.TargetIsPhysical) {
    int column = platform::CursorColumn0() + 1;
    if (Target.ViewportOn) column -= Target.ViewX1 - 1;
    return static_cast<std::uint8_t>(column);
  }
  return Target.TargetSlot ? Target.TargetSlot->CursorX : 1;
}

std::uint8_t CursorY() {
  if (!Target.TargetIsScreen) return Target.TargetWindow ? Target.TargetWindow->CursorY : 1;
  if (Target.TargetIsPhysical) {
    int row = platform::CursorRow0() + 1;
    if (Target.ViewportOn) row -= Target.ViewY1 - 1;
    return static_cast<std::uint8_t>(row);
  }
  return Target.TargetSlot ? Target.TargetSlot->CursorY : 1;
}

void GetCursorInfo(std::uint8_t& x, std::uint8_t& y, std::uint8_t& start, std::uint8_t& end) {
  if (!Target.TargetIsScreen) {
    if (const WindowRec* w = Target.TargetWindow) {
      x = w->CursorX;
      y = w->CursorY;
      start = w->CursorStart;
      end = w->CursorEnd;
    }
    return;
  }
  if (Target.TargetIsPhysical) {
    x = static_cast<std::uint8_t>(platform::CursorColumn0() + 1);
    y = static_cast<std::uint8_t>(platform::CursorRow0() + 1);
    start = ScanLine(platform::CursorStartLine());
    end = ScanLine(platform::CursorEndLine());
    return;
  }
  if (const ScreenDescriptor* d = Target.TargetSlot) {
    x = d->CursorX;
    y = d->CursorY;
    start = d->CursorStart;
    end = d->CursorEnd;
  }
}

void SetCursorShape(std::uint8_t start, std::uint8_t end) {
  if (!Target.TargetIsScreen) {
    WindowRec* w = Target.TargetWindow;
    if (w == nullptr) return;
    w->CursorStart = start;
    w->CursorEnd = end;
    int column = 0, row = 0;
    WindowCursorCell(*w, column, row);
    if (w->IsTop() && OnScreen(column, row)) HardwareShape(start, end);
    return;
  }
  if (!Target.TargetIsPhysical) {
    if (Target.TargetSlot != nullptr) {
      Target.TargetSlot->CursorStart = start;
      Target.TargetSlot->CursorEnd = end;
    }
    return;
  }
  HardwareShape(start, end);
}

std::uint16_t CursorHeight() {
  if (ActiveScreen != 0) return AdapterType == 1 ? 14 : 8;
  switch (AdapterType) {
    case 1: return 14;
    case 2:
    case 6: return 8;
    default: return platform::CharacterHeight();
  }
}

void BlockCursor() { SetCursorShape(0, static_cast<std::uint8_t>(CursorHeight())); }

void NormalCursor() {
  auto h = CursorHeight();
  SetCursorShape(static_cast<std::uint8_t>(h - 3), static_cast<std::uint8_t>(h - 2));
}

void HideCursor() { SetCursorShape(0, 0); }

// ---- Viewport ---------------------------------------------------------------

void SetViewport(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2) {
  if (x2 < x1 || y2 < y1 || x1 == 0 || y1 == 0 || x2 > Target.TargetCols ||
      y2 > Target.TargetRows)
    return;
  if (!Target.TargetIsScreen && Target.TargetWindow != nullptr) {
    Target.TargetWindow->Interior = ByteRect{x1, y1, x2, y2};
  } else if (Target.TargetIsScreen && Target.TargetSlot != nullptr) {
    ScreenDescriptor& d = *Target.TargetSlot;
    d.ViewX1 = x1;
    d.ViewY1 = y1;
    d.ViewX2 = x2;
    d.ViewY2 = y2;
  }
  Target.ViewX1 = x1;
  Target.ViewY1 = y1;
  Target.ViewX2 = x2;
  Target.ViewY2 = y2;
}

bool ViewportOff(bool off) {
  bool previous = !Target.ViewportOn;
  if (!Target.TargetIsScreen && Target.TargetWindow != nullptr) {
    WindowRec& w = *Target.TargetWindow;
    previous = !w.Flag(WindowRec::ClipToInterior);
    SetBit(w.Flags, WindowRec::ClipToInterior, !off);
  } else if (Target.TargetIsScreen && Target.TargetSlot != nullptr) {
    previous = Target.TargetSlot->ViewportOff != 0;
    Target.TargetSlot->ViewportOff = off ? 1 : 0;
  }
  Target.ViewportOn = !off;
  return previous;
}

}  // namespace toolkit

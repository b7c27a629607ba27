/*
 * Carries out what keys and clicks ask of a window: close, move, zoom and stretch. A modal loop
 * filters events with IsWindowEvent and passes them to HandleWindowEvent, which runs the action to
 * its end, often in an input loop of its own, and then rewrites the event code. A move only
 * changes the position and composes the screen again, while zoom and stretch drop the cell buffer,
 * so they set a new extent and paint the window before composing.
 */
#include "toolkit/windows/window_actions.h"

#include <algorithm>

#include "platform/pc.h"
#include "toolkit/screen/colours.h"
#include "toolkit/screen/compositor.h"
#include "toolkit/screen/frames.h"
#include "toolkit/screen/key_codes.h"
#include "toolkit/screen/keyboard.h"
#include "toolkit/screen/mouse.h"
#include "toolkit/screen/strings.h"
#include "toolkit/screen/support.h"
#include "toolkit/screen/video.h"
#include "toolkit/screen/virtual_screens.h"
#include "toolkit/screen/writer.h"
#include "toolkit/windows/window_geometry.h"
#include "toolkit/windows/windows.h"

namespace toolkit {
namespace {

// The outline a stretch draws: a frame of solid blocks in white on black.
constexpr std::uint8_t kOutlineStyle = 219;
constexpr std::uint8_t kOutlineAttr = 0x0F;
// A title-bar icon pressed where slot 9 would not show the difference.
constexpr std::uint8_t kPressedTitleBarAttr = 0x5F;

// Writes into a window with its viewport off, and gives the previous write
// target back afterwards; the icon tracking must not move the caller's
// target.
class WindowWrites {
 public:
  // saved_ is set before SelectWindowTarget replaces Target, and the destructor undoes the two
  // changes in reverse order.
  explicit WindowWrites(WindowRec& w) : saved_(Target) {
    SelectWindowTarget(w);
    wasOff_ = ViewportOff(true);
  }
  ~WindowWrites() {
    ViewportOff(wasOff_);
    Target = saved_;
  }
  WindowWrites(const WindowWrites&) = delete;
  WindowWrites& operator=(const WindowWrites&) = delete;

 private:
  WriteTarget saved_;
  bool wasOff_;
};

struct Step {
  int dx = 0, dy = 0;
};

// Any other key gives a zero step, which IsStill reports, so callers need no separate test for
// keys that do not move.
Step StepForKey(std::uint16_t key) {
  switch (key) {
    case kUp: return {0, -1};
    case kDown: return {0, 1};
    case kRight: return {1, 0};
    case kLeft: return {-1, 0};
    default: return {};
  }
}

bool OnTopRow(const WindowRec& w, int x, int y) {
  return y == w.Y && x >= w.X && x <= w.X + w.Width - 1;
}

// Whether (x, y) lies on the icon whose three cells start at window column
// first.
bool OnIcon(const WindowRec& w, int first, int x, int y) {
  int left = w.X + first - 1;
  return y == w.Y && x >= left && x <= left + 2;
}

// ---- Icon tracking -------------------------------------------------------------

enum class Icon { Close, Zoom };

// Gives the first of the icon's three columns; in a window 40 wide the zoom icon starts at 38 with
// a title bar and at 36 in a frame. HandleWindowEvent tests the same columns with numbers of its
// own, so both places must change together.
int IconColumn(const WindowRec& w, Icon icon) {
  if (IsTitleBarStyle(w.FrameStyle)) return icon == Icon::Close ? 1 : w.Width - 2;
  return icon == Icon::Close ? 3 : w.Width - 4;
}

// A title bar shows the press by colour and rewrites all three cells; a frame shows it by glyph
// and rewrites only the middle cell, with the same pressed glyph for both icons.
void DrawIconState(WindowRec& w, Icon icon, bool pressed) {
  WindowWrites writes(w);
  if (IsTitleBarStyle(w.FrameStyle)) {
    std::uint8_t attr = w.Colour(11);
    if (pressed) attr = w.Colour(9) == w.Colour(11) ? kPressedTitleBarAttr : w.Colour(9);
    WriteAt(static_cast<std::uint8_t>(IconColumn(w, icon)), 1, attr,
            icon == Icon::Close ? kTitleBarCloseIcon : kTitleBarZoomIcon);
    return;
  }
  std::uint8_t glyph = ClosePressedGlyph;
  if (!pressed) {
    if (icon == Icon::Close)
      glyph = CloseGlyph;
    else
      glyph = w.Flag(WindowRec::Zoomed) ? UnzoomGlyph : ZoomGlyph;
  }
  WriteChars(static_cast<std::uint8_t>(IconColumn(w, icon) + 1), 1,
             std::string(1, static_cast<char>(glyph)));
}

// Follows the held left button; true when it is released on the icon.
bool TrackIcon(WindowRec& w, Icon icon) {
  // The position is tested before the button, so the reading that shows the release also decides
  // the result. Dragging off the icon and back changes its look each time but does not end the
  // tracking.
  bool titleBar = IsTitleBarStyle(w.FrameStyle);
  bool pointerWasShown = MouseShown;
  bool pressed = false;
  bool inside = false;
  for (;;) {
    bool left = false, middle = false, right = false;
    std::uint8_t x = 0, y = 0;
    MouseState(left, middle, right, x, y);
    inside = OnIcon(w, IconColumn(w, icon), x, y);
    if (inside != pressed) {
      pressed = inside;
      DrawIconState(w, icon, pressed);
      if (titleBar) ShowMouse(!pressed && pointerWasShown);
      RefreshScreen();
    }
    if (!left) break;
    platform::IdleWait();
  }
  DrawIconState(w, icon, false);
  if (titleBar && pointerWasShown) ShowMouse(true);
  RefreshScreen();
  return inside;
}

// ---- Moving ----------------------------------------------------------------------

// Moves the window by one step unless it would leave its bounds entirely.
void ApplyStep(WindowRec& w, Step step) {
  int x = w.X + step.dx;
  int y = w.Y + step.dy;
  const SignedRect& b = w.Bounds;
  // At least one cell of the window must stay inside the bounds: with bounds from column 1 to 80,
  // a window 20 wide may have x from -18 to 80. A refused step is dropped whole, in both
  // directions.
  if (x + w.Width - 1 < b.X1 || x > b.X2 || y + w.Height - 1 < b.Y1 || y > b.Y2) return;
  // X and Y are stored as signed bytes, so a value outside this range would wrap.
  if (x < -128 || x > 127 || y < -128 || y > 127) return;
  w.X = static_cast<std::int8_t>(x);
  w.Y = static_cast<std::int8_t>(y);
}

bool IsStill(Step step) { return step.dx == 0 && step.dy == 0; }

// The box that tells the user how to end a keyboard move; 0 when there is
// no memory for it.
std::uint16_t OpenMoveBox() {
  // The interior is two columns wider than the prompt. A prompt of 30 characters gives n 32 and a
  // window 34 wide, from column 24 to 57.
  int n = static_cast<int>(MovePromptText.size()) + 2;
  int x1 = (80 - n) / 2;
  int y1 = (ScreenRows - 3) / 2;
  std::uint16_t box = CreateWindow(static_cast<std::uint8_t>(x1), static_cast<std::uint8_t>(y1),
                                   static_cast<std::uint8_t>(x1 + n + 1),
                                   static_cast<std::uint8_t>(y1 + 3), 4);
  if (box == 0) return 0;
  SetWindowColour(box, 4, ColorScheme[12]);
  SetWindowColour(box, 9, ColorScheme[12]);
  SetWindowColour(box, 8, ColorScheme[12]);
  PaintWindow(box);
  int prompt = static_cast<int>(MovePromptText.size());
  int promptColumn = prompt > n ? 1 : (n - prompt) / 2 + 1;
  WriteChars(static_cast<std::uint8_t>(promptColumn), 1, MovePromptText);
  int hint = static_cast<int>(RemoveChars(MoveHintText, 'A', HotKeyMarker).size());
  int hintColumn = std::max((n - hint) / 2 + 1, 1);
  WriteHot(static_cast<std::uint8_t>(hintColumn), 2, ColorScheme[12], ColorScheme[13],
           MoveHintText);
  ComposeScreen();
  SetCursorPos(static_cast<std::uint8_t>(n / 2), 2);
  return box;
}

// Enter and Esc both keep the position reached; Esc does not take the window back. Without the
// prompt box nothing moves.
void MoveByKeys(WindowRec& w) {
  std::uint16_t box = OpenMoveBox();
  if (box == 0) return;
  for (;;) {
    GetKey();
    Step step = StepForKey(LastKey);
    ApplyStep(w, step);
    if (!IsStill(step)) ComposeScreen();
    if (LastKey == kEnter || LastKey == kEsc) break;
  }
  CloseWindow(box);
}

// Puts the hardware cursor back on the moved window's own cursor.
void PlaceCursor(WindowRec& w, std::uint8_t start, std::uint8_t end) {
  WriteTarget saved = Target;
  SelectWindowTarget(w);
  SetCursorPos(w.CursorX, w.CursorY);
  SetCursorShape(start, end);
  Target = saved;
}

void MoveByMouse(WindowRec& w, int x, int y) {
  std::uint8_t cx = 0, cy = 0, start = 0, end = 0;
  GetCursorInfo(cx, cy, start, end);
  SetMouseWindow(1, static_cast<std::uint16_t>(ReservedTop + 1), 80,
                 static_cast<std::uint16_t>(ScreenRows - ReservedBottom));
  int previousX = x, previousY = y;
  for (;;) {
    ShowMouse(true);
    bool left = false, middle = false, right = false;
    std::uint8_t mx = 0, my = 0;
    MouseState(left, middle, right, mx, my);
    // The step is the pointer's travel since the last reading, so it may be several cells. The
    // previous position is updated even when ApplyStep refuses the step, so a refused step is not
    // made up later.
    Step step{mx - previousX, my - previousY};
    previousX = mx;
    previousY = my;
    ApplyStep(w, step);
    if (!IsStill(step)) {
      ComposeScreen();
      PlaceCursor(w, start, end);
    }
    if (!left) break;
    if (IsStill(step)) platform::IdleWait();
  }
  SetMouseWindow(1, 1, 80, ScreenRows);
}

// ---- Stretching ------------------------------------------------------------------

struct Outline {
  // Inclusive screen cells, kept as int since an edge may lie off the screen or below zero.
  int x1, y1, x2, y2;
  // True on the border only: the outline from (10,5) to (20,8) covers (15,5) and (10,6) but not
  // (15,6).
  bool Covers(int x, int y) const {
    bool inRows = y >= y1 && y <= y2;
    bool inColumns = x >= x1 && x <= x2;
    return ((y == y1 || y == y2) && inColumns) || ((x == x1 || x == x2) && inRows);
  }
};

bool OnScreen(int x, int y) { return x >= 1 && y >= 1 && x <= ScreenCols && y <= ScreenRows; }

// The outline on the physical screen, cells off the screen left out.
void DrawOutline(const Outline& o) {
  // With two opposite corners on the screen the whole frame is on it and DrawBox can draw it.
  // Otherwise each cell is tested before it is narrowed, as a coordinate of -3 would become 253.
  if (OnScreen(o.x1, o.y1) && OnScreen(o.x2, o.y2)) {
    DrawBox(static_cast<std::uint8_t>(o.x1), static_cast<std::uint8_t>(o.y1),
            static_cast<std::uint8_t>(o.x2), static_cast<std::uint8_t>(o.y2), kOutlineAttr,
            kOutlineStyle);
    return;
  }
  std::string block(1, static_cast<char>(kOutlineStyle));
  for (int y = o.y1; y <= o.y2; ++y)
    for (int x = o.x1; x <= o.x2; ++x)
      if (o.Covers(x, y) && OnScreen(x, y))
        WriteAt(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), kOutlineAttr, block);
}

// Cells the old outline covered and the new one does not get the composed
// picture back, instead of a whole new composition.
void Uncover(const Outline& before, const Outline& after) {
  // WorkPage must hold the picture without the outline, which is why StretchWindow composes it
  // before drawing one.
  std::span<const platform::Cell> work(WorkPage, platform::kScreenCells);
  std::span<platform::Cell> screen(VideoBuffer, platform::kScreenCells);
  PointerHidden hidden;
  for (int y = before.y1; y <= before.y2; ++y)
    for (int x = before.x1; x <= before.x2; ++x) {
      if (!before.Covers(x, y) || after.Covers(x, y) || !OnScreen(x, y)) continue;
      auto cx = static_cast<std::uint8_t>(x);
      auto cy = static_cast<std::uint8_t>(y);
      CopyRect(cx, cy, cx, cy, 80, work, cx, cy, 80, screen);
    }
}

// The corner the user asks for, held to the minimum size and the bounds.
Outline Limit(const WindowRec& w, const Outline& o, int x, int y) {
  // Only the bottom-right corner moves. With x1 10 and MinWidth 8, asking for column 12 gives x2
  // 17; the minimum is tested before the bounds.
  Outline next = o;
  if (x - o.x1 + 1 < w.MinWidth)
    next.x2 = o.x1 + w.MinWidth - 1;
  else if (x > w.Bounds.X2)
    next.x2 = w.Bounds.X2;
  else
    next.x2 = x;
  if (y - o.y1 + 1 < w.MinHeight)
    next.y2 = o.y1 + w.MinHeight - 1;
  else if (y > w.Bounds.Y2)
    next.y2 = w.Bounds.Y2;
  else
    next.y2 = y;
  return next;
}

// True when the loop goes on; (x, y) is the corner the user asks for.
bool NextCorner(bool byMouse, const Outline& o, int& x, int& y) {
  if (byMouse) {
    ShowMouse(true);
    bool left = false, middle = false, right = false;
    std::uint8_t mx = 0, my = 0;
    MouseState(left, middle, right, mx, my);
    if (!left) return false;
    x = mx;
    y = my;
    return true;
  }
  GetKey();
  // Keys start from the corner as limited, not as last asked for, so presses against a limit do
  // not add up.
  x = o.x2;
  y = o.y2;
  switch (LastKey) {
    case kUp: --y; break;
    case kDown: ++y; break;
    case kLeft: --x; break;
    case kRight: ++x; break;
    default: break;
  }
  return LastKey != kEnter && LastKey != kEsc;
}

}  // namespace

// ---- Events ------------------------------------------------------------------------

bool IsWindowEvent(std::uint16_t code, std::uint8_t x, std::uint8_t y) {
  const WindowRec* w = CurrentWindow;
  if (w == nullptr) return false;
  if (code == MoveKey && w->Flag(WindowRec::Movable)) return true;
  if ((code == ZoomKey || code == StretchKey) && w->Flag(WindowRec::Stretchable)) return true;
  if (code == CloseKey && w->Flag(WindowRec::Closable)) return true;
  // A click on the frame counts whatever the flags say; HandleWindowEvent may then find nothing to
  // do and leave the code as it is.
  if (code == kLeftClick || code == kLeftDoubleClick)
    return OnFrame(x, y, w->X, w->Y, w->Width, w->Height);
  return false;
}

void HandleWindowEvent(std::uint16_t& code, std::uint8_t& x, std::uint8_t& y) {
  WindowRec* found = CurrentWindow;
  if (found == nullptr) return;
  WindowRec& w = *found;
  bool closable = w.Flag(WindowRec::Closable);
  bool movable = w.Flag(WindowRec::Movable);
  bool stretchable = w.Flag(WindowRec::Stretchable);
  bool framed = IsFramedStyle(w.FrameStyle);
  bool titleBar = IsTitleBarStyle(w.FrameStyle);

  if (code == StretchKey && stretchable) {
    StretchWindow(false, 0, 0);
    // Written after the stretch, because a caller such as ShowTextList passes LastKey itself and
    // the key loop overwrites it.
    code = kWindowResized;
    return;
  }
  if (code == ZoomKey && stretchable) {
    ZoomWindow();
    code = kWindowResized;
    return;
  }
  if (code == CloseKey && closable) {
    code = kCloseRequested;
    return;
  }
  if (code == MoveKey && movable) {
    std::int8_t oldX = w.X, oldY = w.Y;
    MoveWindow(false, 0, 0);
    if (w.X != oldX || w.Y != oldY) code = kWindowMoved;
    return;
  }
  if (code == kLeftClick) {
    // The corner is tested first because it is the one place off the top row where a click acts.
    if (stretchable && x == w.X + w.Width - 1 && y == w.Y + w.Height - 1) {
      StretchWindow(true, x, y);
      code = kWindowResized;
      return;
    }
    if (!OnTopRow(w, x, y)) return;
    // The return stands outside the tracking test, so a press that starts on the icon and ends
    // elsewhere does not turn into a move.
    if (closable && ((framed && OnIcon(w, 3, x, y)) || (titleBar && OnIcon(w, 1, x, y)))) {
      if (TrackIcon(w, Icon::Close)) code = kCloseRequested;
      return;
    }
    if (stretchable && ((framed && OnIcon(w, w.Width - 4, x, y)) ||
                        (titleBar && OnIcon(w, w.Width - 2, x, y)))) {
      if (TrackIcon(w, Icon::Zoom)) {
        ZoomWindow();
        code = kWindowResized;
      }
      return;
    }
    if (movable) {
      std::int8_t oldX = w.X, oldY = w.Y;
      MoveWindow(true, x, y);
      if (w.X != oldX || w.Y != oldY) code = kWindowMoved;
    }
    return;
  }
  if (code == kLeftDoubleClick && OnTopRow(w, x, y) && stretchable) {
    ZoomWindow();
    code = kWindowResized;
  }
}

// ---- Actions -------------------------------------------------------------------------

void MoveWindow(bool byMouse, std::uint16_t x, std::uint16_t y) {
  // Looked up before MoveByKeys opens its prompt box, so the steps go to the window that was on
  // top before it.
  WindowRec* w = TopWindow();
  if (w == nullptr) return;
  if (byMouse)
    MoveByMouse(*w, x, y);
  else
    MoveByKeys(*w);
}

void ZoomWindow() {
  WindowRec* found = CurrentWindow;
  if (found == nullptr) return;
  WindowRec& w = *found;
  const SignedRect& b = w.Bounds;
  bool zoomed = w.Flag(WindowRec::Zoomed);
  if (!zoomed) {
    // Growing needs two bytes for each extra cell: a 40 by 10 window with bounds of 80 by 25 needs
    // (2000 - 400) * 2 = 3200. Going back to the saved extent skips this test.
    std::int64_t larger = (static_cast<std::int64_t>(b.X2 - b.X1 + 1) * (b.Y2 - b.Y1 + 1) -
                           static_cast<std::int64_t>(w.Width) * w.Height) *
                          2;
    if (FreeMemory() < larger) return;
  }
  SetBit(w.Flags, WindowRec::Zoomed, !zoomed);
  w.Buffer.clear();
  if (zoomed) {
    const SignedRect& s = w.SavedExtent;
    if (w.HasSavedExtent)
      SetExtent(w, s.X1, s.Y1, s.X2, s.Y2);
    else
      SetExtent(w, w.X, w.Y, w.X + w.Width - 1, w.Y + w.Height - 1);
  } else {
    w.SavedExtent = ExtentOf(w);
    w.HasSavedExtent = true;
    // Reserved rows stay free: bounds from row 1 to 25 with one row reserved at each end give rows
    // 2 to 24.
    SetExtent(w, b.X1, b.Y1 + ReservedTop, b.X2, b.Y2 - ReservedBottom);
  }
  SelectTopWindow();
  // The zoomed window itself gets its frame (in every loop it is the top one).
  PaintWindow(w.Number);
  // A smaller extent must not leave the larger picture behind on the screen.
  ComposeScreen();
}

void StretchWindow(bool byMouse, std::uint8_t x, std::uint8_t y) {
  WindowRec* found = CurrentWindow;
  if (found == nullptr) return;
  WindowRec& w = *found;
  if (FreeHeap() < static_cast<std::int32_t>(ScreenCols) * 2 * ScreenRows) {
    ErrorTone();
    return;
  }
  bool pointerWasShown = MouseShown;
  bool wasOff = ViewportOff(true);
  // Composed while the window still has its buffer and before the outline is drawn, so Uncover can
  // take the covered cells from the work page.
  ComposeWorkPage();
  SignedRect before = ExtentOf(w);
  Outline outline{w.X, w.Y, w.X + w.Width - 1, w.Y + w.Height - 1};
  // From here until SetExtent the window's buffer is empty, also while OnResize runs, so nothing
  // in between may rely on its contents.
  w.Buffer.clear();

  SelectScreen();
  DrawOutline(outline);
  std::uint8_t cursorX = 0, cursorY = 0, start = 0, end = 0;
  GetCursorInfo(cursorX, cursorY, start, end);
  HideCursor();

  int wantX = byMouse ? x : outline.x2;
  int wantY = byMouse ? y : outline.y2;
  int lastX = wantX, lastY = wantY;
  while (NextCorner(byMouse, outline, wantX, wantY)) {
    // A pointer held still (or beyond the limits) asks for nothing new.
    if (byMouse && wantX == lastX && wantY == lastY) {
      platform::IdleWait();
      continue;
    }
    lastX = wantX;
    lastY = wantY;
    if (wantX == outline.x2 && wantY == outline.y2) continue;
    Outline next = Limit(w, outline, wantX, wantY);
    // The old outline is still needed here to find the cells to restore, so it is replaced only
    // afterwards.
    Uncover(outline, next);
    outline = next;
    DrawOutline(outline);
    w.OnResize(static_cast<std::uint16_t>(outline.x1), static_cast<std::uint16_t>(outline.y1),
               static_cast<std::uint16_t>(outline.x2), static_cast<std::uint16_t>(outline.y2));
  }

  SetExtent(w, outline.x1, outline.y1, outline.x2, outline.y2);
  bool zoomed = ExtentEquals(w, w.Bounds);
  SetBit(w.Flags, WindowRec::Zoomed, zoomed);
  // Stretching to the full bounds counts as zoomed; the extent from before the stretch is saved so
  // that ZoomWindow can return to it.
  if (zoomed) {
    w.SavedExtent = before;
    w.HasSavedExtent = true;
  }
  SelectTopWindow();
  PaintWindow(w.Number);
  ViewportOff(wasOff);
  SetCursorPos(1, 1);
  SetCursorShape(start, end);
  if (pointerWasShown) ShowMouse(true);
  // The screen still shows the old extent under the outline.
  ComposeScreen();
}

}  // namespace toolkit

/*
 * Keeps the stack of windows and draws their frames into buffers of their own. The records are
 * owned by one vector, while their Next links give the order from the bottom window to the top.
 * CreateWindow adds an unpainted record and returns its number, by which later calls look it up, 0
 * meaning the top. ActivateWindow makes it current and paints it the first time. What reaches the
 * screen is composed from the list over a background that is saved with the first window and
 * restored when the last one closes.
 */
#include "toolkit/windows/windows.h"

#include <memory>
#include <vector>

#include "toolkit/screen/colours.h"
#include "toolkit/screen/compositor.h"
#include "toolkit/screen/frames.h"
#include "toolkit/screen/strings.h"
#include "toolkit/screen/support.h"
#include "toolkit/screen/video.h"
#include "toolkit/screen/virtual_screens.h"
#include "toolkit/screen/writer.h"
#include "toolkit/windows/dialogs.h"
#include "toolkit/windows/window_geometry.h"

namespace toolkit {

WindowRec* FirstWindow = nullptr;
WindowRec* CurrentWindow = nullptr;
std::uint16_t WindowErrorCode = 0;

std::uint16_t CloseKey = 362;
std::uint16_t MoveKey = 354;
std::uint16_t ZoomKey = 319;
std::uint16_t StretchKey = 364;
std::uint8_t DialogFrameStyle = 7;
std::uint8_t DefaultWindowFlags = 1 << WindowRec::ClipToInterior;
SignedRect DefaultBounds{1, 1, 80, 25};
std::uint8_t DefaultMinWidth = 12;
std::uint8_t DefaultMinHeight = 7;
std::uint8_t CloseGlyph = 254;
std::uint8_t ClosePressedGlyph = 15;
std::uint8_t ZoomGlyph = 24;
std::uint8_t UnzoomGlyph = 18;
std::string MovePromptText;
std::string MoveHintText;
bool HideCloseIcon = false;
bool HideZoomIcon = false;
bool HideStretchCorner = false;

namespace {

// The records themselves; the stack order is kept by their Next links.
std::vector<std::unique_ptr<WindowRec>> gRecords;

// The window's slot 8 blank: what a freshly painted cell holds.
platform::Cell Blank(std::uint8_t attr) { return static_cast<platform::Cell>((attr << 8) | ' '); }

std::string Char(std::uint8_t ch) { return std::string(1, static_cast<char>(ch)); }

}  // namespace

// Interior corners are inclusive, count from 1 and are relative to the window. A 40 by 10 window
// of style 7 gets columns 3 to 38 and rows 2 to 9; styles 5 and 9 start lower, below the title in
// row 2.
void SetInterior(WindowRec& w) {
  std::uint8_t width = w.Width;
  std::uint8_t height = w.Height;
  auto b = [](int v) { return static_cast<std::uint8_t>(v); };
  switch (w.FrameStyle) {
    case 0: w.Interior = ByteRect{1, 1, width, height}; break;
    case 5: w.Interior = ByteRect{2, 4, b(width - 1), height}; break;
    case 7:
    case 8: w.Interior = ByteRect{3, 2, b(width - 2), b(height - 1)}; break;
    case 9: w.Interior = ByteRect{2, 5, b(width - 1), b(height - 1)}; break;
    // Styles 1-4 and 6, and the one-character frames of the other box styles.
    default: w.Interior = ByteRect{2, 2, b(width - 1), b(height - 1)}; break;
  }
}

// Corners are inclusive: 10 to 49 gives a width of 40. The old contents are lost and the cells are
// 0, so PaintWindow has to follow. The interior is worked out last, since it is read from the new
// sizes.
void SetExtent(WindowRec& w, int x1, int y1, int x2, int y2) {
  w.X = static_cast<std::int8_t>(x1);
  w.Y = static_cast<std::int8_t>(y1);
  w.Width = static_cast<std::uint8_t>(x2 - x1 + 1);
  w.Height = static_cast<std::uint8_t>(y2 - y1 + 1);
  w.Buffer.assign(static_cast<std::size_t>(w.Width) * w.Height, 0);
  SetInterior(w);
}

// ---- Start-up ----------------------------------------------------------------

void InitWindows() {
  // Nothing may go on pointing at records of an earlier run.
  if (!gRecords.empty()) {
    WindowListHead = nullptr;
    if (!Target.TargetIsScreen) SelectScreen();
  }
  FirstWindow = nullptr;
  CurrentWindow = nullptr;
  WindowErrorCode = 0;
  gRecords.clear();
  WindowDefaults();
}

void WindowDefaults() {
  CloseKey = 362;
  MoveKey = 354;
  ZoomKey = 319;
  StretchKey = 364;
  DialogFrameStyle = 7;
  DefaultWindowFlags = 1 << WindowRec::ClipToInterior;
  // Read from the screen size now; after a change of size this has to run again for new windows to
  // get the new bounds.
  DefaultBounds = SignedRect{1, 1, static_cast<std::int8_t>(ScreenCols),
                             static_cast<std::int8_t>(ScreenRows)};
  DefaultMinWidth = 12;
  DefaultMinHeight = 7;
  CloseGlyph = 254;
  ClosePressedGlyph = 15;
  ZoomGlyph = 24;
  UnzoomGlyph = 18;
  MovePromptText = "Move window using arrow keys";
  MoveHintText = "Press ~Enter~ when done";
  HideCloseIcon = false;
  HideZoomIcon = false;
  HideStretchCorner = false;
  DialogDefaults();
}

void WindowErrorText(std::string& text, std::uint16_t code) {
  if (code != 0) text = "Internal Window error";
}

// ---- Finding -------------------------------------------------------------------

WindowRec* TopWindow() {
  WindowRec* w = FirstWindow;
  while (w != nullptr && w->Next != nullptr) w = w->Next;
  return w;
}

// Numbers start at 1, which leaves 0 free to mean the top window. Null comes back for a number not
// in the list or when there is no window.
WindowRec* FindWindow(std::uint16_t number) {
  if (number == 0) return TopWindow();
  for (WindowRec* w = FirstWindow; w != nullptr; w = w->Next)
    if (w->Number == number) return w;
  return nullptr;
}

// ---- Creating and setting ----------------------------------------------------

std::uint16_t CreateWindow(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2,
                           std::uint8_t style) {
  // A reversed rectangle would wrap to a huge extent.
  if (x2 < x1 || y2 < y1) return 0;
  int width = x2 - x1 + 1;
  int height = y2 - y1 + 1;
  if (width > 255 || height > 255) return 0;
  std::int64_t need = static_cast<std::int64_t>(width) * height * 2 + kWindowRecordBytes;
  if (need > FreeHeap()) return 0;

  bool first = FirstWindow == nullptr;
  if (first) {
    // Without its background the compositor would have nothing to build on.
    SaveScreen(kBackgroundSlot);
    if (!ScreenSlots[kBackgroundSlot]) return 0;
  }

  // The new number is one above the highest in use, so gaps are not filled: 1, 2 and 5 are
  // followed by 6. Closing 5 first would give 3.
  std::uint8_t highest = 0;
  for (WindowRec* w = FirstWindow; w != nullptr; w = w->Next)
    if (w->Number > highest) highest = w->Number;
  if (highest == 255) return 0;  // no number left to give

  auto record = std::make_unique<WindowRec>();
  WindowRec* rec = record.get();
  // The vector may move its pointers as it grows but not the records, so rec and the Next links
  // stay valid.
  gRecords.push_back(std::move(record));

  if (first) {
    FirstWindow = rec;
    WindowListHead = rec;
    BackgroundBuffer = ScreenSlots[kBackgroundSlot]->Buffer;
    Composed = false;
  } else {
    // The end of the list is the top. CurrentWindow and the write target stay as they are until
    // the caller activates or selects the window.
    TopWindow()->Next = rec;
  }

  rec->Next = nullptr;
  rec->Number = static_cast<std::uint8_t>(highest + 1);
  rec->FrameStyle = style;
  rec->Bounds = DefaultBounds;
  for (std::uint8_t slot = 4; slot <= 14; ++slot) rec->Colour(slot) = ColorScheme[slot];
  rec->Flags = DefaultWindowFlags;
  rec->MinWidth = DefaultMinWidth;
  rec->MinHeight = DefaultMinHeight;
  rec->SavedExtent = SignedRect{};
  rec->HasSavedExtent = false;
  rec->OnResize = NoResize;
  rec->Title.clear();
  rec->Painted = false;

  SetExtent(*rec, x1, y1, x2, y2);
  rec->CursorX = 1;
  rec->CursorY = 1;
  std::uint16_t cell = CursorHeight();
  rec->CursorStart = static_cast<std::uint8_t>(cell - 3);
  rec->CursorEnd = static_cast<std::uint8_t>(cell - 2);
  return rec->Number;
}

void SetWindowKind(std::uint16_t number, std::uint8_t kind) {
  WindowRec* w = FindWindow(number);
  if (w == nullptr || kind > 4) return;
  static constexpr bool kTable[5][3] = {
      {false, false, false}, {true, false, false}, {true, true, false},
      {false, true, false},  {true, true, true}};
  SetBit(w->Flags, WindowRec::Closable, kTable[kind][0]);
  SetBit(w->Flags, WindowRec::Movable, kTable[kind][1]);
  SetBit(w->Flags, WindowRec::Stretchable, kTable[kind][2]);
  // Kind 4 drops a resize handler set earlier, so a handler has to be assigned after this call.
  if (kind == 4) w->OnResize = NoResize;
}

void SetWindowColour(std::uint16_t number, std::uint8_t slot, std::uint8_t colour) {
  WindowRec* w = FindWindow(number);
  if (w == nullptr || slot < 4 || slot > 14) return;
  w->Colour(slot) = colour;
}

void SetWindowTitle(std::uint16_t number, const std::string& title) {
  WindowRec* w = FindWindow(number);
  if (w == nullptr) return;
  w->Title = title.substr(0, 80);
}

void ShowWindowNumber(std::uint16_t number, bool on) {
  WindowRec* w = FindWindow(number);
  if (w == nullptr) return;
  SetBit(w->Flags, WindowRec::ShowNumber, on);
}

// ---- Selecting and painting --------------------------------------------------

void SelectWindow(std::uint16_t number) {
  WindowRec* w = FindWindow(number);
  if (w != nullptr) SelectWindowTarget(*w);
}

void SelectTopWindow() { SelectWindow(0); }

void PaintWindow(std::uint16_t number) {
  WindowRec* w = FindWindow(number);
  if (w == nullptr) return;
  // The count fits its 16-bit type: the largest window, 255 by 255, has 65025 cells, below the
  // limit of 65535.
  FillWords(w->Buffer, static_cast<std::uint16_t>(w->Buffer.size()), Blank(w->Colour(8)));
  DrawWindowFrame(w->Number);
  w->Painted = true;
}

namespace {

void DrawTitle(const WindowRec& w) {
  bool showNumber = w.Flag(WindowRec::ShowNumber);
  // Ten columns are kept clear of the title and five more for the number: at width 40 with a
  // number, 25 remain. The limit is applied to framed styles below.
  int limit = w.Width - 10 - (showNumber ? 5 : 0);
  std::string shown = w.Title;
  if (IsFramedStyle(w.FrameStyle) && static_cast<int>(shown.size()) >= limit) {
    // Too narrow for even a cut title with its ellipsis.
    if (limit < 3) return;
    shown = Shorten('L', shown, static_cast<std::uint8_t>(limit));
  }
  if (shown.empty()) return;
  int length = static_cast<int>(shown.size());
  int column = (w.Width - length) / 2 + 1;
  if (length > w.Width || column > w.Interior.X2) column = 1;
  std::uint8_t row = (w.FrameStyle == 5 || w.FrameStyle == 9) ? 2 : 1;
  if (IsTitleBarStyle(w.FrameStyle))
    WriteChars(static_cast<std::uint8_t>(column), row, shown);
  else
    WriteAt(static_cast<std::uint8_t>(column), row, w.Colour(7), shown);
}

// "<" and ">" around a 3D icon, "[ ]" around the others, at column x.
void DrawIconBrackets(const WindowRec& w, std::uint8_t x) {
  if (Is3DStyle(w.FrameStyle)) {
    WriteAt(x, 1, w.Colour(5), "<");
    WriteAt(static_cast<std::uint8_t>(x + 2), 1, w.Colour(6), ">");
  } else {
    WriteAt(x, 1, w.Colour(4), "[ ]");
  }
}

void DrawIcons(const WindowRec& w) {
  std::uint8_t style = w.FrameStyle;
  std::uint8_t width = w.Width;
  std::uint8_t height = w.Height;
  if (!HideCloseIcon && w.Flag(WindowRec::Closable)) {
    if (IsFramedStyle(style)) {
      // The brackets come first: "[ ]" also writes a blank in the middle cell, which would wipe
      // out a glyph drawn before it.
      DrawIconBrackets(w, kFramedCloseColumn - 1);
      WriteAt(kFramedCloseColumn, 1, w.Colour(9), Char(CloseGlyph));
    } else if (IsTitleBarStyle(style)) {
      WriteAt(1, 1, w.Colour(11), kTitleBarCloseIcon);
    }
  }
  // The zoom icon is drawn inside this test, so HideStretchCorner takes it away too. Title-bar
  // styles have no corner glyph and get the zoom icon alone.
  if (!HideStretchCorner && w.Flag(WindowRec::Stretchable) &&
      (IsFramedStyle(style) || IsTitleBarStyle(style))) {
    std::uint8_t corner = 0;
    if (style == 1 || style == 4) corner = 217;
    if (style == 2) corner = 188;
    if (Is3DStyle(style)) corner = 175;
    if (corner != 0) WriteAt(width, height, w.Colour(9), Char(corner));
    if (!HideZoomIcon) {
      if (IsFramedStyle(style)) {
        DrawIconBrackets(w, static_cast<std::uint8_t>(width - 4));
        std::uint8_t glyph = w.Flag(WindowRec::Zoomed) ? UnzoomGlyph : ZoomGlyph;
        WriteAt(static_cast<std::uint8_t>(width - 3), 1, w.Colour(9), Char(glyph));
      } else {
        WriteAt(static_cast<std::uint8_t>(width - 2), 1, w.Colour(11), kTitleBarZoomIcon);
      }
    }
  }
}

void DrawNumber(const WindowRec& w) {
  std::uint8_t style = w.FrameStyle;
  int last = w.Width - 2;
  // At width 40 the number ends in column 34, one blank before the zoom icon that starts at 36.
  if (w.Flag(WindowRec::Stretchable) && IsFramedStyle(style))
    last = w.Width - 6;
  else if (style == 4 || style == 6)
    last = w.Width - 4;
  if (last < 1) return;
  std::uint8_t attr = IsTitleBarStyle(style) ? w.Colour(10) : w.Colour(4);
  WriteRight(static_cast<std::uint8_t>(last), 1, attr, IntToStr(w.Number));
}

}  // namespace

void DrawWindowFrame(std::uint16_t number) {
  WindowRec* found = FindWindow(number);
  if (found == nullptr) return;
  WindowRec& w = *found;
  SelectWindowTarget(w);
  bool wasOff = ViewportOff(true);
  std::uint8_t width = w.Width;
  std::uint8_t height = w.Height;
  std::uint8_t style = w.FrameStyle;
  if (Is3DStyle(style)) {
    if (style == 7)
      Draw3DFrame(1, 1, width, height, w.Colour(6), w.Colour(5), 1);
    else
      Draw3DFrame(1, 1, width, height, w.Colour(5), w.Colour(6), 1);
    // Redrawing a 3D frame blanks the contents as well. Below 5 columns or 3 rows there is no
    // inside left, and the area's corners would cross.
    if (width >= 5 && height >= 3)
      ClearArea(3, 2, static_cast<std::uint8_t>(width - 2), static_cast<std::uint8_t>(height - 1),
                w.Colour(8));
  } else {
    DrawBox(1, 1, width, height, w.Colour(4), style);
    // Laid over the top line of the box, so it has to come after DrawBox and before the title,
    // icons and number.
    if (IsTitleBarStyle(style)) ClearArea(1, 1, width, 1, w.Colour(10));
  }
  if (style != 0) DrawTitle(w);
  DrawIcons(w);
  if (w.Flag(WindowRec::ShowNumber)) DrawNumber(w);
  ViewportOff(wasOff);
}

void ActivateWindow(std::uint16_t number) {
  WindowRec* w = FindWindow(number);
  if (w == nullptr) return;
  CurrentWindow = w;
  // Painting blanks the buffer, so a window that was painted before keeps its contents. The place
  // in the stack does not change.
  if (!w->Painted) PaintWindow(w->Number);
  SetBit(w->Flags, WindowRec::Zoomed, ExtentEquals(*w, w->Bounds));
}

// ---- Closing -------------------------------------------------------------------

void CloseWindow(std::uint16_t number) {
  WindowRec* w = FindWindow(number);
  if (w == nullptr) return;
  // Found out while w still exists; the record is gone after erase_if and w must not be followed
  // from then on.
  bool wasTarget = !Target.TargetIsScreen && Target.TargetWindow == w;

  if (w == FirstWindow) {
    FirstWindow = w->Next;
  } else {
    WindowRec* before = FirstWindow;
    while (before->Next != w) before = before->Next;
    before->Next = w->Next;
  }
  // The compositor walks the list from its own head.
  WindowListHead = FirstWindow;
  if (CurrentWindow == w) CurrentWindow = nullptr;
  std::erase_if(gRecords, [w](const std::unique_ptr<WindowRec>& r) { return r.get() == w; });

  // The last window gives the screen back. The slot is freed after the restore, and the next
  // CreateWindow saves a new background into it.
  if (FirstWindow == nullptr) {
    RestoreScreen(kBackgroundSlot);
    FreeVirtual(kBackgroundSlot);
    BackgroundBuffer = nullptr;
    if (wasTarget) SelectScreen();
    WindowListHead = nullptr;
    CurrentWindow = nullptr;
    return;
  }
  WindowRec* top = TopWindow();
  // The top window becomes current whichever window was closed, but the write target follows just
  // when the closed one was the target.
  CurrentWindow = top;
  if (wasTarget) SelectWindowTarget(*top);
  ComposeScreen();
  SetCursorPos(top->CursorX, top->CursorY);
  SetCursorShape(top->CursorStart, top->CursorEnd);
}

// ---- Interior positions ----------------------------------------------------------

std::uint8_t InteriorColumn(std::uint16_t number, std::uint8_t x) {
  // With X = 10 and an interior from column 2, screen column 11 is interior column 1 and the left
  // edge gives 0. The right edge is not turned into 0: at width 40, column 49 gives 39.
  const WindowRec* w = FindWindow(number);
  if (w == nullptr || x < w->X || x > w->X + w->Width - 1) return 0;
  int column = x - (w->X - 1) - (w->Interior.X1 - 1);
  return column >= 1 ? static_cast<std::uint8_t>(column) : 0;
}

std::uint8_t InteriorRow(std::uint16_t number, std::uint8_t y) {
  const WindowRec* w = FindWindow(number);
  if (w == nullptr || y < w->Y || y > w->Y + w->Height - 1) return 0;
  // Byte arithmetic, as callers compare it with interior rows.
  return static_cast<std::uint8_t>(y - (w->Y - 1) - (w->Interior.Y1 - 1));
}

}  // namespace toolkit

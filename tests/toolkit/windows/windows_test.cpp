#include "toolkit/windows/windows.h"

#include <gtest/gtest.h>

#include "tests/toolkit/windows/windows_fixture.h"
#include "toolkit/windows/window_geometry.h"

namespace {

using namespace toolkit;
using namespace windows_test;

class Windows : public ::testing::Test {
 protected:
  void SetUp() override { StartWindows(); }

  static WindowRec& Open(int x1, int y1, int x2, int y2, std::uint8_t style) {
    std::uint16_t n = CreateWindow(static_cast<std::uint8_t>(x1), static_cast<std::uint8_t>(y1),
                                   static_cast<std::uint8_t>(x2), static_cast<std::uint8_t>(y2),
                                   style);
    EXPECT_NE(n, 0);
    return *FindWindow(n);
  }
};

TEST_F(Windows, LastCloseRestoresTheScreenExactlyShadowIncluded) {
  PaintPattern();
  platform::SetCursorPosition(9, 4);
  platform::SetCursorShape(6, 7);
  Page before = CopyPage();

  WindowRec& w = Open(10, 5, 30, 12, 1);
  ActivateWindow(w.Number);
  ComposeScreen();
  // The window and its shadow are on screen: two columns right of it from one
  // row below its top, and the row under it from two columns in.
  EXPECT_EQ(headless::CharAt(10, 5), 0xDA);
  for (int row = 6; row <= 13; ++row) {
    EXPECT_EQ(headless::AttrAt(31, row), ShadowAttr) << row;
    EXPECT_EQ(headless::AttrAt(32, row), ShadowAttr) << row;
    EXPECT_EQ(headless::CharAt(31, row), CharOf(before, 31, row)) << row;
  }
  for (int column = 12; column <= 30; ++column)
    EXPECT_EQ(headless::AttrAt(column, 13), ShadowAttr) << column;
  EXPECT_EQ(headless::CellAt(11, 13), before[12 * 80 + 10]);

  // A second window over the first, closed first, then the first.
  WindowRec& upper = Open(20, 8, 50, 20, 2);
  ActivateWindow(upper.Number);
  ComposeScreen();
  CloseWindow(upper.Number);
  EXPECT_EQ(headless::CharAt(10, 5), 0xDA);
  EXPECT_EQ(headless::CellAt(45, 15), before[14 * 80 + 44]);
  EXPECT_EQ(CurrentWindow, &w);

  CloseWindow(0);
  EXPECT_EQ(CopyPage(), before);
  EXPECT_EQ(headless::CursorColumn(), 10);
  EXPECT_EQ(headless::CursorRow(), 5);
  EXPECT_EQ(platform::CursorStartLine(), 6);
  EXPECT_EQ(FirstWindow, nullptr);
  EXPECT_EQ(CurrentWindow, nullptr);
  EXPECT_EQ(BackgroundBuffer, nullptr);
  EXPECT_EQ(WindowListHead, nullptr);
  EXPECT_TRUE(Target.TargetIsScreen);
  EXPECT_TRUE(Target.TargetIsPhysical);
}

TEST_F(Windows, NumbersFollowTheHighestOpenWindow) {
  EXPECT_EQ(CreateWindow(1, 1, 20, 10, 1), 1);
  EXPECT_EQ(CreateWindow(2, 2, 21, 11, 1), 2);
  EXPECT_EQ(CreateWindow(3, 3, 22, 12, 1), 3);
  CloseWindow(2);
  EXPECT_EQ(CreateWindow(4, 4, 23, 13, 1), 4);
  CloseWindow(3);
  CloseWindow(4);
  EXPECT_EQ(CreateWindow(5, 5, 24, 14, 1), 2);
  // The stack order is creation order, whatever the numbers.
  ASSERT_NE(FirstWindow, nullptr);
  EXPECT_EQ(FirstWindow->Number, 1);
  EXPECT_EQ(FirstWindow->Next->Number, 2);
  EXPECT_EQ(TopWindow()->Number, 2);
  EXPECT_EQ(FindWindow(0), TopWindow());
  EXPECT_EQ(FindWindow(9), nullptr);
}

TEST_F(Windows, ClosingAMiddleWindowKeepsTheOthersAndTheirOrder) {
  PaintPattern();
  Page before = CopyPage();
  WindowRec& bottom = Open(1, 1, 30, 10, 1);
  ActivateWindow(bottom.Number);
  Open(5, 5, 40, 15, 1);
  WindowRec& top = Open(20, 12, 60, 20, 2);
  ActivateWindow(top.Number);
  SelectWindow(2);
  CloseWindow(2);
  EXPECT_EQ(FirstWindow, &bottom);
  EXPECT_EQ(bottom.Next, &top);
  EXPECT_EQ(CurrentWindow, &top);
  // It was the write target: the top window is now.
  EXPECT_EQ(Target.TargetWindow, &top);
  EXPECT_TRUE(Target.TargetIsPhysical);
  // The composed screen shows no trace of it.
  EXPECT_EQ(headless::CellAt(35, 8), before[7 * 80 + 34]);
  CloseWindow(1);
  EXPECT_EQ(FirstWindow, &top);
  EXPECT_EQ(WindowListHead, &top);
  EXPECT_EQ(headless::CellAt(5, 3), before[2 * 80 + 4]);
  CloseWindow(0);
  EXPECT_EQ(CopyPage(), before);
}

TEST_F(Windows, UnknownNumbersDoNothing) {
  WindowRec& w = Open(1, 1, 20, 10, 1);
  SetWindowKind(7, 4);
  SetWindowTitle(7, "x");
  SetWindowColour(7, 8, 0x11);
  ActivateWindow(7);
  CloseWindow(7);
  PaintWindow(7);
  EXPECT_EQ(w.Flags, DefaultWindowFlags);
  EXPECT_EQ(w.Title, "");
  EXPECT_EQ(CurrentWindow, nullptr);
  EXPECT_EQ(FirstWindow, &w);
  EXPECT_EQ(InteriorColumn(7, 5), 0);
  // Slots outside 4..14 and kinds outside 0..4 change nothing either.
  std::array<std::uint8_t, 11> colours = w.Colours;
  SetWindowColour(1, 3, 0x11);
  SetWindowColour(1, 15, 0x11);
  SetWindowKind(1, 5);
  EXPECT_EQ(w.Colours, colours);
  EXPECT_EQ(w.Flags, DefaultWindowFlags);
}

TEST_F(Windows, CreationTakesTheDefaultsAndTheSchemeColours) {
  WindowRec& w = Open(10, 5, 39, 14, 1);
  EXPECT_EQ(w.X, 10);
  EXPECT_EQ(w.Y, 5);
  EXPECT_EQ(w.Width, 30);
  EXPECT_EQ(w.Height, 10);
  EXPECT_EQ(w.Buffer.size(), 300u);
  EXPECT_EQ(w.Flags, 1 << WindowRec::ClipToInterior);
  EXPECT_EQ(w.Bounds.X1, 1);
  EXPECT_EQ(w.Bounds.X2, 80);
  EXPECT_EQ(w.Bounds.Y2, 25);
  EXPECT_EQ(w.MinWidth, 12);
  EXPECT_EQ(w.MinHeight, 7);
  for (std::uint8_t slot = 4; slot <= 14; ++slot) EXPECT_EQ(w.Colour(slot), ColorScheme[slot]);
  EXPECT_EQ(w.CursorStart, 13);
  EXPECT_EQ(w.CursorEnd, 14);
  EXPECT_FALSE(w.Painted);
  EXPECT_EQ(CurrentWindow, nullptr);

  // Kinds set the three flags together.
  struct Kind {
    std::uint8_t kind;
    bool closable, movable, stretchable;
  };
  for (Kind k : {Kind{4, true, true, true}, Kind{0, false, false, false},
                 Kind{1, true, false, false}, Kind{2, true, true, false},
                 Kind{3, false, true, false}}) {
    SetWindowKind(w.Number, k.kind);
    EXPECT_EQ(w.Flag(WindowRec::Closable), k.closable) << int(k.kind);
    EXPECT_EQ(w.Flag(WindowRec::Movable), k.movable) << int(k.kind);
    EXPECT_EQ(w.Flag(WindowRec::Stretchable), k.stretchable) << int(k.kind);
  }
  SetWindowTitle(w.Number, std::string(100, 'T'));
  EXPECT_EQ(w.Title.size(), 80u);
}

TEST_F(Windows, MemoryShortCreatesNothing) {
  // The window's cells fit, the saved background does not.
  platform::OverrideHeapMeasures(
      static_cast<std::uint32_t>(10'000 + 30 * 10 * 2 + kWindowRecordBytes + 100), std::nullopt);
  EXPECT_EQ(CreateWindow(10, 5, 39, 14, 1), 0);
  EXPECT_EQ(FirstWindow, nullptr);
  EXPECT_EQ(BackgroundBuffer, nullptr);
  EXPECT_EQ(WindowListHead, nullptr);

  // Not even the cells fit.
  platform::OverrideHeapMeasures(10'000 + 100, std::nullopt);
  EXPECT_EQ(CreateWindow(10, 5, 39, 14, 1), 0);
  EXPECT_EQ(FirstWindow, nullptr);

  platform::OverrideHeapMeasures(std::nullopt, std::nullopt);
  EXPECT_EQ(CreateWindow(10, 5, 39, 14, 1), 1);
  // A reversed rectangle is refused rather than wrapped into a huge window.
  EXPECT_EQ(CreateWindow(30, 5, 10, 14, 1), 0);
}

TEST_F(Windows, EachFrameStyleHasItsInterior) {
  struct Case {
    std::uint8_t style;
    ByteRect interior;
  };
  const Case cases[] = {
      {0, {1, 1, 20, 10}}, {1, {2, 2, 19, 9}}, {2, {2, 2, 19, 9}}, {3, {2, 2, 19, 9}},
      {4, {2, 2, 19, 9}},  {5, {2, 4, 19, 10}}, {6, {2, 2, 19, 9}}, {7, {3, 2, 18, 9}},
      {8, {3, 2, 18, 9}},  {9, {2, 5, 19, 9}},
  };
  for (const Case& c : cases) {
    StartWindows();
    WindowRec& w = Open(11, 6, 30, 15, c.style);
    EXPECT_EQ(w.Interior.X1, c.interior.X1) << int(c.style);
    EXPECT_EQ(w.Interior.Y1, c.interior.Y1) << int(c.style);
    EXPECT_EQ(w.Interior.X2, c.interior.X2) << int(c.style);
    EXPECT_EQ(w.Interior.Y2, c.interior.Y2) << int(c.style);
    // Writes with the interior in force start at its corner and stop at its
    // right edge.
    ActivateWindow(w.Number);
    SelectWindow(w.Number);
    WriteAt(1, 1, 0x1E, std::string(30, '*'));
    EXPECT_EQ(WindowChar(w, c.interior.X1, c.interior.Y1), '*') << int(c.style);
    EXPECT_EQ(WindowAttr(w, c.interior.X1, c.interior.Y1), 0x1E) << int(c.style);
    EXPECT_EQ(WindowChar(w, c.interior.X2, c.interior.Y1), '*') << int(c.style);
    if (c.interior.X2 < 20) {
      EXPECT_NE(WindowChar(w, c.interior.X2 + 1, c.interior.Y1), '*');
    }
    // The interior column and row of a screen cell.
    EXPECT_EQ(InteriorColumn(w.Number, static_cast<std::uint8_t>(10 + c.interior.X1)), 1);
    EXPECT_EQ(InteriorRow(w.Number, static_cast<std::uint8_t>(5 + c.interior.Y1)), 1);
  }
}

TEST_F(Windows, InteriorPositionsOfScreenCells) {
  WindowRec& w = Open(20, 10, 40, 20, 7);  // interior from window column 3, row 2
  std::uint16_t n = w.Number;
  EXPECT_EQ(InteriorColumn(n, 19), 0);  // left of the window
  EXPECT_EQ(InteriorColumn(n, 21), 0);  // on the frame, left of the interior
  EXPECT_EQ(InteriorColumn(n, 22), 1);
  EXPECT_EQ(InteriorColumn(n, 40), 19);  // the right frame is not excluded
  EXPECT_EQ(InteriorColumn(n, 41), 0);
  EXPECT_EQ(InteriorRow(n, 9), 0);
  EXPECT_EQ(InteriorRow(n, 10), 0);  // the top frame line
  EXPECT_EQ(InteriorRow(n, 11), 1);
  EXPECT_EQ(InteriorRow(n, 20), 10);
  EXPECT_EQ(InteriorRow(n, 21), 0);
  // Style 5's interior starts on row 4: the top rows wrap as bytes do.
  WindowRec& deep = Open(1, 1, 20, 10, 5);
  EXPECT_EQ(InteriorRow(deep.Number, 1), 254);
  EXPECT_EQ(InteriorRow(deep.Number, 4), 1);
}

TEST_F(Windows, PaintBlanksTheBufferAndDrawsTheFrame) {
  WindowRec& w = Open(1, 1, 20, 6, 1);
  SetWindowColour(w.Number, 4, 0x1F);
  SetWindowColour(w.Number, 8, 0x2A);
  ActivateWindow(w.Number);
  EXPECT_TRUE(w.Painted);
  EXPECT_EQ(CurrentWindow, &w);
  EXPECT_EQ(WindowText(w, 1, 1, 20), "\xDA" + std::string(18, '\xC4') + "\xBF");
  EXPECT_EQ(WindowText(w, 6, 1, 20), "\xC0" + std::string(18, '\xC4') + "\xD9");
  EXPECT_EQ(WindowChar(w, 1, 3), 0xB3);
  EXPECT_EQ(WindowAttr(w, 1, 3), 0x1F);
  EXPECT_EQ(WindowCell(w, 10, 3), 0x2A20);
  // The viewport is back in force after the frame.
  EXPECT_TRUE(w.Flag(WindowRec::ClipToInterior));
  EXPECT_TRUE(Target.ViewportOn);
  EXPECT_EQ(Target.TargetWindow, &w);
}

TEST_F(Windows, FramesOfTheStyles) {
  // Title-bar styles: the top row is blanks in slot 10.
  WindowRec& bar = Open(1, 1, 20, 8, 3);
  ActivateWindow(bar.Number);
  EXPECT_EQ(WindowText(bar, 1, 1, 20), std::string(20, ' '));
  EXPECT_EQ(WindowAttr(bar, 1, 1), bar.Colour(10));
  EXPECT_EQ(WindowAttr(bar, 20, 1), bar.Colour(10));

  // Style 5: a half-block row, then a line row; the title on row 2.
  WindowRec& five = Open(1, 1, 20, 8, 5);
  SetWindowTitle(five.Number, "Five");
  ActivateWindow(five.Number);
  EXPECT_EQ(WindowText(five, 1, 1, 20), std::string(20, '\xDF'));
  EXPECT_EQ(WindowText(five, 3, 1, 20), std::string(20, '\xC4'));
  EXPECT_EQ(WindowText(five, 2, 9, 12), "Five");

  // Raised 3D: blank outer columns in the light colour, the box one column
  // in, light at top and left, dark at right and bottom, interior in slot 8.
  WindowRec& raised = Open(1, 1, 20, 8, 7);
  SetWindowColour(raised.Number, 6, 0x3F);
  SetWindowColour(raised.Number, 5, 0x30);
  SetWindowColour(raised.Number, 8, 0x1E);
  ActivateWindow(raised.Number);
  EXPECT_EQ(WindowCell(raised, 1, 1), 0x3F20);
  EXPECT_EQ(WindowCell(raised, 2, 1), 0x3FDA);
  EXPECT_EQ(WindowCell(raised, 19, 1), 0x30BF);
  EXPECT_EQ(WindowCell(raised, 19, 4), 0x30B3);
  EXPECT_EQ(WindowCell(raised, 2, 8), 0x3FC0);
  EXPECT_EQ(WindowCell(raised, 10, 8), 0x30C4);
  EXPECT_EQ(WindowCell(raised, 20, 4), 0x3F20);
  EXPECT_EQ(WindowCell(raised, 3, 2), 0x1E20);
  EXPECT_EQ(WindowCell(raised, 18, 7), 0x1E20);

  // Sunken 3D swaps the two colours.
  WindowRec& sunken = Open(1, 1, 20, 8, 8);
  SetWindowColour(sunken.Number, 6, 0x3F);
  SetWindowColour(sunken.Number, 5, 0x30);
  ActivateWindow(sunken.Number);
  EXPECT_EQ(WindowCell(sunken, 2, 1), 0x30DA);
  EXPECT_EQ(WindowCell(sunken, 19, 1), 0x3FBF);
}

TEST_F(Windows, TitleIsCutAtTheLimitAndCentred) {
  WindowRec& w = Open(1, 1, 40, 10, 1);  // 40 wide: the limit is 30
  std::string title29 = "abcdefghijklmnopqrstuvwxyz012";
  SetWindowTitle(w.Number, title29);
  PaintWindow(w.Number);
  // (40 - 29) div 2 + 1 = 6.
  EXPECT_EQ(WindowText(w, 1, 6, 34), title29);
  EXPECT_EQ(WindowAttr(w, 6, 1), w.Colour(7));
  EXPECT_EQ(WindowChar(w, 35, 1), 0xC4);

  std::string title30 = title29 + "3";
  SetWindowTitle(w.Number, title30);
  PaintWindow(w.Number);
  EXPECT_EQ(WindowText(w, 1, 6, 35), title30.substr(0, 28) + "..");
  EXPECT_EQ(WindowChar(w, 36, 1), 0xC4);

  // The window number takes five more columns from the title.
  ShowWindowNumber(w.Number, true);
  SetWindowTitle(w.Number, std::string(25, 'n'));
  PaintWindow(w.Number);
  EXPECT_EQ(WindowText(w, 1, 8, 32), std::string(23, 'n') + "..");

  // An empty title leaves the frame line alone.
  ShowWindowNumber(w.Number, false);
  SetWindowTitle(w.Number, "");
  PaintWindow(w.Number);
  EXPECT_EQ(WindowText(w, 1, 2, 39), std::string(38, '\xC4'));

  // Title-bar styles keep the bar's colours and are never cut.
  WindowRec& bar = Open(1, 1, 20, 8, 3);
  SetWindowTitle(bar.Number, std::string(15, 'b'));
  PaintWindow(bar.Number);
  EXPECT_EQ(WindowText(bar, 1, 3, 17), std::string(15, 'b'));
  EXPECT_EQ(WindowAttr(bar, 3, 1), bar.Colour(10));

  // Too narrow for a cut title with its ellipsis: none at all.
  WindowRec& narrow = Open(1, 1, 12, 5, 1);
  SetWindowTitle(narrow.Number, "Narrow");
  PaintWindow(narrow.Number);
  EXPECT_EQ(WindowText(narrow, 1, 2, 11), std::string(10, '\xC4'));
}

TEST_F(Windows, IconsCornerMarksAndTheirSettings) {
  struct Case {
    std::uint8_t style;
    std::string close;  // columns 1-5 of the top line
    std::string zoom;   // columns Width-4 .. Width
    std::uint8_t corner;
  };
  const Case cases[] = {
      {1, "\xDA\xC4[\xFE]", "[\x18]\xC4\xBF", 0xD9},
      {2, "\xC9\xCD[\xFE]", "[\x18]\xCD\xBB", 0xBC},
      {4, "\xDA\xC4[\xFE]", "[\x18]\xC4\xBF", 0xD9},
      {7, " \xDA<\xFE>", "<\x18>\xBF ", 0xAF},
      {3, " -   ", "   \x12 ", ' '},
  };
  for (const Case& c : cases) {
    StartWindows();
    WindowRec& w = Open(1, 1, 20, 8, c.style);
    SetWindowKind(w.Number, 4);
    PaintWindow(w.Number);
    EXPECT_EQ(WindowText(w, 1, 1, 5), c.close) << int(c.style);
    EXPECT_EQ(WindowText(w, 1, 16, 20), c.zoom) << int(c.style);
    EXPECT_EQ(WindowChar(w, 20, 8), c.corner) << int(c.style);
    if (IsTitleBarStyle(c.style)) {
      EXPECT_EQ(WindowAttr(w, 2, 1), w.Colour(11));
      EXPECT_EQ(WindowAttr(w, 19, 1), w.Colour(11));
    } else {
      EXPECT_EQ(WindowAttr(w, 4, 1), w.Colour(9));
      EXPECT_EQ(WindowAttr(w, 17, 1), w.Colour(9));
      EXPECT_EQ(WindowAttr(w, 20, 8), w.Colour(9));
    }
  }

  // The settings: no close icon, then no zoom icon, then no corner either.
  StartWindows();
  WindowRec& w = Open(1, 1, 20, 8, 1);
  SetWindowKind(w.Number, 4);
  HideCloseIcon = true;
  PaintWindow(w.Number);
  EXPECT_EQ(WindowText(w, 1, 1, 5), "\xDA\xC4\xC4\xC4\xC4");
  EXPECT_EQ(WindowText(w, 1, 16, 20), "[\x18]\xC4\xBF");
  HideZoomIcon = true;
  PaintWindow(w.Number);
  EXPECT_EQ(WindowText(w, 1, 16, 20), "\xC4\xC4\xC4\xC4\xBF");
  EXPECT_EQ(WindowChar(w, 20, 8), 0xD9);
  HideZoomIcon = false;
  HideStretchCorner = true;
  PaintWindow(w.Number);
  EXPECT_EQ(WindowText(w, 1, 16, 20), "\xC4\xC4\xC4\xC4\xBF");
  EXPECT_EQ(WindowChar(w, 20, 8), 0xD9);

  // A zoomed window shows the unzoom glyph.
  HideStretchCorner = false;
  SetBit(w.Flags, WindowRec::Zoomed, true);
  PaintWindow(w.Number);
  EXPECT_EQ(WindowChar(w, 17, 1), 18);

  WindowDefaults();
  EXPECT_FALSE(HideCloseIcon);
  EXPECT_FALSE(HideStretchCorner);
}

TEST_F(Windows, WindowNumberPlaces) {
  struct Case {
    std::uint8_t style;
    std::uint8_t kind;
    int lastDigit;
    std::uint8_t slot;
  };
  const Case cases[] = {
      {1, 0, 28, 4}, {1, 4, 24, 4}, {4, 0, 26, 4}, {4, 4, 24, 4},
      {7, 4, 24, 4}, {6, 0, 26, 10}, {3, 4, 28, 10}, {9, 0, 28, 4},
  };
  for (const Case& c : cases) {
    StartWindows();
    for (int i = 0; i < 11; ++i) CreateWindow(1, 1, 5, 5, 0);  // the next is number 12
    WindowRec& w = Open(1, 1, 30, 10, c.style);
    SetWindowKind(w.Number, c.kind);
    ShowWindowNumber(w.Number, true);
    PaintWindow(w.Number);
    EXPECT_EQ(WindowText(w, 1, c.lastDigit - 1, c.lastDigit), "12") << int(c.style);
    EXPECT_EQ(WindowAttr(w, c.lastDigit, 1), w.Colour(c.slot)) << int(c.style);
  }
}

TEST_F(Windows, SelectingMakesTheWindowTheWriteTarget) {
  WindowRec& lower = Open(1, 1, 20, 10, 1);
  WindowRec& upper = Open(5, 5, 30, 15, 1);
  SelectWindow(lower.Number);
  EXPECT_FALSE(Target.TargetIsScreen);
  EXPECT_EQ(Target.TargetWindow, &lower);
  EXPECT_EQ(Target.TargetBuffer, lower.Buffer.data());
  EXPECT_EQ(Target.TargetCols, 20);
  EXPECT_FALSE(Target.TargetIsPhysical);
  SelectTopWindow();
  EXPECT_EQ(Target.TargetWindow, &upper);
  EXPECT_TRUE(Target.TargetIsPhysical);
  // Without the interior in force positions count from the window's corner.
  ViewportOff(true);
  EXPECT_FALSE(upper.Flag(WindowRec::ClipToInterior));
  PaintWindow(upper.Number);
  WriteAt(1, 1, 0x70, "X");
  EXPECT_EQ(WindowCell(upper, 1, 1), 0x7058);
}

TEST_F(Windows, ActivatingAWindowThatCoversItsBoundsMarksItZoomed) {
  WindowRec& w = Open(1, 1, 80, 25, 1);
  ActivateWindow(w.Number);
  EXPECT_TRUE(w.Flag(WindowRec::Zoomed));
  WindowRec& small = Open(2, 2, 40, 20, 1);
  ActivateWindow(small.Number);
  EXPECT_FALSE(small.Flag(WindowRec::Zoomed));
  EXPECT_EQ(CurrentWindow, &small);
}

TEST_F(Windows, ErrorText) {
  std::string text = "unchanged";
  WindowErrorText(text, 0);
  EXPECT_EQ(text, "unchanged");
  WindowErrorText(text, 1234);
  EXPECT_EQ(text, "Internal Window error");
  EXPECT_EQ(WindowErrorCode, 0);
}

}  // namespace

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/headless.h"
#include "tests/toolkit/screen/screen_fixture.h"
#include "toolkit/screen/compositor.h"
#include "toolkit/screen/keyboard.h"
#include "toolkit/screen/virtual_screens.h"
#include "toolkit/screen/window_rec.h"

namespace {

using platform::Cell;
using namespace toolkit;

// The background: character from the column, attribute from the row.
Cell BackCell(int column, int row) {
  return static_cast<Cell>(((0x30 + row) << 8) | (0x20 + column));
}

// A window's own cell at buffer column c, row r, so that a test can tell
// which part of the buffer shows where.
Cell OwnCell(std::uint8_t base, int c, int r) {
  return static_cast<Cell>(((base + r) << 8) | ('0' + c));
}

WindowRec MakeWindow(int x, int y, int width, int height, std::uint8_t base) {
  WindowRec w;
  w.X = static_cast<std::int8_t>(x);
  w.Y = static_cast<std::int8_t>(y);
  w.Width = static_cast<std::uint8_t>(width);
  w.Height = static_cast<std::uint8_t>(height);
  w.Buffer.resize(static_cast<std::size_t>(width) * height);
  for (int r = 1; r <= height; ++r)
    for (int c = 1; c <= width; ++c) w.Buffer[(r - 1) * width + c - 1] = OwnCell(base, c, r);
  return w;
}

Cell Shaded(Cell cell, std::uint8_t attr = 7) {
  return static_cast<Cell>((cell & 0xFF) | (attr << 8));
}

class CompositorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen_test::StartScreen();
    InitVirtualScreens();
    InitKeyboard();
    InitCompositor();
    Cell* cells = platform::VideoMemory();
    for (int row = 1; row <= 25; ++row)
      for (int column = 1; column <= 80; ++column)
        cells[(row - 1) * 80 + column - 1] = BackCell(column, row);
    SaveScreen(7);
    BackgroundBuffer = ScreenSlots[7]->Buffer;
  }

  // Every cell of page 0 against what the test expects of it.
  void ExpectScreen(const std::function<Cell(int, int)>& expected) {
    int wrong = 0;
    for (int row = 1; row <= 25; ++row)
      for (int column = 1; column <= 80; ++column)
        if (headless::CellAt(column, row) != expected(column, row) && ++wrong <= 5)
          ADD_FAILURE() << "cell " << column << "," << row << ": " << std::hex
                        << headless::CellAt(column, row) << " instead of "
                        << expected(column, row);
    EXPECT_EQ(wrong, 0);
  }
};

bool In(int column, int row, int x1, int y1, int x2, int y2) {
  return column >= x1 && column <= x2 && row >= y1 && row <= y2;
}

TEST_F(CompositorTest, AWindowShowsItsCellsAndADropShadowOfAttributesOnly) {
  WindowRec w = MakeWindow(10, 5, 20, 6, 0x40);
  WindowListHead = &w;
  ComposeScreen();
  EXPECT_TRUE(Composed);
  // Window columns 10-29, rows 5-10; the side shadow columns 30-31 from row 6
  // to 11; the bottom shadow row 11 from column 12.
  ExpectScreen([](int c, int r) {
    if (In(c, r, 10, 5, 29, 10)) return OwnCell(0x40, c - 9, r - 4);
    if (In(c, r, 30, 6, 31, 11) || In(c, r, 12, 11, 29, 11)) return Shaded(BackCell(c, r));
    return BackCell(c, r);
  });
  // Built in the hidden page, which then holds the same picture.
  EXPECT_TRUE(std::equal(platform::VideoMemory(), platform::VideoMemory() + 2000,
                         platform::WorkPage()));
}

struct ClipCase {
  const char* name;
  int x, y, width, height;
  // What shows: the screen rectangle and the buffer cell at its top left.
  int x1, y1, x2, y2, bufferColumn, bufferRow;
  std::vector<std::array<int, 4>> shadows;  // screen rectangles
};

TEST_F(CompositorTest, AWindowPartlyOffScreenShowsTheVisiblePartAndTheShadowCellsOnScreen) {
  for (const ClipCase& k : {
           // Column 79, width 10: its first two columns; the side shadow lies
           // off screen, the bottom one too (from column 81).
           ClipCase{"right edge", 79, 3, 10, 4, 79, 3, 80, 6, 1, 1, {}},
           // Top row 0: from its second row on, at screen row 1.
           ClipCase{"top row 0", 20, 0, 8, 5, 20, 1, 27, 4, 1, 2, {{28, 1, 29, 5}, {22, 5, 27, 5}}},
           // Left column -3: from buffer column 5 at screen column 1.
           ClipCase{"left of the screen", -3, 10, 10, 3, 1, 10, 6, 12, 5, 1,
                    {{7, 11, 8, 13}, {1, 13, 6, 13}}},
           // Bottom rows off screen: no bottom shadow, the side one to row 25.
           ClipCase{"bottom edge", 60, 22, 10, 6, 60, 22, 69, 25, 1, 1, {{70, 23, 71, 25}}},
           // Only the shadow's first column fits beside the window.
           ClipCase{"shadow at the edge", 70, 8, 10, 2, 70, 8, 79, 9, 1, 1,
                    {{80, 9, 80, 10}, {72, 10, 79, 10}}},
       }) {
    SCOPED_TRACE(k.name);
    WindowRec w = MakeWindow(k.x, k.y, k.width, k.height, 0x50);
    WindowListHead = &w;
    ComposeScreen();
    ExpectScreen([&](int c, int r) {
      if (In(c, r, k.x1, k.y1, k.x2, k.y2))
        return OwnCell(0x50, k.bufferColumn + c - k.x1, k.bufferRow + r - k.y1);
      for (auto s : k.shadows)
        if (In(c, r, s[0], s[1], s[2], s[3])) return Shaded(BackCell(c, r));
      return BackCell(c, r);
    });
  }
}

TEST_F(CompositorTest, AWindowBeyondTheScreenIsSkipped) {
  for (auto [x, y] : {std::pair{81, 5}, std::pair{5, 26}, std::pair{-40, 5}, std::pair{5, -30}}) {
    WindowRec w = MakeWindow(x, y, 10, 5, 0x50);
    WindowListHead = &w;
    ComposeScreen();
    ExpectScreen([](int c, int r) { return BackCell(c, r); });
  }
}

TEST_F(CompositorTest, WindowsStackBottomToTopEachWithItsShadow) {
  WindowRec bottom = MakeWindow(5, 5, 20, 10, 0x10);
  WindowRec top = MakeWindow(15, 8, 20, 5, 0x60);
  bottom.Next = &top;
  WindowListHead = &bottom;
  ComposeScreen();
  ExpectScreen([](int c, int r) {
    if (In(c, r, 15, 8, 34, 12)) return OwnCell(0x60, c - 14, r - 7);
    // The top window's shadow falls on the bottom window's cells and on the
    // background alike.
    bool topShadow = In(c, r, 35, 9, 36, 13) || In(c, r, 17, 13, 34, 13);
    if (In(c, r, 5, 5, 24, 14))
      return topShadow ? Shaded(OwnCell(0x10, c - 4, r - 4)) : OwnCell(0x10, c - 4, r - 4);
    if (topShadow || In(c, r, 25, 6, 26, 15) || In(c, r, 7, 15, 24, 15))
      return Shaded(BackCell(c, r));
    return BackCell(c, r);
  });
}

TEST_F(CompositorTest, TheShadowModeMovesTheStripsOrTurnsThemOff) {
  WindowRec w = MakeWindow(30, 10, 10, 4, 0x40);
  WindowListHead = &w;
  auto window = [](int c, int r) { return In(c, r, 30, 10, 39, 13); };

  ShadowMode = 0;  // left and above
  ShadowAttr = 0x08;
  ComposeScreen();
  ExpectScreen([&](int c, int r) {
    if (window(c, r)) return OwnCell(0x40, c - 29, r - 9);
    if (In(c, r, 28, 9, 29, 12) || In(c, r, 28, 9, 37, 9)) return Shaded(BackCell(c, r), 0x08);
    return BackCell(c, r);
  });

  ShadowMode = 1;  // right and above
  ComposeScreen();
  ExpectScreen([&](int c, int r) {
    if (window(c, r)) return OwnCell(0x40, c - 29, r - 9);
    if (In(c, r, 40, 9, 41, 12) || In(c, r, 32, 9, 41, 9)) return Shaded(BackCell(c, r), 0x08);
    return BackCell(c, r);
  });

  ShadowMode = 7;  // no shadow
  ComposeScreen();
  ExpectScreen([&](int c, int r) {
    return window(c, r) ? OwnCell(0x40, c - 29, r - 9) : BackCell(c, r);
  });
}

TEST_F(CompositorTest, ReservedRowsAlwaysShowTheBackground) {
  WindowRec w = MakeWindow(1, 1, 80, 25, 0x20);
  WindowListHead = &w;
  ReservedTop = 1;
  ReservedBottom = 2;
  ComposeScreen();
  ExpectScreen([](int c, int r) {
    if (r == 1 || r >= 24) return BackCell(c, r);
    return OwnCell(0x20, c, r);
  });
  RefreshScreen();
  EXPECT_EQ(headless::CellAt(40, 25), BackCell(40, 25));
}

TEST_F(CompositorTest, ComposeReadsTheBackgroundAsItIsNow) {
  WindowRec w = MakeWindow(1, 1, 5, 2, 0x20);
  WindowListHead = &w;
  SelectBackground();
  WriteAt(30, 20, 0x1F, "behind");
  SelectScreen();
  ComposeScreen();
  EXPECT_EQ(headless::RowText(20, 30, 35), "behind");
  EXPECT_EQ(headless::AttrAt(30, 20), 0x1F);
}

TEST_F(CompositorTest, RefreshLaysOnlyTheTopWindowOverTheLastComposition) {
  WindowRec bottom = MakeWindow(5, 5, 20, 10, 0x10);
  WindowRec top = MakeWindow(40, 5, 20, 10, 0x60);
  bottom.Next = &top;
  WindowListHead = &bottom;
  // Nothing composed yet: a refresh composes everything.
  RefreshScreen();
  EXPECT_TRUE(Composed);
  EXPECT_EQ(headless::CellAt(5, 5), OwnCell(0x10, 1, 1));
  EXPECT_EQ(headless::CellAt(40, 5), OwnCell(0x60, 1, 1));

  bottom.Buffer[0] = 0x4F00 | 'B';
  top.Buffer[0] = 0x4F00 | 'T';
  RefreshScreen();
  EXPECT_EQ(headless::CellAt(5, 5), OwnCell(0x10, 1, 1));
  EXPECT_EQ(headless::CellAt(40, 5), 0x4F00 | 'T');
  ComposeScreen();
  EXPECT_EQ(headless::CellAt(5, 5), 0x4F00 | 'B');
  EXPECT_EQ(headless::CellAt(40, 5), 0x4F00 | 'T');
}

TEST_F(CompositorTest, WithoutWindowsNothingIsDrawn) {
  ScreenSlots[7]->Buffer[0] = 0x1F00 | '!';
  ComposeScreen();
  RefreshScreen();
  EXPECT_FALSE(Composed);
  EXPECT_EQ(headless::CellAt(1, 1), BackCell(1, 1));
  Composed = true;
  RefreshScreen();
  EXPECT_EQ(headless::CellAt(1, 1), BackCell(1, 1));
}

TEST_F(CompositorTest, AShownPointerIsShownAgainAfterComposing) {
  WindowRec w = MakeWindow(10, 5, 20, 6, 0x40);
  WindowListHead = &w;
  ShowMouse(true);
  ComposeScreen();
  RefreshScreen();
  EXPECT_TRUE(MouseShown);
  EXPECT_TRUE(platform::MousePointerShown());
}

TEST_F(CompositorTest, AWindowWhoseBufferIsShortShowsOnlyTheRowsItHolds) {
  WindowRec w = MakeWindow(10, 5, 20, 6, 0x40);
  w.Buffer.resize(20 * 2 + 5);
  WindowListHead = &w;
  ComposeScreen();
  EXPECT_EQ(headless::CellAt(29, 6), OwnCell(0x40, 20, 2));
  EXPECT_EQ(headless::CellAt(10, 7), BackCell(10, 7));
}

}  // namespace

/*
 * Checks saving, restoring and redirecting the 80 x 25 text screen through numbered slots, and the
 * cell copies beneath that. Slot 0 is the physical screen; other slots own their cells, and Target
 * says which buffer, viewport and slot writes go to. Tests usually paint a pattern, snapshot page
 * 0, act, and compare the whole page. Because Target and BackgroundBuffer may point into a slot's
 * cells, freeing or resizing a slot has to redirect them as well. The fixture starts the screen
 * before the virtual screens and the keyboard.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/headless.h"
#include "tests/toolkit/screen/screen_fixture.h"
#include "toolkit/screen/keyboard.h"
#include "toolkit/screen/mouse.h"
#include "toolkit/screen/support.h"
#include "toolkit/screen/virtual_screens.h"
#include "toolkit/screen/writer.h"

namespace {

using platform::Cell;
using namespace toolkit;

// Every cell different: character from the column, attribute from the row.
Cell PatternCell(int column, int row) {
  // Column 1, row 1 gives 0x1121. The largest column makes 0x20 + 80 = 0x70, so the character
  // never carries into the attribute byte and a cell that is shifted by a row or a column shows up
  // in a comparison.
  return static_cast<Cell>(((row + 0x10) << 8) | (0x20 + column));
}

void PaintPattern() {
  // Cells are stored directly, past the writer, so the viewport, the pointer handling and the
  // selected target have no influence on the pattern.
  Cell* cells = platform::VideoMemory();
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column)
      cells[(row - 1) * 80 + column - 1] = PatternCell(column, row);
}

std::vector<Cell> Page0() {
  // Returns a copy, so a snapshot stays as it was while later writes change video memory.
  return std::vector<Cell>(platform::VideoMemory(), platform::VideoMemory() + platform::kScreenCells);
}

class VirtualScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen_test::StartScreen();
    InitVirtualScreens();
    InitKeyboard();
  }
};

TEST_F(VirtualScreenTest, RestoreBringsBackTheScreenTheCursorAndTheViewportOfTheSave) {
  PaintPattern();
  // The viewport goes first because the cursor position is relative to it: 5 + 12 - 1 = 16 and 3 +
  // 7 - 1 = 9.
  SetViewport(5, 3, 60, 20);
  SetCursorPos(12, 7);  // relative to the viewport: column 16, row 9
  NormalCursor();
  std::vector<Cell> before = Page0();
  SaveScreen(7);
  ASSERT_NE(ScreenSlots[7], nullptr);
  EXPECT_EQ(ScreenErrorCode, 0);

  // Changes cells, viewport, cursor position and cursor visibility in turn, so that each
  // expectation after the restore fails if its part was not brought back. The cleared area is the
  // full viewport, 56 columns by 18 rows.
  ClearArea(1, 1, 56, 18, 0x4E);
  SetViewport(1, 1, 80, 25);
  WriteAt(1, 1, 0x1F, "overwritten");
  SetCursorPos(70, 24);
  HideCursor();
  // The saved copy is a copy: the writes did not reach it.
  EXPECT_EQ(ScreenSlots[7]->Buffer[0], PatternCell(1, 1));
  // Without this check the comparison after the restore could pass even if nothing had been
  // overwritten.
  ASSERT_NE(Page0(), before);

  RestoreScreen(7);
  EXPECT_EQ(Page0(), before);
  EXPECT_EQ(headless::CursorColumn(), 16);
  EXPECT_EQ(headless::CursorRow(), 9);
  EXPECT_EQ(platform::CursorStartLine(), 13);
  EXPECT_EQ(platform::CursorEndLine(), 14);
  EXPECT_TRUE(headless::CursorVisible());
  EXPECT_EQ(ActiveScreen, 0);
  EXPECT_EQ(Target.TargetBuffer, platform::VideoMemory());
  EXPECT_EQ(Target.ViewX1, 5);
  EXPECT_EQ(Target.ViewY1, 3);
  EXPECT_EQ(Target.ViewX2, 60);
  EXPECT_EQ(Target.ViewY2, 20);
  // The viewport must return in the descriptor of slot 0 too, not just in Target, since selecting
  // a slot loads the viewport from its descriptor.
  EXPECT_EQ(ScreenSlots[0]->ViewX1, 5);
  EXPECT_EQ(ScreenSlots[0]->ViewY2, 20);
  // The slot stays until it is freed.
  EXPECT_NE(ScreenSlots[7], nullptr);
}

TEST_F(VirtualScreenTest, AHiddenCursorStaysHiddenAcrossSaveAndRestore) {
  HideCursor();
  SaveScreen(2);
  NormalCursor();
  RestoreScreen(2);
  EXPECT_FALSE(headless::CursorVisible());
}

// The shape comes back whole: the block cursor ends on line 16, which four
// bits cannot hold.
TEST_F(VirtualScreenTest, EveryCursorShapeComesBackAsItWasSaved) {
  const struct {
    const char* name;
    void (*set)();
    std::uint8_t start, end;
  } shapes[] = {
      {"block", [] { BlockCursor(); }, 0, 16},
      {"normal", [] { NormalCursor(); }, 13, 14},
      {"from line 2 to line 15", [] { SetCursorShape(2, 15); }, 2, 15},
  };
  for (const auto& shape : shapes) {
    SCOPED_TRACE(shape.name);
    shape.set();
    SaveScreen(2);
    // Hiding the cursor between save and restore means the restore has to bring back both the
    // lines and the visibility.
    HideCursor();
    RestoreScreen(2);
    EXPECT_EQ(platform::CursorStartLine(), shape.start);
    EXPECT_EQ(platform::CursorEndLine(), shape.end);
    EXPECT_TRUE(headless::CursorVisible());
  }
}

TEST_F(VirtualScreenTest, SavingShowsAShownPointerAgainAfterTheCopy) {
  // The pointer must be shown before the save, so that the test sees it return after the copy and
  // not merely stay off.
  ShowMouse(true);
  SaveScreen(7);
  EXPECT_TRUE(MouseShown);
  EXPECT_TRUE(platform::MousePointerShown());
  RestoreScreen(7);
  EXPECT_TRUE(platform::MousePointerShown());
}

TEST_F(VirtualScreenTest, ReallocatingASlotKeepsItOnlyForTheSameNumberOfCells) {
  // 80 * 25 and 25 * 80 are both 2000 cells, so the second allocation finds a slot that fits,
  // whereas 40 * 10 = 400 forces a new one. The slot is selected in between to make it the current
  // target, which the replacement must then give up.
  AllocVirtual(3, 80, 25);
  ASSERT_NE(ScreenSlots[3], nullptr);
  SelectVirtual(3);
  EXPECT_EQ(ActiveScreen, 3);
  WriteAt(1, 1, 0x1E, "kept");
  // Kept to compare addresses: the same pointer afterwards proves the cells were not reallocated
  // and refilled.
  const Cell* cells = ScreenSlots[3]->Buffer;
  EXPECT_EQ(cells[0], 0x1E00 | 'k');
  // Same product of columns and rows: the slot and its contents stay.
  AllocVirtual(3, 25, 80);
  EXPECT_EQ(ScreenSlots[3]->Buffer, cells);
  EXPECT_EQ(ScreenSlots[3]->Buffer[0], 0x1E00 | 'k');
  // Another size: the old cells go (and with them the target), a new blank
  // screen of that size comes.
  AllocVirtual(3, 40, 10);
  ASSERT_NE(ScreenSlots[3], nullptr);
  EXPECT_EQ(ScreenSlots[3]->Cols, 40);
  EXPECT_EQ(ScreenSlots[3]->Rows, 10);
  EXPECT_EQ(ScreenSlots[3]->Cells.size(), 400u);
  EXPECT_EQ(ScreenSlots[3]->Buffer[0], 0x0720);
  EXPECT_EQ(ActiveScreen, 0);
  EXPECT_EQ(Target.TargetBuffer, platform::VideoMemory());
}

TEST_F(VirtualScreenTest, AVirtualScreenTakesWritesAndKeepsItsOwnCursor) {
  AllocVirtual(1, 80, 25);
  SelectVirtual(1);
  std::vector<Cell> before = Page0();
  WriteAt(10, 2, 0x2F, "hidden");
  SetCursorPos(30, 12);
  EXPECT_EQ(Page0(), before);
  // Row 2, column 10 is one full row of 80 plus 9, counted from 0.
  EXPECT_EQ(ScreenSlots[1]->Buffer[80 + 9], 0x2F00 | 'h');
  EXPECT_EQ(ScreenSlots[1]->CursorX, 30);
  // Moving the cursor of a virtual screen is recorded in its descriptor only; the hardware cursor
  // stays at column 1.
  EXPECT_EQ(headless::CursorColumn(), 1);
  // An empty slot or one beyond the table is not selected.
  SelectVirtual(4);
  SelectVirtual(9);
  EXPECT_EQ(ActiveScreen, 1);
}

struct HeapCase {
  const char* name;
  std::int32_t reserve;
  std::uint32_t largest;
  std::uint16_t error;
};

TEST_F(VirtualScreenTest, AShortHeapLeavesTheSlotEmptyWithTheErrorOfWhatDidNotFit) {
  // The rows pin down both limits after the reserve is taken off. With 15 bytes free the
  // descriptor is refused and with 16 it passes; the whole save fails at 4014 and succeeds at
  // 4015. The 4000 are 80 * 25 cells of two bytes.
  for (HeapCase c : {
           HeapCase{"below the reserve", 10000, 5000, 1001},
           HeapCase{"no room for the descriptor", 10000, 10000 + 15, 1001},
           HeapCase{"descriptor only", 10000, 10000 + 16, 1002},
           HeapCase{"one byte short of the cells", 10000, 10000 + 15 + 3999, 1002},
           HeapCase{"just enough", 10000, 10000 + 15 + 4000, 0},
           HeapCase{"no reserve", 0, 15 + 4000, 0},
       }) {
    SCOPED_TRACE(c.name);
    // Each row needs a fresh start, because a successful row leaves slot 7 filled and the heap
    // settings changed. The short heap is set only after start-up, which checks the heap too and
    // would record error 1001 itself.
    screen_test::StartScreen();
    InitVirtualScreens();
    InitKeyboard();
    PaintPattern();
    std::vector<Cell> before = Page0();
    HeapReserve = c.reserve;
    platform::OverrideHeapMeasures(c.largest, c.largest);
    SaveScreen(7);
    EXPECT_EQ(ScreenErrorCode, c.error);
    EXPECT_EQ(ScreenSlots[7] != nullptr, c.error == 0);
    EXPECT_EQ(Page0(), before);
    // Restoring the empty slot does nothing.
    WriteAt(1, 1, 0x07, "x");
    std::vector<Cell> after = Page0();
    RestoreScreen(7);
    // Only a save that succeeded can undo the "x" just written; after a failed one the restore
    // must leave it in place.
    if (c.error != 0) EXPECT_EQ(Page0(), after);
    else EXPECT_EQ(Page0(), before);
  }
}

TEST_F(VirtualScreenTest, RestoreIgnoresSlotZeroSlotsBeyondEightAndEmptySlots) {
  PaintPattern();
  SaveScreen(9);
  EXPECT_EQ(ScreenSlots[8], nullptr);
  // A virtual screen is made active first, because a restore that wrongly went ahead would switch
  // back to the physical screen and show in ActiveScreen.
  AllocVirtual(2, 80, 25);
  SelectVirtual(2);
  std::vector<Cell> before = Page0();
  RestoreScreen(0);
  RestoreScreen(9);
  RestoreScreen(5);
  EXPECT_EQ(Page0(), before);
  EXPECT_EQ(ActiveScreen, 2);
}

TEST_F(VirtualScreenTest, FreeingASlotLetsNothingWriteIntoItsCellsAgain) {
  SaveScreen(7);
  // Both BackgroundBuffer and the write target now point into the cells slot 7 owns. FreeVirtual
  // has to clear the one and move the other to the physical screen, or the next write would go to
  // released memory.
  BackgroundBuffer = ScreenSlots[7]->Buffer;
  SelectBackground();
  FreeVirtual(7);
  EXPECT_EQ(ScreenSlots[7], nullptr);
  EXPECT_EQ(BackgroundBuffer, nullptr);
  EXPECT_EQ(Target.TargetBuffer, platform::VideoMemory());
  EXPECT_TRUE(Target.TargetIsPhysical);

  // The same rule reached the other way: here the freed slot is itself the active screen.
  AllocVirtual(4, 80, 25);
  SelectVirtual(4);
  FreeVirtual(4);
  EXPECT_EQ(ActiveScreen, 0);
  EXPECT_EQ(Target.TargetBuffer, platform::VideoMemory());

  // The physical screen's slot stays; slots beyond the table are ignored.
  FreeVirtual(0);
  FreeVirtual(9);
  ASSERT_NE(ScreenSlots[0], nullptr);
  WriteAt(1, 1, 0x1F, "still");
  EXPECT_EQ(headless::RowText(1, 1, 5), "still");
}

TEST_F(VirtualScreenTest, TheBackgroundTargetTakesWritesInsteadOfTheScreen) {
  PaintPattern();
  SaveScreen(7);
  // The background borrows the cells of slot 7 and does not own them, so the slot must outlive its
  // use. Any buffer used here must hold a full 80 x 25 screen.
  BackgroundBuffer = ScreenSlots[7]->Buffer;
  std::vector<Cell> before = Page0();
  // A small viewport is set beforehand to show that SelectBackground replaces it with the full 80
  // x 25 one.
  SetViewport(10, 10, 20, 20);
  SelectBackground();
  EXPECT_TRUE(Target.TargetIsScreen);
  EXPECT_FALSE(Target.TargetIsPhysical);
  EXPECT_EQ(Target.TargetSlot, nullptr);
  EXPECT_EQ(Target.TargetWindow, nullptr);
  EXPECT_EQ(Target.TargetCols, 80);
  EXPECT_EQ(Target.TargetRows, 25);
  // The viewport is the whole background, still in force.
  EXPECT_TRUE(Target.ViewportOn);
  EXPECT_EQ(Target.ViewX1, 1);
  EXPECT_EQ(Target.ViewY2, 25);
  WriteAt(75, 25, 0x4F, "under");
  EXPECT_EQ(Page0(), before);
  // Row 25, column 75 is index 24 * 80 + 74; the five letters end at column 79, so none is cut
  // off.
  EXPECT_EQ(BackgroundBuffer[24 * 80 + 74], 0x4F00 | 'u');
  EXPECT_EQ(BackgroundBuffer[24 * 80 + 78], 0x4F00 | 'r');
}

TEST_F(VirtualScreenTest, SelectingNoBackgroundChangesNothing) {
  // A viewport starting at column 2 tells an untouched target from a reselected one, whose left
  // edge would be 1.
  SetViewport(2, 2, 30, 10);
  WriteTarget before = Target;
  SelectBackground();
  EXPECT_EQ(Target.TargetBuffer, before.TargetBuffer);
  EXPECT_EQ(Target.ViewX1, 2);
  EXPECT_TRUE(Target.TargetIsPhysical);
}

TEST_F(VirtualScreenTest, SaveRectAndRestoreRectUseAbsoluteCellsOfTheTargetUnderThePointer) {
  PaintPattern();
  std::vector<Cell> before = Page0();
  SetViewport(10, 5, 70, 20);
  ShowMouse(true);
  // Puts the pointer at column 3, row 2, inside the rectangle to be saved. The assertion below
  // confirms this precondition, without which the copy would not have to deal with the pointer at
  // all.
  headless::Mouse(0, 3, 2);
  std::uint8_t mx = 0, my = 0;
  MousePos(mx, my);
  ASSERT_TRUE(MouseInArea(2, 1, 4, 2));

  // The vector starts with three stale cells to show that SaveRect replaces the contents and sizes
  // it to 3 * 2 = 6, row by row.
  std::vector<Cell> saved{1, 2, 3};
  SaveRect(2, 1, 4, 2, saved);
  ASSERT_EQ(saved.size(), 6u);
  EXPECT_EQ(saved, (std::vector<Cell>{PatternCell(2, 1), PatternCell(3, 1), PatternCell(4, 1),
                                      PatternCell(2, 2), PatternCell(3, 2), PatternCell(4, 2)}));
  EXPECT_TRUE(platform::MousePointerShown());

  // FillArea works relative to the viewport, so that is suspended to reach the absolute corner. It
  // is in force again for RestoreRect, which must land on the same absolute cells regardless.
  ViewportOff(true);
  FillArea(1, 1, 10, 3, 0x70, '#');
  ViewportOff(false);
  RestoreRect(2, 1, 4, 2, saved);
  // A buffer shorter than its rectangle puts back only the cells it holds.
  ViewportOff(true);
  // Ten cells are exactly the first row of this 10-wide rectangle. Row 1 returns to the pattern,
  // while column 1 of row 2 keeps its '#'; (4, 2) is right only because of the earlier restore.
  RestoreRect(1, 1, 10, 3, std::vector<Cell>(before.begin(), before.begin() + 10));
  EXPECT_EQ(headless::CellAt(2, 1), PatternCell(2, 1));
  EXPECT_EQ(headless::CellAt(4, 2), PatternCell(4, 2));
  EXPECT_EQ(headless::CellAt(1, 2), 0x7000 | '#');
  EXPECT_TRUE(MouseShown);
  EXPECT_TRUE(platform::MousePointerShown());
}

TEST_F(VirtualScreenTest, SaveRectFollowedByRestoreRectLeavesTheTargetUnchanged) {
  PaintPattern();
  std::vector<Cell> before = Page0();
  ShowMouse(true);
  std::vector<Cell> saved;
  SaveRect(30, 10, 50, 15, saved);
  RestoreRect(30, 10, 50, 15, saved);
  EXPECT_EQ(Page0(), before);
}

TEST(CellCopies, CopyRectMovesARectangleBetweenBuffersOfDifferentWidths) {
  // A 6 x 4 source with cells numbered row * 10 + column.
  std::vector<Cell> source(24);
  for (int row = 1; row <= 4; ++row)
    for (int column = 1; column <= 6; ++column)
      source[(row - 1) * 6 + column - 1] = static_cast<Cell>(row * 10 + column);
  std::vector<Cell> dest(3 * 5, 0);
  // Takes columns 2-3 of rows 2-4 from the 6-wide source and puts them at column 2, row 1 of the
  // 3-wide destination. Each buffer steps by its own width, so 32 lands at index 4, below 22 at
  // index 1.
  CopyRect(2, 2, 3, 4, 6, source, 2, 1, 3, dest);
  EXPECT_EQ(dest, (std::vector<Cell>{0, 22, 23, 0, 32, 33, 0, 42, 43, 0, 0, 0, 0, 0, 0}));

  std::vector<Cell> out(6, 0);
  // The output has no width of its own: rows are packed one after the other, three cells each.
  CopyRectOut(4, 3, 6, 4, 6, source, out);
  EXPECT_EQ(out, (std::vector<Cell>{34, 35, 36, 44, 45, 46}));
}

TEST(CellCopies, CellsBeyondEitherBufferAreSkippedNotOverrun) {
  std::vector<Cell> source(4, 7);  // 2 x 2
  std::vector<Cell> dest(4, 0);    // 2 x 2
  // The rectangle runs two rows past the source; the destination place one
  // row and column in lets only one cell land.
  CopyRect(1, 1, 2, 4, 2, source, 2, 2, 2, dest);
  EXPECT_EQ(dest, (std::vector<Cell>{0, 0, 0, 7}));
  std::vector<Cell> small(3, 0);
  CopyRectOut(1, 1, 2, 2, 2, source, small);
  EXPECT_EQ(small, (std::vector<Cell>{7, 7, 7}));

  std::vector<Cell> words(5, 0);
  FillWords(words, 3, 0x1720);
  EXPECT_EQ(words, (std::vector<Cell>{0x1720, 0x1720, 0x1720, 0, 0}));
  // The count is limited to the size of the buffer, so 500 fills just the five cells.
  FillWords(words, 500, 0x0141);
  EXPECT_EQ(words, std::vector<Cell>(5, 0x0141));
}

}  // namespace

/*
 * Checks the text writer: positioning, centring, clipping, line ends, hot-key runs, fills and
 * reading cells back, then slot selection and screen start-up. Writes pass through Target, whose
 * viewport shifts the coordinates and sets the edges, and land in video memory or in the buffer of
 * the selected slot. The fixture starts the screen and paints it with dots in attribute 0x07, so
 * cells a write should not have touched are recognisable. The start-up tests do without the
 * fixture because they look at the state left by initialisation itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/backend.h"
#include "screen_fixture.h"

namespace {

using namespace toolkit;
using headless::AttrAt;
using headless::CharAt;
using headless::RowText;
using screen_test::PaintScreen;
using screen_test::RowAttrs;

class Writer : public ::testing::Test {
 protected:
  void SetUp() override {
    screen_test::StartScreen();
    PaintScreen('.', 0x07);
  }
};

TEST_F(Writer, WritesCharacterAndAttributeAtAPosition) {
  WriteAt(3, 2, 0x1E, "Hi!");
  EXPECT_EQ(RowText(2, 1, 7), "..Hi!..");
  EXPECT_EQ(RowAttrs(2, 2, 6), std::string("\x07\x1E\x1E\x1E\x07"));
}

TEST_F(Writer, CentresHorizontallyAndVertically) {
  // Column 0 asks for horizontal centring and row 0 for vertical centring, which is why real
  // positions start at 1.
  WriteAt(0, 3, 0x1F, "abcde");
  EXPECT_EQ(RowText(3, 37, 43), ".abcde.");  // (80 - 5) div 2 + 1 = 38

  WriteAt(5, 0, 0x1F, "mid");
  EXPECT_EQ(RowText(12, 5, 7), "mid");  // 25 div 2

  WriteCentred(4, 0x1F, std::string(80, 'w'));
  EXPECT_EQ(RowText(4), std::string(80, 'w'));
  WriteCentred(5, 0x1F, std::string(90, 'x'));  // too wide: column 1, cut at the edge
  EXPECT_EQ(RowText(5), std::string(80, 'x'));

  // Inside a viewport the centre is the viewport's.
  SetViewport(11, 6, 30, 8);
  // (20 - 5) div 2 + 1 is column 8 of the viewport, and 11 + 8 - 1 makes that screen column 18.
  WriteAt(0, 1, 0x1F, "abcde");
  EXPECT_EQ(RowText(6, 17, 23), ".abcde.");  // column 8 of a 20-wide viewport
  WriteAt(1, 0, 0x1F, "m");
  EXPECT_EQ(CharAt(11, 6), 'm');  // 3 rows: row 1
}

TEST_F(Writer, DropsWhatPassesTheRightEdge) {
  WriteAt(78, 1, 0x1F, "abcde");
  EXPECT_EQ(RowText(1, 77, 80), ".abc");
  EXPECT_EQ(RowText(2, 1, 3), "...");

  // In a viewport the edge is the viewport's.
  SetViewport(10, 10, 14, 12);
  // Viewport column 3 is screen column 12, so only columns 12, 13 and 14 are left for the text.
  WriteAt(3, 1, 0x1F, "abcdef");
  EXPECT_EQ(RowText(10, 9, 15), "...abc.");
}

TEST_F(Writer, WritesNothingOutsideTheArea) {
  std::string before = headless::ScreenText();
  WriteAt(81, 1, 0x1F, "x");
  WriteAt(1, 26, 0x1F, "x");
  WriteAt(5, 5, 0x1F, "");
  SetViewport(10, 10, 14, 12);
  // The viewport is 5 wide and 3 high, so column 6 and row 4 are the first positions outside it
  // although the screen has cells there.
  WriteAt(6, 1, 0x1F, "x");
  WriteAt(1, 4, 0x1F, "x");
  // A viewport that lies outside the target takes no writes.
  Target.ViewX2 = 90;
  WriteAt(1, 1, 0x1F, "x");
  EXPECT_EQ(headless::ScreenText(), before);
}

TEST_F(Writer, LineEndsBlankTheRestOfTheRowAndGoOnBelow) {
  WriteAt(1, 1, 0x1F, "ab\r\ncd");
  EXPECT_EQ(RowText(1), "ab" + std::string(78, ' '));
  EXPECT_EQ(RowAttrs(1, 1, 80), std::string(80, '\x1F'));
  EXPECT_EQ(RowText(2, 1, 3), "cd.");
  EXPECT_EQ(AttrAt(3, 2), 0x07);

  // LF CR is one line end too; CR CR is two.
  WriteAt(5, 4, 0x1F, "e\n\rf");
  EXPECT_EQ(RowText(5, 1, 2), "f.");
  // The first CR ends row 7 and the second ends an empty row 8, which is therefore blanked from
  // edge to edge before "h" goes to row 9.
  WriteAt(1, 7, 0x1F, "g\r\rh");
  EXPECT_EQ(RowText(8), std::string(80, ' '));
  EXPECT_EQ(RowText(9, 1, 2), "h.");

  // Within a viewport the line goes on at the viewport's left edge.
  SetViewport(20, 15, 25, 20);
  WriteAt(3, 1, 0x4F, "xy\nz");
  EXPECT_EQ(RowText(15, 19, 26), "...xy  .");
  EXPECT_EQ(RowText(16, 19, 21), ".z.");
}

TEST_F(Writer, ALineEndInTheBottomRowScrollsTheAreaOnlyWhenTextFollows) {
  SetViewport(5, 5, 8, 7);
  WriteAt(1, 1, 0x11, "AAAA");
  WriteAt(1, 2, 0x22, "BBBB");
  // The scroll is put off until a character needs the new row, so text ending in a line end can
  // fill the last row without losing the top one.
  WriteAt(1, 3, 0x33, "CC\r\n");  // trailing: no scroll
  EXPECT_EQ(RowText(5, 4, 9), ".AAAA.");
  EXPECT_EQ(RowText(7, 4, 9), ".CC  .");

  // The blank-out of row 3 comes before the scroll, so "CC" moves up with its padding. Rows 4 and
  // 8 of the screen lie just outside the viewport and show that only the area scrolled.
  WriteAt(1, 3, 0x33, "CC\r\nD");
  EXPECT_EQ(RowText(4, 4, 9), "......");  // above the area: untouched
  EXPECT_EQ(RowText(5, 4, 9), ".BBBB.");
  EXPECT_EQ(RowAttrs(5, 5, 8), std::string(4, '\x22'));
  EXPECT_EQ(RowText(6, 4, 9), ".CC  .");
  EXPECT_EQ(RowText(7, 4, 9), ".D   .");
  // The bottom row kept its attributes; the new character has the write's.
  EXPECT_EQ(RowAttrs(7, 5, 8), std::string("\x33\x33\x33\x33"));
  EXPECT_EQ(RowText(8, 4, 9), "......");
}

TEST_F(Writer, AttributeZeroWritesCharactersOnly) {
  WriteAt(1, 1, 0x4E, "colour");
  // Zero means "keep the attribute that is there", so black on black cannot be written this way.
  WriteAt(2, 1, 0, "XYZ");
  EXPECT_EQ(RowText(1, 1, 6), "cXYZur");
  EXPECT_EQ(RowAttrs(1, 1, 6), std::string(6, '\x4E'));

  WriteChars(1, 3, "ab\r\nc");  // line ends blank characters only
  EXPECT_EQ(RowText(3, 1, 4), "ab  ");
  EXPECT_EQ(AttrAt(4, 3), 0x07);
  EXPECT_EQ(RowText(4, 1, 2), "c.");

  WriteChars(0, 0, "z");  // no centring: taken as (1, 1)
  EXPECT_EQ(CharAt(1, 1), 'z');
}

TEST_F(Writer, WriteRight) {
  WriteRight(10, 1, 0x1F, "abc");
  EXPECT_EQ(RowText(1, 7, 11), ".abc.");
  // The column given is where the last character goes. Twelve characters ending at column 10 would
  // start at column -1, so the first two are dropped and the end of the text is kept.
  WriteRight(10, 2, 0x1F, "abcdefghijkl");
  EXPECT_EQ(RowText(2, 1, 11), "cdefghijkl.");
  WriteRight(0, 3, 0x1F, "abc");
  EXPECT_EQ(RowText(3, 1, 3), "...");
  WriteRight(80, 4, 0x1F, "end");
  EXPECT_EQ(RowText(4, 77, 80), ".end");
}

TEST_F(Writer, WriteHotAlternatesNormalAndHotRuns) {
  // The first attribute is for hot runs and the second for normal ones. Each '~' switches between
  // them and takes no column, so ten characters fill columns 10-17, with only the "O" at column 13
  // in 0x1E.
  WriteHot(10, 1, 0x1E, 0x1F, "   ~O~K   ");
  EXPECT_EQ(RowText(1, 9, 18), ".   OK   .");
  EXPECT_EQ(RowAttrs(1, 10, 17), std::string("\x1F\x1F\x1F\x1E\x1F\x1F\x1F\x1F"));
  EXPECT_EQ(AttrAt(18, 1), 0x07);

  WriteHot(1, 2, 0x1E, 0x1F, "~Y~es");
  EXPECT_EQ(RowText(2, 1, 4), "Yes.");
  EXPECT_EQ(RowAttrs(2, 1, 3), std::string("\x1E\x1F\x1F"));

  WriteHot(1, 3, 0x1E, 0x1F, "plain");
  EXPECT_EQ(RowAttrs(3, 1, 5), std::string(5, '\x1F'));

  // Centred by the length without markers: "Yes No" is 6 wide.
  WriteHotCentred(4, 0x1E, 0x1F, "~Y~es ~N~o");
  EXPECT_EQ(RowText(4, 37, 44), ".Yes No.");
  EXPECT_EQ(AttrAt(38, 4), 0x1E);
  EXPECT_EQ(AttrAt(42, 4), 0x1E);
  EXPECT_EQ(AttrAt(39, 4), 0x1F);
}

TEST_F(Writer, FillAndClearRectangles) {
  FillArea(3, 2, 6, 4, 0x2A, '#');
  for (int row = 2; row <= 4; ++row) {
    EXPECT_EQ(RowText(row, 2, 7), ".####.");
    EXPECT_EQ(RowAttrs(row, 3, 6), std::string(4, '\x2A'));
  }
  EXPECT_EQ(RowText(1, 2, 7), "......");
  EXPECT_EQ(RowText(5, 2, 7), "......");
  ClearArea(4, 3, 5, 3, 0x70);
  EXPECT_EQ(RowText(3, 2, 7), ".#  #.");
  EXPECT_EQ(AttrAt(4, 3), 0x70);
  // Attribute 0 has the same meaning for fills: (4, 3) keeps the 0x70 from ClearArea and changes
  // only its character.
  FillArea(3, 2, 6, 4, 0, '*');  // characters only
  EXPECT_EQ(AttrAt(4, 3), 0x70);
  EXPECT_EQ(CharAt(4, 3), '*');
  FillArea(6, 2, 3, 4, 0x1F, '!');  // reversed: nothing
  EXPECT_EQ(CharAt(3, 2), '*');
}

TEST_F(Writer, ReadCellFollowsTheViewport) {
  WriteAt(12, 7, 0x5C, "Q");
  std::uint8_t attr = 0, ch = 0;
  ReadCell(12, 7, attr, ch);
  EXPECT_EQ(ch, 'Q');
  EXPECT_EQ(attr, 0x5C);
  SetViewport(11, 6, 20, 10);
  // The same cell in viewport terms: 11 + 2 - 1 = 12 and 6 + 2 - 1 = 7.
  EXPECT_EQ(ReadAttr(2, 2), 0x5C);
  // Outside the target the arguments stay as they were.
  attr = 0x99;
  ch = 'k';
  ReadCell(200, 1, attr, ch);
  EXPECT_EQ(attr, 0x99);
  EXPECT_EQ(ch, 'k');
  // With the viewport suspended, coordinates are absolute again. ReadAttr has no argument to leave
  // unchanged, so it returns 0 for a position off the screen.
  ViewportOff(true);
  EXPECT_EQ(ReadAttr(12, 7), 0x5C);
  EXPECT_EQ(ReadAttr(81, 1), 0);
}

TEST_F(Writer, ThePointerIsConsultedOnlyForWritesOnThePhysicalScreen) {
  MousePresent = true;
  ShowMouse(true);
  // The pointer sits on column 5 of row 3, under the third letter of the text. The write must
  // reach that cell and the pointer must be showing again afterwards.
  headless::Mouse(0, 5, 3);
  WriteAt(3, 3, 0x1F, "under");
  EXPECT_EQ(RowText(3, 3, 7), "under");
  EXPECT_TRUE(MouseShown);
  EXPECT_TRUE(platform::MousePointerShown());
  std::uint8_t attr = 0, ch = 0;
  ReadCell(5, 3, attr, ch);
  EXPECT_EQ(ch, 'd');
  EXPECT_TRUE(platform::MousePointerShown());

  // A virtual screen is not under the pointer: the mouse is not asked.
  ScreenSlots[2] = std::make_unique<ScreenDescriptor>();
  ScreenDescriptor& v = *ScreenSlots[2];
  v.Cols = 80;
  v.Rows = 25;
  v.Cells.assign(80 * 25, 0x0720);
  // Buffer is taken only after the cells are assigned, because assigning can move the vector's
  // storage and leave an earlier pointer stale.
  v.Buffer = v.Cells.data();
  v.ViewX2 = 80;
  v.ViewY2 = 25;
  ASSERT_TRUE(SelectSlot(2));
  // Counting mouse reads shows that the pointer was not even consulted, which the resulting cells
  // alone could not tell.
  auto reads = platform::MouseReads();
  WriteAt(3, 3, 0x1F, "under");
  EXPECT_EQ(platform::MouseReads(), reads);
}

TEST_F(Writer, SelectingSlots) {
  EXPECT_TRUE(IsPhysicalScreen());
  EXPECT_FALSE(SelectSlot(4));  // empty
  EXPECT_FALSE(SelectSlot(9));
  EXPECT_EQ(ActiveScreen, 0);
  EXPECT_EQ(Target.TargetBuffer, platform::VideoMemory());

  ScreenSlots[4] = std::make_unique<ScreenDescriptor>();
  ScreenDescriptor& v = *ScreenSlots[4];
  v.Cols = 40;
  v.Rows = 10;
  v.Cells.assign(400, 0x0720);
  v.Buffer = v.Cells.data();
  // The slot starts with a viewport inset by one cell. Selecting it must load these bounds into
  // Target, so (1, 1) lands at column 2, row 2, which is index 1 * 40 + 1.
  v.ViewX1 = 2;
  v.ViewY1 = 2;
  v.ViewX2 = 39;
  v.ViewY2 = 9;
  v.ViewportOff = 0;
  ASSERT_TRUE(SelectSlot(4));
  EXPECT_FALSE(IsPhysicalScreen());
  EXPECT_FALSE(Target.TargetIsPhysical);
  EXPECT_TRUE(Target.ViewportOn);
  std::string before = headless::ScreenText();
  WriteAt(1, 1, 0x1F, "virtual");
  EXPECT_EQ(headless::ScreenText(), before);
  EXPECT_EQ(v.Cells[1 * 40 + 1], 0x1F00 | 'v');
  // Viewport column 38 is slot column 39, the last one inside. The "b" would fall on column 40,
  // which exists in the buffer but lies outside the viewport, so that cell stays blank.
  WriteAt(38, 1, 0x1F, "ab");  // the viewport ends at column 39 of the slot
  EXPECT_EQ(v.Cells[1 * 40 + 38], 0x1F00 | 'a');
  EXPECT_EQ(v.Cells[1 * 40 + 39], 0x0720);

  SelectScreen();
  EXPECT_TRUE(IsPhysicalScreen());
  EXPECT_TRUE(Target.TargetIsPhysical);
  EXPECT_EQ(Target.TargetSlot, ScreenSlots[0].get());
}

TEST(ScreenStartUp, SlotZeroIsThePhysicalScreen) {
  screen_test::StartScreen();
  ASSERT_TRUE(ScreenSlots[0]);
  for (int slot = 1; slot < kScreenSlotCount; ++slot) EXPECT_FALSE(ScreenSlots[slot]) << slot;
  const ScreenDescriptor& s = *ScreenSlots[0];
  EXPECT_EQ(s.Buffer, platform::VideoMemory());
  EXPECT_EQ(s.Cols, 80);
  EXPECT_EQ(s.Rows, 25);
  EXPECT_EQ(s.ViewX1, 1);
  EXPECT_EQ(s.ViewY2, 25);
  EXPECT_EQ(s.ViewX2, 80);
  EXPECT_EQ(s.ViewportOff, 0);
  EXPECT_EQ(ActiveScreen, 0);
  EXPECT_TRUE(Target.TargetIsScreen);
  EXPECT_EQ(ScreenErrorCode, 0);
}

TEST(ScreenStartUp, ShortHeapIsRecordedButTheScreenStillWorks) {
  // The steps are spelled out because the heap must be made short after the platform starts and
  // before InitScreen runs. Of 10010 bytes the 10000 reserve leaves 10, too little, yet the
  // physical screen still has to take writes.
  headless::Start();
  platform::OverrideHeapMeasures(10010, 10010);
  InitSupport();
  DetectVideo();
  SetColorScheme();
  InitScreen();
  EXPECT_EQ(ScreenErrorCode, 1001);
  WriteAt(1, 1, 0x1F, "ok");
  EXPECT_EQ(RowText(1, 1, 2), "ok");
}

TEST(ScreenStartUp, ErrorTexts) {
  EXPECT_EQ(ScreenErrorText(1001), "Insufficient memory to initialize program");
  EXPECT_EQ(ScreenErrorText(1002), "Virtual page allocation error");
  EXPECT_EQ(ScreenErrorText(0), "Internal Fast error");
  // 1003 has a text of its own in MiscErrorText but not here, so it falls back to the general one
  // like any unknown code.
  EXPECT_EQ(ScreenErrorText(1003), "Internal Fast error");
}

}  // namespace

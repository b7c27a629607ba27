/*
 * Changes a page of text cells, has the presenter turn the difference into terminal bytes, and
 * checks an emulated terminal against the page. Present both brings the emulator up to date and
 * returns the bytes, so a test can judge the picture and the cost of reaching it. Calling Update
 * directly only returns the bytes, which serves where nothing should be sent. The presenter
 * remembers what it last sent, so most tests settle a first picture before measuring a change.
 * Page and cursor positions count from 0, the emulator's columns and rows from 1.
 */
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <regex>
#include <string>

#include "presenter_rig.h"

namespace {

using namespace presenter_test;

// What is left of the bytes once the escape sequences are taken out.
std::string WithoutSequences(const std::string& bytes) {
  // Matches CSI sequences only: parameters, then intermediates such as the space in "\x1b[0 q",
  // then one final byte. An ESC of another kind stays in the text, where the check for raw control
  // bytes would catch it.
  static const std::regex kCsi("\x1b\\[[0-9;?]*[ -/]*[@-~]");
  return std::regex_replace(bytes, kCsi, "");
}

int Count(const std::string& text, const std::regex& pattern) {
  return static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), pattern), std::sregex_iterator()));
}

TEST(TerminalPresenter, RandomPartialUpdatesLeaveTheTerminalShowingPageZero) {
  Rig rig;
  // The fixed seed gives the same rounds on each run, so a failing round number can be reproduced.
  std::mt19937 random(437);
  auto byte = [&] { return static_cast<std::uint8_t>(random() & 0xFF); };
  for (Cell& c : rig.page) c = MakeCell(byte(), byte());
  rig.Present();
  rig.ExpectShown("first picture");
  for (int round = 0; round < 300; ++round) {
    int changes = static_cast<int>(random() % 60);
    for (int i = 0; i < changes; ++i) {
      int at = static_cast<int>(random() % kScreenCells);
      int run = 1 + static_cast<int>(random() % 12);
      // Runs go by page index, so they may cross from one row into the next. The limit keeps them
      // on the page: a run of 12 from cell 1995 stops after cell 1999.
      for (int k = at; k < std::min(at + run, kScreenCells); ++k) rig.page[k] = MakeCell(byte(), byte());
    }
    rig.cursorVisible = random() % 3 != 0;
    rig.block = random() % 4 == 0;
    if (random() % 2 == 0) {
      rig.cursorColumn0 = static_cast<int>(random() % kScreenCols);
      rig.cursorRow0 = static_cast<int>(random() % kScreenRows);
    }
    rig.Present();
    rig.ExpectShown("round " + std::to_string(round));
    // A fatal failure inside ExpectShown leaves only that function, so the loop has to stop
    // itself.
    if (testing::Test::HasFatalFailure()) return;
  }
}

TEST(TerminalPresenter, NothingChangedWritesNothingAndOneCellWritesAFewBytes) {
  Rig rig;
  rig.cursorVisible = true;
  rig.Present();
  EXPECT_EQ(rig.presenter.Update(rig.MakeFrame()), "");

  rig.page[12 * kScreenCols + 40] = MakeCell('Z', 0x1E);
  std::string bytes = rig.Present();
  EXPECT_LT(bytes.size(), 60u) << bytes;
  // One cursor move to the cell, one back to the cursor.
  EXPECT_EQ(Count(bytes, std::regex("\x1b\\[[0-9;]*H")), 2);
  // Mode 2026 brackets a synchronised update. A change confined to the cursor's own row goes
  // without it, so the changed cell must lie in another row.
  EXPECT_NE(bytes.find("\x1b[?2026h"), std::string::npos);
  EXPECT_NE(bytes.find("\x1b[?2026l"), std::string::npos);
  // Hidden while the cell is written, shown again after.
  EXPECT_LT(bytes.find("\x1b[?25l"), bytes.find('Z'));
  EXPECT_GT(bytes.rfind("\x1b[?25h"), bytes.find('Z'));
  rig.ExpectShown("one cell");

  // Only the cursor moves: no cell is written.
  rig.cursorColumn0 = 5;
  bytes = rig.Present();
  // A cell written out would leave its glyph here once the sequences are gone.
  EXPECT_EQ(WithoutSequences(bytes), "");
  rig.ExpectShown("cursor moved");
}

TEST(TerminalPresenter, ARunOfChangedCellsIsOneMoveAndOneColourChange) {
  Rig rig;
  rig.Present();
  for (int col = 10; col < 30; ++col) rig.page[3 * kScreenCols + col] = MakeCell('#', 0x4F);
  std::string bytes = rig.Present();
  EXPECT_EQ(Count(bytes, std::regex("\x1b\\[[0-9;]*H")), 1) << bytes;
  EXPECT_EQ(Count(bytes, std::regex("\x1b\\[[0-9;]*m")), 1) << bytes;
  // Attribute 0x4F is foreground 15, bright white, SGR 97, on background 4, red, SGR 41. PC colour
  // numbers swap red and blue against the SGR order.
  EXPECT_NE(bytes.find("\x1b[97;41m"), std::string::npos) << bytes;
  // Back to the old colours except the foreground: only that is sent.
  for (int col = 10; col < 30; ++col) rig.page[3 * kScreenCols + col] = MakeCell('#', 0x47);
  bytes = rig.Present();
  // 0x47 keeps background 4 and changes the foreground to 7, so 41 is not repeated.
  EXPECT_NE(bytes.find("\x1b[37m"), std::string::npos) << bytes;
  rig.ExpectShown("runs");
}

TEST(TerminalPresenter, ControlBytesInCellsShowTheirGlyphsAndChangeNothingElse) {
  Rig rig;
  // Letters everywhere make side effects visible. As 80 % 26 is 2, each row starts two letters
  // after the one above, so even a scroll by one line would show.
  for (int i = 0; i < kScreenCells; ++i) rig.page[i] = MakeCell(static_cast<std::uint8_t>('a' + i % 26), 0x17);
  rig.cursorVisible = true;
  rig.cursorColumn0 = 70;
  rig.cursorRow0 = 20;
  rig.Present();
  std::vector<std::uint8_t> controls;
  for (int b = 0; b < 0x20; ++b) controls.push_back(static_cast<std::uint8_t>(b));
  controls.push_back(0x7F);
  controls.push_back(0xFF);
  int at = 0;
  for (std::uint8_t b : controls) {
    rig.page[at] = MakeCell(b, 0x1F);
    // The 34 bytes end at cell 33 * 37 = 1221, in row 15, clear of the cursor's row 20.
    at += 37;
    std::string bytes = rig.Present();
    std::string text = WithoutSequences(bytes);
    // Bytes of UTF-8 glyphs are 0x80 and up; as signed char they would be negative and fail this
    // check.
    for (unsigned char c : text) ASSERT_GE(c, 0x20) << "byte " << int(b) << " reached the terminal raw";
    rig.ExpectShown("byte " + std::to_string(b));
  }
  EXPECT_EQ(rig.term.CharAt(1, 1), static_cast<std::uint32_t>(' '));     // 0x00
  EXPECT_EQ(rig.term.CharAt(38, 1), 0x263Au);                             // 0x01
  // ESC is byte 27, put in cell 27 * 37 = 999: column 40, row 13 counted from 1. Its code page 437
  // glyph is the left arrow.
  EXPECT_EQ(rig.term.CharAt(1 + (27 * 37) % 80, 1 + 27 * 37 / 80), 0x2190u);  // ESC
}

TEST(TerminalPresenter, TerminalSizeChangesRepaintAndTooSmallShowsANotice) {
  Rig rig;
  std::mt19937 random(25);
  for (Cell& c : rig.page) c = MakeCell(static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()));
  rig.cursorVisible = true;
  rig.Present();

  // Larger: the picture at the top left, the rest blank.
  rig.term.Resize(100, 30);
  // The emulator and the presenter learn the size separately, and both must have it before the
  // next Present.
  rig.presenter.SetTerminalSize(100, 30);
  rig.Present();
  rig.ExpectShown("larger");  // the rest blank in the terminal's own colours

  // Smaller: only the notice, and page changes meanwhile write nothing.
  rig.term.Resize(60, 20);
  rig.presenter.SetTerminalSize(60, 20);
  rig.Present();
  EXPECT_NE(rig.term.RowText(1).find("at least 80 x 25"), std::string::npos) << rig.term.RowText(1);
  EXPECT_FALSE(rig.term.CursorVisible());
  // Changed while only the notice shows; the last comparison proves that the change was kept for
  // the repaint.
  rig.page[5] = MakeCell('Q', 0x02);
  EXPECT_EQ(rig.presenter.Update(rig.MakeFrame()), "");

  // Big enough again: the whole page as it is now.
  rig.term.Resize(80, 25);
  rig.presenter.SetTerminalSize(80, 25);
  rig.Present();
  rig.ExpectShown("back to 80 x 25");
}

TEST(TerminalPresenter, TheTooSmallNoticeIsWrappedToTheWidthAndReadsWhole) {
  const struct {
    int columns, rows;
  } sizes[] = {{79, 25}, {60, 20}, {40, 12}, {20, 10}, {20, 6}};
  // Even at 79 columns the notice, 89 characters long, needs a second line. At 20 x 6, filling
  // each line with whole words takes five lines, two of them exactly 20 wide.
  for (const auto& size : sizes) {
    const std::string want = "ROVADOD needs a terminal of at least 80 x 25; this one is " +
                             std::to_string(size.columns) + " x " + std::to_string(size.rows) +
                             ". Please make it larger.";
    SCOPED_TRACE(std::to_string(size.columns) + " x " + std::to_string(size.rows));
    Rig rig({}, size.columns, size.rows);
    rig.Present();
    // Line by line from the top, each within the width (the emulator's
    // rows are no wider), the words in order with nothing lost.
    std::string read;
    int lines = 0, last = 0;
    for (int row = 1; row <= size.rows; ++row) {
      std::string line = rig.term.RowText(row);
      // For a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole line is
      // erased.
      line.erase(line.find_last_not_of(' ') + 1);
      if (line.empty()) continue;
      read += (read.empty() ? "" : " ") + line;
      ++lines;
      last = row;
    }
    EXPECT_EQ(read, want);
    // Text on rows 1, 2 and 4 would give 3 lines but a last row of 4.
    EXPECT_EQ(last, lines) << "a gap between the lines";
    EXPECT_GT(lines, 1);
  }
}

TEST(TerminalPresenter, MonochromeAttributes) {
  Rig rig;
  rig.mono = true;
  // Bit 7 blinks, bit 3 is bold and foreground 1 underlines. 0x00 and 0x08 show nothing, so 0x08
  // is not expected to be bold either.
  const struct {
    std::uint8_t attr;
    bool reverse, bold, underline, blink, blank;
  } cases[] = {
      {0x07, false, false, false, false, false}, {0x0F, false, true, false, false, false},
      {0x70, true, false, false, false, false},  {0x7F, true, true, false, false, false},
      {0x01, false, false, true, false, false},  {0x09, false, true, true, false, false},
      {0x87, false, false, false, true, false},  {0x00, false, false, false, false, true},
      {0x08, false, false, false, false, true},  {0x17, true, false, false, false, false},
  };
  int col = 0;
  for (const auto& c : cases) rig.page[col++] = MakeCell('X', c.attr);
  rig.Present();
  col = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE("attribute " + std::to_string(c.attr));
    // The page still holds 'X' in a blank cell; the terminal must get a space instead.
    EXPECT_EQ(rig.term.CharAt(col, 1), c.blank ? static_cast<std::uint32_t>(' ') : 'X');
    EXPECT_EQ(rig.term.ReverseAt(col, 1), c.reverse);
    EXPECT_EQ(rig.term.BoldAt(col, 1), c.bold);
    EXPECT_EQ(rig.term.UnderlineAt(col, 1), c.underline);
    EXPECT_EQ(rig.term.BlinkAt(col, 1), c.blink);
    // Reverse has to be sent as an attribute, not as swapped colours, so even reversed cells keep
    // the terminal's defaults.
    EXPECT_TRUE(rig.term.DefaultColoursAt(col, 1));
    ++col;
  }
}

TEST(TerminalPresenter, WithoutUtf8FramesAndShadesAreAsciiStandIns) {
  PresenterOptions ascii;
  ascii.utf8 = false;
  Rig rig(ascii);
  // The spin field's arrows between their half-block ends read as a button.
  const std::uint8_t bytes[] = {0xDA, 0xC4, 0xBF, 0xB3, 0xC9, 0xCD, 0xBA, 0xB0, 0xB2, 0xDB, 0x1B, 0x82,
                                0xDE, 0x1F, 0x1E, 0xDD};
  // Each character answers the byte at the same index: 0x1B, the left arrow, becomes '<', and
  // 0x82, an accented e, becomes 'e'.
  const char* want = "+-+|+=|###<e[v^]";
  for (std::size_t i = 0; i < sizeof bytes; ++i) rig.page[i] = MakeCell(bytes[i], 0x07);
  std::string out = rig.Present();
  for (unsigned char c : out) ASSERT_LT(c, 0x80);
  // The double line stands as '-' like the single one.
  std::string row = rig.term.RowText(1, 1, static_cast<int>(sizeof bytes));
  EXPECT_EQ(row, std::string(want).replace(5, 1, "-"));
}

TEST(TerminalPresenter, CursorShapesAndLeavingPutTheCursorBack) {
  Rig rig;
  rig.cursorVisible = true;
  rig.Present();
  EXPECT_EQ(rig.term.CursorShape(), VTERM_PROP_CURSORSHAPE_UNDERLINE);
  EXPECT_TRUE(rig.term.CursorBlinks());
  rig.block = true;
  rig.Present();
  EXPECT_EQ(rig.term.CursorShape(), VTERM_PROP_CURSORSHAPE_BLOCK);
  rig.cursorVisible = false;
  rig.Present();
  EXPECT_FALSE(rig.term.CursorVisible());
  // Leave only returns its bytes, so they are fed to the emulator by hand.
  rig.term.Feed(rig.presenter.Leave());
  EXPECT_TRUE(rig.term.CursorVisible());
  // This second call must still carry the sequence that resets the cursor shape, so Leave may not
  // turn empty after its first use.
  EXPECT_NE(rig.presenter.Leave().find("\x1b[0 q"), std::string::npos);
  EXPECT_TRUE(platform::terminal::IsBlockCursor(0, 16));
  EXPECT_FALSE(platform::terminal::IsBlockCursor(13, 14));
}

}  // namespace

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <regex>
#include <string>

#include "emulator.h"
#include "platform/terminal/glyphs.h"
#include "platform/terminal/presenter.h"

namespace {

using platform::Cell;
using platform::kScreenCells;
using platform::kScreenCols;
using platform::kScreenRows;
using platform::terminal::Frame;
using platform::terminal::Presenter;
using platform::terminal::PresenterOptions;
using platform::terminal::UnicodeOfCp437;

Cell MakeCell(std::uint8_t ch, std::uint8_t attr) { return static_cast<Cell>((attr << 8) | ch); }

// The presenter, its terminal and the page it shows.
struct Rig {
  explicit Rig(PresenterOptions options = {}) : presenter(options) { page.fill(MakeCell(' ', 0x07)); }

  Frame MakeFrame() const {
    Frame f;
    f.cells = page.data();
    f.cursorColumn0 = cursorColumn0;
    f.cursorRow0 = cursorRow0;
    f.cursorVisible = cursorVisible;
    f.blockCursor = block;
    f.monochrome = mono;
    return f;
  }

  // Presents and feeds the bytes to the terminal; returns them.
  std::string Present() {
    std::string bytes = presenter.Update(MakeFrame());
    term.Feed(bytes);
    return bytes;
  }

  void ExpectTerminalShowsPage(const std::string& when) const {
    for (int row = 1; row <= kScreenRows; ++row) {
      for (int col = 1; col <= kScreenCols; ++col) {
        Cell cell = page[(row - 1) * kScreenCols + (col - 1)];
        auto ch = static_cast<std::uint8_t>(cell & 0xFF);
        auto attr = static_cast<std::uint8_t>(cell >> 8);
        ASSERT_EQ(term.CharAt(col, row), UnicodeOfCp437(ch))
            << when << ": character at " << col << "," << row << " (byte " << int(ch) << ")";
        // Of a blank only the background can be seen.
        bool blank = ch == ' ' || ch == 0;
        std::uint8_t seen = blank ? attr & 0x70 : attr;
        std::uint8_t shown = blank ? term.AttrAt(col, row) & 0x70 : term.AttrAt(col, row);
        ASSERT_EQ(shown, seen) << when << ": attribute at " << col << "," << row;
      }
    }
    ASSERT_EQ(term.CursorVisible(), cursorVisible) << when;
    if (cursorVisible) {
      ASSERT_EQ(term.CursorColumn(), cursorColumn0 + 1) << when;
      ASSERT_EQ(term.CursorRow(), cursorRow0 + 1) << when;
      ASSERT_EQ(term.CursorShape(), block ? VTERM_PROP_CURSORSHAPE_BLOCK : VTERM_PROP_CURSORSHAPE_UNDERLINE) << when;
    }
  }

  Presenter presenter;
  e2e::Emulator term;
  std::array<Cell, kScreenCells> page{};
  int cursorColumn0 = 0, cursorRow0 = 0;
  bool cursorVisible = false, block = false, mono = false;
};

// What is left of the bytes once the escape sequences are taken out.
std::string WithoutSequences(const std::string& bytes) {
  static const std::regex kCsi("\x1b\\[[0-9;?]*[ -/]*[@-~]");
  return std::regex_replace(bytes, kCsi, "");
}

int Count(const std::string& text, const std::regex& pattern) {
  return static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), pattern), std::sregex_iterator()));
}

TEST(TerminalPresenter, RandomPartialUpdatesLeaveTheTerminalShowingPageZero) {
  Rig rig;
  std::mt19937 random(437);
  auto byte = [&] { return static_cast<std::uint8_t>(random() & 0xFF); };
  for (Cell& c : rig.page) c = MakeCell(byte(), byte());
  rig.Present();
  rig.ExpectTerminalShowsPage("first picture");
  for (int round = 0; round < 300; ++round) {
    int changes = static_cast<int>(random() % 60);
    for (int i = 0; i < changes; ++i) {
      int at = static_cast<int>(random() % kScreenCells);
      int run = 1 + static_cast<int>(random() % 12);
      for (int k = at; k < std::min(at + run, kScreenCells); ++k) rig.page[k] = MakeCell(byte(), byte());
    }
    rig.cursorVisible = random() % 3 != 0;
    rig.block = random() % 4 == 0;
    if (random() % 2 == 0) {
      rig.cursorColumn0 = static_cast<int>(random() % kScreenCols);
      rig.cursorRow0 = static_cast<int>(random() % kScreenRows);
    }
    rig.Present();
    rig.ExpectTerminalShowsPage("round " + std::to_string(round));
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
  EXPECT_NE(bytes.find("\x1b[?2026h"), std::string::npos);
  EXPECT_NE(bytes.find("\x1b[?2026l"), std::string::npos);
  // Hidden while the cell is written, shown again after.
  EXPECT_LT(bytes.find("\x1b[?25l"), bytes.find('Z'));
  EXPECT_GT(bytes.rfind("\x1b[?25h"), bytes.find('Z'));
  rig.ExpectTerminalShowsPage("one cell");

  // Only the cursor moves: no cell is written.
  rig.cursorColumn0 = 5;
  bytes = rig.Present();
  EXPECT_EQ(WithoutSequences(bytes), "");
  rig.ExpectTerminalShowsPage("cursor moved");
}

TEST(TerminalPresenter, ARunOfChangedCellsIsOneMoveAndOneColourChange) {
  Rig rig;
  rig.Present();
  for (int col = 10; col < 30; ++col) rig.page[3 * kScreenCols + col] = MakeCell('#', 0x4F);
  std::string bytes = rig.Present();
  EXPECT_EQ(Count(bytes, std::regex("\x1b\\[[0-9;]*H")), 1) << bytes;
  EXPECT_EQ(Count(bytes, std::regex("\x1b\\[[0-9;]*m")), 1) << bytes;
  EXPECT_NE(bytes.find("\x1b[97;41m"), std::string::npos) << bytes;
  // Back to the old colours except the foreground: only that is sent.
  for (int col = 10; col < 30; ++col) rig.page[3 * kScreenCols + col] = MakeCell('#', 0x47);
  bytes = rig.Present();
  EXPECT_NE(bytes.find("\x1b[37m"), std::string::npos) << bytes;
  rig.ExpectTerminalShowsPage("runs");
}

TEST(TerminalPresenter, ControlBytesInCellsShowTheirGlyphsAndChangeNothingElse) {
  Rig rig;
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
    at += 37;
    std::string bytes = rig.Present();
    std::string text = WithoutSequences(bytes);
    for (unsigned char c : text) ASSERT_GE(c, 0x20) << "byte " << int(b) << " reached the terminal raw";
    rig.ExpectTerminalShowsPage("byte " + std::to_string(b));
  }
  EXPECT_EQ(rig.term.CharAt(1, 1), static_cast<std::uint32_t>(' '));     // 0x00
  EXPECT_EQ(rig.term.CharAt(38, 1), 0x263Au);                             // 0x01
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
  rig.presenter.SetTerminalSize(100, 30);
  rig.Present();
  rig.ExpectTerminalShowsPage("larger");
  for (int row = 1; row <= 30; ++row)
    for (int col = (row <= 25 ? 81 : 1); col <= 100; ++col) {
      ASSERT_EQ(rig.term.CharAt(col, row), static_cast<std::uint32_t>(' ')) << col << "," << row;
      ASSERT_TRUE(rig.term.DefaultColoursAt(col, row)) << col << "," << row;
    }

  // Smaller: only the notice, and page changes meanwhile write nothing.
  rig.term.Resize(60, 20);
  rig.presenter.SetTerminalSize(60, 20);
  rig.Present();
  EXPECT_NE(rig.term.RowText(1).find("at least 80 x 25"), std::string::npos) << rig.term.RowText(1);
  EXPECT_FALSE(rig.term.CursorVisible());
  rig.page[5] = MakeCell('Q', 0x02);
  EXPECT_EQ(rig.presenter.Update(rig.MakeFrame()), "");

  // Big enough again: the whole page as it is now.
  rig.term.Resize(80, 25);
  rig.presenter.SetTerminalSize(80, 25);
  rig.Present();
  rig.ExpectTerminalShowsPage("back to 80 x 25");
}

TEST(TerminalPresenter, MonochromeAttributes) {
  Rig rig;
  rig.mono = true;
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
    EXPECT_EQ(rig.term.CharAt(col, 1), c.blank ? static_cast<std::uint32_t>(' ') : 'X');
    EXPECT_EQ(rig.term.ReverseAt(col, 1), c.reverse);
    EXPECT_EQ(rig.term.BoldAt(col, 1), c.bold);
    EXPECT_EQ(rig.term.UnderlineAt(col, 1), c.underline);
    EXPECT_EQ(rig.term.BlinkAt(col, 1), c.blink);
    EXPECT_TRUE(rig.term.DefaultColoursAt(col, 1));
    ++col;
  }
}

TEST(TerminalPresenter, WithoutUtf8FramesAndShadesAreAsciiStandIns) {
  PresenterOptions ascii;
  ascii.utf8 = false;
  Rig rig(ascii);
  const std::uint8_t bytes[] = {0xDA, 0xC4, 0xBF, 0xB3, 0xC9, 0xCD, 0xBA, 0xB0, 0xB2, 0xDB, 0x1B, 0x82};
  const char* want = "+-+|+=|###<e";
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
  rig.term.Feed(rig.presenter.Leave());
  EXPECT_TRUE(rig.term.CursorVisible());
  EXPECT_NE(rig.presenter.Leave().find("\x1b[0 q"), std::string::npos);
  EXPECT_TRUE(platform::terminal::IsBlockCursor(0, 16));
  EXPECT_FALSE(platform::terminal::IsBlockCursor(13, 14));
}

}  // namespace

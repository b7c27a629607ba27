// The presenter's economies: blanks that only change colours nobody can see
// are not sent again, runs of blanks are erased instead of written, and
// short unchanged stretches are written over instead of moved around. The
// terminal must show page 0 exactly all the same, never paint outside the
// 80 x 25 picture, and never leave a cell of the picture in the terminal's
// own default colours, which need not be black.
#include <gtest/gtest.h>

#include <array>
#include <random>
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
using platform::terminal::UnicodeOfCp437;

Cell MakeCell(std::uint8_t ch, std::uint8_t attr) { return static_cast<Cell>((attr << 8) | ch); }

struct Screen {
  Screen(int columns, int rows) : term(columns, rows) {
    presenter.SetTerminalSize(columns, rows);
    page.fill(MakeCell(' ', 0x07));
  }

  std::string Present() {
    Frame f;
    f.cells = page.data();
    f.cursorColumn0 = cursorColumn0;
    f.cursorRow0 = cursorRow0;
    f.cursorVisible = cursorVisible;
    f.monochrome = mono;
    std::string bytes = presenter.Update(f);
    term.Feed(bytes);
    return bytes;
  }

  void ExpectShown(const std::string& when) const {
    for (int row = 1; row <= term.Rows(); ++row) {
      for (int col = 1; col <= term.Columns(); ++col) {
        if (col > kScreenCols || row > kScreenRows) {
          ASSERT_EQ(term.CharAt(col, row), static_cast<std::uint32_t>(' ')) << when << " at " << col << "," << row;
          ASSERT_TRUE(term.DefaultColoursAt(col, row)) << when << ": painted outside at " << col << "," << row;
          continue;
        }
        Cell cell = page[(row - 1) * kScreenCols + (col - 1)];
        auto ch = static_cast<std::uint8_t>(cell & 0xFF);
        auto attr = static_cast<std::uint8_t>(cell >> 8);
        // The monochrome screen shows black on black as nothing.
        bool unseen = mono && (attr & 0x70) == 0 && (attr & 0x07) == 0;
        ASSERT_EQ(term.CharAt(col, row), UnicodeOfCp437(unseen ? ' ' : ch))
            << when << ": character at " << col << "," << row;
        if (mono) continue;
        bool blank = ch == ' ' || ch == 0;
        ASSERT_EQ(blank ? term.AttrAt(col, row) & 0x70 : term.AttrAt(col, row), blank ? attr & 0x70 : attr)
            << when << ": colours at " << col << "," << row;
        ASSERT_FALSE(term.DefaultColoursAt(col, row)) << when << ": default colours at " << col << "," << row;
      }
    }
    if (cursorVisible) {
      ASSERT_EQ(term.CursorColumn(), cursorColumn0 + 1) << when;
      ASSERT_EQ(term.CursorRow(), cursorRow0 + 1) << when;
    }
  }

  Presenter presenter;
  e2e::Emulator term;
  std::array<Cell, kScreenCells> page{};
  int cursorColumn0 = 0, cursorRow0 = 0;
  bool cursorVisible = false;
  bool mono = false;
};

// Pages like the program's: mostly blanks in a few backgrounds, boxes,
// words, with the foreground and blink of blanks changing at random.
void Scribble(std::array<Cell, kScreenCells>& page, std::mt19937& random) {
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  int shapes = 1 + pick(6);
  for (int s = 0; s < shapes; ++s) {
    int row = pick(kScreenRows), col = pick(kScreenCols);
    int height = 1 + pick(kScreenRows - row), width = 1 + pick(kScreenCols - col);
    auto bg = static_cast<std::uint8_t>(pick(3) == 0 ? pick(8) : 0);
    bool text = pick(2) == 0;
    for (int r = row; r < row + height; ++r)
      for (int c = col; c < col + width; ++c) {
        auto attr = static_cast<std::uint8_t>((bg << 4) | pick(16) | (pick(8) == 0 ? 0x80 : 0));
        std::uint8_t ch = text && pick(3) != 0 ? static_cast<std::uint8_t>('A' + pick(26)) : (pick(4) == 0 ? 0 : ' ');
        page[r * kScreenCols + c] = MakeCell(ch, attr);
      }
  }
}

TEST(PresenterEconomies, BlankHeavyPagesAreShownExactlyInEveryTerminalSize) {
  const struct {
    int columns, rows;
    bool mono;
  } terminals[] = {{80, 25, false}, {100, 30, false}, {80, 40, false}, {132, 25, false}, {80, 25, true}, {90, 28, true}};
  for (const auto& t : terminals) {
    SCOPED_TRACE(std::to_string(t.columns) + " x " + std::to_string(t.rows) + (t.mono ? " mono" : ""));
    Screen screen(t.columns, t.rows);
    screen.mono = t.mono;
    std::mt19937 random(static_cast<unsigned>(t.columns * 100 + t.rows));
    for (int round = 0; round < 150; ++round) {
      Scribble(screen.page, random);
      screen.cursorVisible = random() % 2 == 0;
      screen.cursorColumn0 = static_cast<int>(random() % kScreenCols);
      screen.cursorRow0 = static_cast<int>(random() % kScreenRows);
      screen.Present();
      screen.ExpectShown("round " + std::to_string(round));
      if (testing::Test::HasFatalFailure()) return;
    }
  }
}

TEST(PresenterEconomies, BlanksThatOnlyChangeInvisibleColoursSendNothing) {
  Screen screen(80, 25);
  screen.Present();
  // Every blank now Yellow on Black, some blinking: it looks the same.
  for (int i = 0; i < kScreenCells; ++i) screen.page[i] = MakeCell(i % 7 ? ' ' : 0, i % 5 ? 0x0E : 0x8E);
  EXPECT_EQ(screen.Present(), "");
  // A background that changes is sent.
  screen.page[500] = MakeCell(' ', 0x10);
  EXPECT_NE(screen.Present(), "");
  screen.ExpectShown("one blue blank");
}

TEST(PresenterEconomies, ClearingTheLowerScreenIsOneEraseAndAFarMoveIsOne) {
  Screen screen(80, 25);
  for (int col = 2; col < 70; ++col) {
    screen.page[15 * kScreenCols + col] = MakeCell('x', 0x0A);
    screen.page[16 * kScreenCols + col] = MakeCell('y', 0x0A);
  }
  screen.Present();
  for (int i = 15 * kScreenCols; i < kScreenCells; ++i) screen.page[i] = MakeCell(' ', 0x0E);
  std::string bytes = screen.Present();
  EXPECT_LT(bytes.size(), 40u) << bytes;
  EXPECT_NE(bytes.find("\x1b[J"), std::string::npos) << bytes;
  screen.ExpectShown("lower screen cleared");

  // In a taller terminal the erase may not run past the picture.
  Screen tall(80, 30);
  tall.page = screen.page;
  for (int col = 2; col < 70; ++col) tall.page[24 * kScreenCols + col] = MakeCell('z', 0x0A);
  tall.Present();
  for (int col = 2; col < 70; ++col) tall.page[24 * kScreenCols + col] = MakeCell(' ', 0x07);
  bytes = tall.Present();
  EXPECT_EQ(bytes.find("\x1b[J"), std::string::npos) << bytes;
  tall.ExpectShown("bottom row cleared in a taller terminal");
}

TEST(PresenterEconomies, WordsWithSingleBlanksBetweenThemAreOneRun) {
  Screen screen(80, 25);
  screen.Present();
  const std::string text = "is display-only.  I don't see";
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] != ' ') screen.page[15 * kScreenCols + 10 + static_cast<int>(i)] = MakeCell(static_cast<std::uint8_t>(text[i]), 0x0A);
  std::string bytes = screen.Present();
  // One move to the start and one SGR: the blanks between the words are
  // written, not moved over.
  EXPECT_NE(bytes.find(text), std::string::npos) << bytes;
  screen.ExpectShown("words");
}

}  // namespace

// The presenter's economies: blanks that only change colours nobody can see
// are not sent again, runs of blanks are erased instead of written, and
// short unchanged stretches are written over instead of moved around. The
// terminal must show page 0 exactly all the same, never paint outside the
// 80 x 25 picture, and never leave a cell of the picture in the terminal's
// own default colours, which need not be black.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "presenter_rig.h"

namespace {

using namespace presenter_test;

TEST(PresenterEconomies, BlankHeavyPagesAreShownExactlyInEveryTerminalSize) {
  const struct {
    int columns, rows;
    bool mono;
  } terminals[] = {{80, 25, false}, {100, 30, false}, {80, 40, false}, {132, 25, false}, {80, 25, true}, {90, 28, true}};
  for (const auto& t : terminals) {
    SCOPED_TRACE(std::to_string(t.columns) + " x " + std::to_string(t.rows) + (t.mono ? " mono" : ""));
    Rig screen({}, t.columns, t.rows);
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
  Rig screen({}, 80, 25);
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
  Rig screen({}, 80, 25);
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
  Rig tall({}, 80, 30);
  tall.page = screen.page;
  for (int col = 2; col < 70; ++col) tall.page[24 * kScreenCols + col] = MakeCell('z', 0x0A);
  tall.Present();
  for (int col = 2; col < 70; ++col) tall.page[24 * kScreenCols + col] = MakeCell(' ', 0x07);
  bytes = tall.Present();
  EXPECT_EQ(bytes.find("\x1b[J"), std::string::npos) << bytes;
  tall.ExpectShown("bottom row cleared in a taller terminal");
}

TEST(PresenterEconomies, WordsWithSingleBlanksBetweenThemAreOneRun) {
  Rig screen({}, 80, 25);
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

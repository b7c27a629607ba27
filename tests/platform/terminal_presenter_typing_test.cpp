// Small updates: what typing into a field sends. A change within the row the
// cursor stays on goes without the synchronised-update bracket and without
// hiding the cursor, so a typed character costs its glyph; anything that
// reaches another row, moves the cursor to another row or changes its shape
// keeps both. The terminal must show page 0 exactly either way.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "presenter_rig.h"

namespace {

using namespace presenter_test;

constexpr int kFieldRow = 10, kFieldColumn = 30;
constexpr std::uint8_t kField = 0x1F, kDialog = 0x30;

bool Bracketed(const std::string& bytes) {
  return bytes.find("\x1b[?2026h") != std::string::npos || bytes.find("\x1b[?2026l") != std::string::npos;
}

bool HidesOrShowsTheCursor(const std::string& bytes) {
  return bytes.find("\x1b[?25l") != std::string::npos || bytes.find("\x1b[?25h") != std::string::npos;
}

// A prompt: a dialog's rows around a field holding "Gala" with the cursor
// after it, shown and settled, the pen left in the field's colours.
void Prompt(Rig& rig) {
  for (int row = 8; row <= 12; ++row)
    for (int col = 20; col < 60; ++col) rig.page[row * kScreenCols + col] = MakeCell(' ', kDialog);
  for (int col = kFieldColumn; col < kFieldColumn + 20; ++col) rig.page[kFieldRow * kScreenCols + col] = MakeCell(' ', kField);
  const std::string text = "Gala";
  for (std::size_t i = 0; i < text.size(); ++i)
    rig.page[kFieldRow * kScreenCols + kFieldColumn + static_cast<int>(i)] = MakeCell(static_cast<std::uint8_t>(text[i]), kField);
  rig.cursorVisible = true;
  rig.cursorRow0 = kFieldRow;
  rig.cursorColumn0 = kFieldColumn + static_cast<int>(text.size());
  rig.Present();
  // One character typed, so that the pen is the field's.
  rig.page[kFieldRow * kScreenCols + rig.cursorColumn0++] = MakeCell('h', kField);
  rig.Present();
}

Cell& FieldCell(Rig& rig, int offset) { return rig.page[kFieldRow * kScreenCols + kFieldColumn + offset]; }

TEST(PresenterTyping, AChangeWithinTheCursorsRowGoesWithoutBracketOrCursorHiding) {
  const struct Case {
    const char* what;
    std::function<void(Rig&)> change;
    bool bracketed;
    const char* exactly;  // the bytes, where they are known; null otherwise
  } cases[] = {
      {"a character typed at the end",
       [](Rig& r) {
         FieldCell(r, 5) = MakeCell('d', kField);
         r.cursorColumn0 = kFieldColumn + 6;
       },
       false, "d"},
      {"a character inserted: the rest moves right, the cursor back after the new one",
       [](Rig& r) {
         for (int i = 5; i >= 1; --i) FieldCell(r, i) = FieldCell(r, i - 1);
         FieldCell(r, 0) = MakeCell('S', kField);
         r.cursorColumn0 = kFieldColumn + 1;
       },
       false, nullptr},
      {"Backspace at the end: the cell blanked, the cursor one back",
       [](Rig& r) {
         FieldCell(r, 4) = MakeCell(' ', kField);
         r.cursorColumn0 = kFieldColumn + 4;
       },
       false, nullptr},
      {"a character in another colour",
       [](Rig& r) {
         FieldCell(r, 5) = MakeCell('!', 0x4E);
         r.cursorColumn0 = kFieldColumn + 6;
       },
       false, nullptr},
      {"the cursor alone moves along the row",
       [](Rig& r) { r.cursorColumn0 = kFieldColumn; },
       false, nullptr},
      {"a change in another row, the cursor where it was",
       [](Rig& r) { r.page[12 * kScreenCols + 25] = MakeCell('x', kDialog); },
       true, nullptr},
      {"a change in the cursor's row and in one above",
       [](Rig& r) {
         FieldCell(r, 5) = MakeCell('d', kField);
         r.page[9 * kScreenCols + 25] = MakeCell('x', kDialog);
         r.cursorColumn0 = kFieldColumn + 6;
       },
       true, nullptr},
      {"a change in the cursor's row, the cursor going to another row",
       [](Rig& r) {
         FieldCell(r, 5) = MakeCell('d', kField);
         r.cursorRow0 = kFieldRow + 1;
       },
       true, nullptr},
      {"a character typed in overtype mode: the cursor turns to a block",
       [](Rig& r) {
         FieldCell(r, 5) = MakeCell('d', kField);
         r.cursorColumn0 = kFieldColumn + 6;
         r.block = true;
       },
       true, nullptr},
      {"a character typed as the cursor is hidden",
       [](Rig& r) {
         FieldCell(r, 5) = MakeCell('d', kField);
         r.cursorVisible = false;
       },
       true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig;
    Prompt(rig);
    c.change(rig);
    std::string bytes = rig.Present();
    EXPECT_EQ(Bracketed(bytes), c.bracketed) << bytes;
    EXPECT_EQ(HidesOrShowsTheCursor(bytes), c.bracketed) << bytes;
    if (c.exactly != nullptr) {
      EXPECT_EQ(bytes, c.exactly);
    }
    rig.ExpectShown(c.what);
  }
}

TEST(PresenterTyping, AFieldFilledToTheLastColumnLeavesTheCursorOnIt) {
  // The last column leaves the terminal waiting to wrap, wherever it puts
  // the cursor meanwhile: the cursor is placed again, still without a
  // bracket.
  Rig rig;
  rig.cursorVisible = true;
  rig.cursorRow0 = 3;
  rig.cursorColumn0 = kScreenCols - 3;
  rig.Present();
  for (char ch : std::string("xyz")) {
    rig.page[3 * kScreenCols + rig.cursorColumn0] = MakeCell(static_cast<std::uint8_t>(ch), 0x07);
    rig.cursorColumn0 = std::min(rig.cursorColumn0 + 1, kScreenCols - 1);
    std::string bytes = rig.Present();
    EXPECT_FALSE(Bracketed(bytes)) << bytes;
    rig.ExpectShown(std::string("typed ") + ch);
  }
  // The last character overwritten in place: the cursor stays on it.
  rig.page[3 * kScreenCols + kScreenCols - 1] = MakeCell('Q', 0x07);
  rig.Present();
  rig.ExpectShown("the last cell again");
}

TEST(PresenterTyping, AStretchOfTypingKeepsTheTerminalShowingPageZero) {
  // Typing, inserting, deleting and moving along a field, with a redraw of
  // the dialog now and then: whichever way each update goes, the terminal
  // ends showing exactly the page.
  Rig rig;
  Prompt(rig);
  std::mt19937 random(86);
  for (int step = 0; step < 400; ++step) {
    int at = static_cast<int>(random() % 20);
    switch (random() % 6) {
      case 0:
      case 1:
        FieldCell(rig, at) = MakeCell(static_cast<std::uint8_t>('a' + random() % 26), kField);
        rig.cursorColumn0 = kFieldColumn + std::min(at + 1, 19);
        break;
      case 2:
        for (int i = 19; i > at; --i) FieldCell(rig, i) = FieldCell(rig, i - 1);
        FieldCell(rig, at) = MakeCell(static_cast<std::uint8_t>('A' + random() % 26), kField);
        rig.cursorColumn0 = kFieldColumn + std::min(at + 1, 19);
        break;
      case 3:
        for (int i = at; i < 19; ++i) FieldCell(rig, i) = FieldCell(rig, i + 1);
        FieldCell(rig, 19) = MakeCell(' ', kField);
        rig.cursorColumn0 = kFieldColumn + at;
        break;
      case 4:
        rig.cursorColumn0 = kFieldColumn + at;
        break;
      case 5:
        rig.page[(8 + random() % 5) * kScreenCols + 20 + static_cast<int>(random() % 40)] =
            MakeCell(static_cast<std::uint8_t>('0' + random() % 10), kDialog);
        break;
    }
    rig.Present();
    rig.ExpectShown("step " + std::to_string(step));
    if (testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace

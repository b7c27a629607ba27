/*
 * Draws the editor's main screen on a headless console and compares characters, attributes and
 * cursor with what is expected. Most tests load records through StartWith, which also selects the
 * current one, then call DrawEditorScreen and read the cells back. One test models the whole page
 * with ExpectedScreen, while the others probe single cells, rows or the strings built by FieldText
 * and RecordNumberText. Drawing carries its colour from one text to the next, so the expected
 * attributes of blanks depend on what was drawn before them.
 */
#include "editor/screen.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "editor/database.h"
#include "editor/state.h"
#include "platform/headless.h"
#include "platform/pc.h"
#include "tests/editor/editor_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using editor::PlayerRecord;

// Text attributes with the foreground in the low four bits; the high bits are zero, which means a
// black background.
constexpr std::uint8_t kGreen = 0x02, kLightGreen = 0x0A, kLightCyan = 0x0B, kLightRed = 0x0C,
                       kLightMagenta = 0x0D, kYellow = 0x0E, kWhite = 0x0F;

// A run of text in one attribute. Column and row count from one, as in the headless calls.
struct Segment {
  int column, row;
  std::string text;
  std::uint8_t attr;
};

// The whole page as expected: blanks in the attribute the screen was
// cleared with, then the segments.
class ExpectedScreen {
 public:
  explicit ExpectedScreen(std::uint8_t clearAttr) {
    chars_.fill(' ');
    attrs_.fill(clearAttr);
  }
  void Add(const Segment& s) {
    for (std::size_t i = 0; i < s.text.size(); ++i) {
      // Turns the one-based position into a zero-based cell index: column 18 of row 1 is cell 17.
      // Nothing clips at the right edge, so text that is too long would continue on the next row,
      // and a later segment overwrites an earlier one.
      int at = (s.row - 1) * platform::kScreenCols + s.column - 1 + static_cast<int>(i);
      chars_[at] = static_cast<std::uint8_t>(s.text[i]);
      attrs_[at] = s.attr;
    }
  }
  void Add(const std::vector<Segment>& segments) {
    for (const auto& s : segments) Add(s);
  }
  // A numbered label: "(n) " in LightMagenta with the digit in White, the
  // name in LightCyan, the colon in White.
  void Label(int column, int row, char digit, const std::string& name) {
    // The colon's place follows from the name's length, so padding in the name matters. At column
    // 3, the 13 characters of "Real Name    " fill columns 7 to 19, the colon lands on 20 and the
    // value can start at 22.
    Add({{column, row, "(", kLightMagenta},
         {column + 1, row, std::string(1, digit), kWhite},
         {column + 2, row, ") ", kLightMagenta},
         {column + 4, row, name, kLightCyan},
         {column + 4 + static_cast<int>(name.size()), row, ": ", kWhite}});
  }
  // A command: "(k)" in Green with the key in LightGreen, then the blank in
  // Green and the words in White.
  void Command(int column, int row, char key, const std::string& words) {
    Add({{column, row, "(", kGreen},
         {column + 1, row, std::string(1, key), kLightGreen},
         {column + 2, row, ") ", kGreen},
         {column + 4, row, words, kWhite}});
  }
  // Compares every cell; reports the first few that differ.
  void Check() const {
    int wrong = 0;
    for (int row = 1; row <= platform::kScreenRows; ++row) {
      for (int col = 1; col <= platform::kScreenCols; ++col) {
        int at = (row - 1) * platform::kScreenCols + col - 1;
        // A blank in the wrong colour counts as a difference too, which is how leftover colours
        // are caught.
        if (headless::CharAt(col, row) == chars_[at] && headless::AttrAt(col, row) == attrs_[at])
          continue;
        // Only the first eight differences are printed, but the count goes on, so the final
        // expectation gives the full total.
        if (++wrong <= 8)
          ADD_FAILURE() << "column " << col << ", row " << row << ": expected '"
                        << static_cast<char>(chars_[at]) << "' attr " << int(attrs_[at]) << ", got '"
                        << static_cast<char>(headless::CharAt(col, row)) << "' attr "
                        << int(headless::AttrAt(col, row));
      }
    }
    EXPECT_EQ(wrong, 0) << "cells that differ";
  }

 private:
  std::array<std::uint8_t, platform::kScreenCells> chars_{};
  std::array<std::uint8_t, platform::kScreenCells> attrs_{};
};

// The values exercise different display forms: a colour code inside the name, zero gems shown as
// "None", a negative strength, and numbers with and without thousands separators.
PlayerRecord SamplePlayer() {
  PlayerRecord p = testsupport::MakePlayer("Ada `@Lovelace", "Countess");
  p.PlayerNumber = 7;
  p.VisitsToday = 3;
  p.KidsSold = 1234;
  p.Gems = 0;
  p.Defense = 16000;
  p.Strength = -5;
  p.Gold = 1234567;
  return p;
}

class EditorScreen : public editortest::EditorTest {};

TEST_F(EditorScreen, SampleRecordCellByCell) {
  // The other four records differ from the selected one, so drawing the wrong record would fail
  // the comparison.
  std::vector<PlayerRecord> players(5, testsupport::MakePlayer("Other", "Other", 9));
  players[2] = SamplePlayer();
  StartWith(players, 2);
  editor::DrawEditorScreen();

  // The first draw clears with the console's start-up attribute.
  ExpectedScreen screen(0x07);
  // The title is 44 characters wide and centred, so it starts at column 40 - 44 / 2 = 18.
  screen.Add({{18, 1, "** ", kWhite},
              {21, 1, "Ombervale ", kYellow},
              {31, 1, "Player Database Editor ", kLightGreen},
              {54, 1, "v1.10 ", kLightCyan},
              {60, 1, "**", kWhite}});
  screen.Add({{24, 2, "OMBPLAY.DAT ", kLightRed},
              {36, 2, "Record Number: ", kWhite},
              {51, 2, "3 ", kYellow},
              {53, 2, "of ", kWhite},
              {56, 2, "5", kLightRed}});
  // Row 3's blank takes the colour the record number left.
  screen.Add({1, 3, " ", kLightRed});
  screen.Label(3, 4, '1', "Real Name    ");
  // The colour code inside the name takes up no cells: "Ada " fills columns 22 to 25 and
  // "Lovelace" follows directly at 26 in the new colour.
  screen.Add({{22, 4, "Ada ", kLightCyan}, {26, 4, "Lovelace", kLightRed}});
  screen.Label(3, 5, '2', "KESH Name    ");
  screen.Add({22, 5, "Countess", kYellow});
  screen.Label(45, 5, '3', "Player #");
  screen.Add({59, 5, "7", kLightRed});
  screen.Label(3, 6, '4', "Visits Today ");
  screen.Add({22, 6, "3", kYellow});
  screen.Label(38, 6, '5', "Kids Sold     ");
  // Kids Sold has no thousands separator, unlike the larger numbers below it.
  screen.Add({58, 6, "1234", kYellow});
  screen.Label(3, 7, '6', "Gems Received");
  screen.Add({22, 7, "None", kLightMagenta});
  screen.Label(38, 7, '7', "Defense Points");
  screen.Add({58, 7, "16,000", kYellow});
  screen.Label(3, 8, '8', "Strength Pts ");
  screen.Add({22, 8, "-5", kYellow});
  screen.Label(36, 8, '9', "Gold Coins");
  screen.Add({52, 8, "1,234,567", kYellow});
  // This blank keeps the yellow of the gold value above it; in the same way, the one on row 12
  // keeps the white of the command words.
  screen.Add({1, 9, " ", kYellow});
  screen.Command(3, 10, 'X', "Search by Name");
  screen.Command(40, 10, ']', "Advance One Record");
  screen.Command(3, 11, '[', "Back Up One Record");
  screen.Command(40, 11, '*', "Reset Player Stats");
  screen.Add({1, 12, " ", kWhite});
  screen.Add({{3, 13, "    Input key to change, or ", kYellow},
              {31, 13, "Q ", kWhite},
              {33, 13, "to Quit and Save.", kYellow}});
  screen.Check();

  // The prompt's last piece has 17 characters from column 33, ending at 49, so the cursor rests
  // just after it.
  EXPECT_EQ(headless::CursorColumn(), 50);
  EXPECT_EQ(headless::CursorRow(), 13);
  EXPECT_FALSE(headless::CursorVisible());
}

TEST_F(EditorScreen, RedrawClearsWithTheColourTheLastTextLeft) {
  StartWith({SamplePlayer()});
  editor::DrawEditorScreen();
  std::string first = headless::ScreenText();
  editor::DrawEditorScreen();
  // The text must match although the attributes of untouched cells change between the two draws.
  EXPECT_EQ(headless::ScreenText(), first);
  // The prompt line ends in Yellow, and the next clear uses it.
  EXPECT_EQ(headless::AttrAt(80, 25), kYellow);
  EXPECT_EQ(headless::CharAt(80, 25), ' ');
}

TEST_F(EditorScreen, FieldTextFormatsEveryField) {
  StartWith({SamplePlayer()});
  struct Case {
    char key;
    void (*set)(PlayerRecord&);
    std::string expected;
  };
  // Zero becomes "None" in its own colour for keys 4 to 9, while key 3 prints a plain 0. Names are
  // passed on with their embedded codes after the field's own colour code, and keys that stand for
  // no field give an empty string. The lowest gold value is written as a subtraction because
  // 2147483648 does not fit a 32-bit int.
  const std::vector<Case> cases = {
      {'1', [](PlayerRecord& p) { p.RealName = "Ada `@Lovelace"; }, "`!Ada `@Lovelace"},
      {'1', [](PlayerRecord& p) { p.RealName = ""; }, "`!"},
      {'2', [](PlayerRecord& p) { p.GameName = "`4Kesh"; }, "`$`4Kesh"},
      {'3', [](PlayerRecord& p) { p.PlayerNumber = 0; }, "`@0"},
      {'3', [](PlayerRecord& p) { p.PlayerNumber = 200; }, "`@200"},
      {'4', [](PlayerRecord& p) { p.VisitsToday = 0; }, "`#None"},
      {'4', [](PlayerRecord& p) { p.VisitsToday = 255; }, "`$255"},
      {'5', [](PlayerRecord& p) { p.KidsSold = 0; }, "`#None"},
      {'5', [](PlayerRecord& p) { p.KidsSold = 1234; }, "`$1234"},
      {'5', [](PlayerRecord& p) { p.KidsSold = -1234; }, "`$-1234"},
      {'6', [](PlayerRecord& p) { p.Gems = 0; }, "`#None"},
      {'6', [](PlayerRecord& p) { p.Gems = -1; }, "`$-1"},
      {'6', [](PlayerRecord& p) { p.Gems = 5000; }, "`$5,000"},
      {'7', [](PlayerRecord& p) { p.Defense = 0; }, "`#None"},
      {'7', [](PlayerRecord& p) { p.Defense = -32768; }, "`$-32,768"},
      {'8', [](PlayerRecord& p) { p.Strength = 999; }, "`$999"},
      {'8', [](PlayerRecord& p) { p.Strength = 0; }, "`#None"},
      {'9', [](PlayerRecord& p) { p.Gold = 0; }, "`#None"},
      {'9', [](PlayerRecord& p) { p.Gold = 1234567; }, "`$1,234,567"},
      {'9', [](PlayerRecord& p) { p.Gold = 2000000000; }, "`$2,000,000,000"},
      {'9', [](PlayerRecord& p) { p.Gold = -2147483647 - 1; }, "`$-2,147,483,648"},
      {'0', [](PlayerRecord&) {}, ""},
      {'Q', [](PlayerRecord&) {}, ""},
  };
  for (const auto& c : cases) {
    // Starts each case from a fresh record, so one case's change cannot affect the next.
    editor::CurrentPlayer = SamplePlayer();
    c.set(editor::CurrentPlayer);
    // Makes the cursor visible first; otherwise the check after FieldText could pass without
    // FieldText hiding it. This applies to keys without a field as well.
    platform::SetCursorShape(13, 14);
    ASSERT_TRUE(headless::CursorVisible());
    EXPECT_EQ(editor::FieldText(c.key), c.expected) << "key " << c.key;
    EXPECT_FALSE(headless::CursorVisible()) << "key " << c.key;
  }
}

TEST_F(EditorScreen, AllZeroStatsShowNoneAndThePlayerNumberZero) {
  StartWith({testsupport::MakePlayer("Zed", "Zero")});
  editor::DrawEditorScreen();
  // RowText takes the row first and then an inclusive column range, whereas CharAt and AttrAt take
  // the column first. Columns 45 to 60 are 16 characters, including the blank after the 0.
  EXPECT_EQ(headless::RowText(5, 45, 60), "(3) Player #: 0 ");
  EXPECT_EQ(headless::AttrAt(59, 5), kLightRed);
  const std::vector<std::pair<int, int>> values = {{22, 6}, {58, 6}, {22, 7}, {58, 7}, {22, 8}, {52, 8}};
  for (auto [col, row] : values) {
    // The fifth character checks that nothing follows "None".
    EXPECT_EQ(headless::RowText(row, col, col + 4), "None ") << "column " << col << ", row " << row;
    EXPECT_EQ(headless::AttrAt(col, row), kLightMagenta);
  }
}

TEST_F(EditorScreen, RecordNumberCountsFromOneAgainstTheFileCount) {
  struct Case {
    std::size_t records;
    std::uint16_t index;
    std::string text;
    std::string line;
  };
  const std::vector<Case> cases = {
      {25, 0, "`$1 `%of `@25", "OMBPLAY.DAT Record Number: 1 of 25"},
      {25, 2, "`$3 `%of `@25", "OMBPLAY.DAT Record Number: 3 of 25"},
      {25, 24, "`$25 `%of `@25", "OMBPLAY.DAT Record Number: 25 of 25"},
      {310, 299, "`$300 `%of `@310", "OMBPLAY.DAT Record Number: 300 of 310"},
      {310, 309, "`$310 `%of `@310", "OMBPLAY.DAT Record Number: 310 of 310"},
  };
  for (const auto& c : cases) {
    // All records are equal, so only the index and the record count can change the line.
    StartWith(std::vector<PlayerRecord>(c.records, SamplePlayer()), c.index);
    EXPECT_EQ(editor::RecordNumberText(), c.text);
    editor::DrawEditorScreen();
    std::string row = headless::RowText(2);
    int width = static_cast<int>(c.line.size());
    // Finds the centred line's zero-based start. For "1 of 25" the line is 34 wide, so it starts
    // at offset 40 - 17 - 1 = 22, which is column 23.
    EXPECT_EQ(row.substr(static_cast<std::size_t>(40 - width / 2 - 1), c.line.size()), c.line);
  }
}

TEST_F(EditorScreen, ThePartialRecordAtTheEndIsNotCounted) {
  // The 40 extra bytes follow three whole records and are too few to make a fourth, so the total
  // stays 3.
  StartWith({SamplePlayer(), SamplePlayer(), SamplePlayer()}, 2, std::string(40, 'x'));
  EXPECT_EQ(editor::RecordNumberText(), "`$3 `%of `@3");
}

TEST_F(EditorScreen, ColourCodesInAGameNameDoNotReachTheNextLine) {
  PlayerRecord p = SamplePlayer();
  p.RealName = "Ada `4Red";
  // The trailing code has no text after it, so its colour would carry over into the next label if
  // that label did not set its own.
  p.GameName = "`5Kesh`3";
  StartWith({p});
  editor::DrawEditorScreen();
  EXPECT_EQ(headless::RowText(4, 22, 28), "Ada Red");
  EXPECT_EQ(headless::AttrAt(25, 4), kLightCyan);
  EXPECT_EQ(headless::AttrAt(26, 4), 0x04);
  EXPECT_EQ(headless::AttrAt(28, 4), 0x04);
  EXPECT_EQ(headless::RowText(5, 22, 25), "Kesh");
  EXPECT_EQ(headless::AttrAt(22, 5), 0x05);
  // Every label starts with its own colour.
  EXPECT_EQ(headless::AttrAt(3, 5), kLightMagenta);
  EXPECT_EQ(headless::AttrAt(45, 5), kLightMagenta);
  EXPECT_EQ(headless::AttrAt(3, 6), kLightMagenta);
}

TEST_F(EditorScreen, ControlCharactersInANameShowAsGlyphsInPlace) {
  PlayerRecord p = SamplePlayer();
  const std::string evil("\x1b[2J\x1b]0;x\x07\r\n\b\t\x1b" "c", 15);
  p.RealName = evil;
  p.GameName = std::string("\r\n\x1b[H", 5);
  StartWith({p});
  editor::DrawEditorScreen();
  // Fifteen bytes must fill exactly the fifteen cells 22 to 36. Had a control character been acted
  // on, the text would have moved or later rows would be disturbed, which the checks below look
  // for.
  EXPECT_EQ(headless::RowText(4, 22, 36), evil);
  EXPECT_EQ(headless::CharAt(37, 4), ' ');
  EXPECT_EQ(headless::RowText(5, 22, 26), p.GameName);
  EXPECT_EQ(headless::RowText(5, 45, 59), "(3) Player #: 7");
  EXPECT_EQ(headless::RowText(13, 7, 11), "Input");
  EXPECT_EQ(headless::CursorColumn(), 50);
  EXPECT_EQ(headless::CursorRow(), 13);
}

TEST_F(EditorScreen, TildesInANameShowAsTextAndCommandNothing) {
  PlayerRecord p = SamplePlayer();
  p.RealName = "~W~X01~Y20~C4F";
  p.GameName = "a~~b~";
  StartWith({p});
  editor::DrawEditorScreen();
  // All 14 characters appear in columns 22 to 35, followed by a blank, and both ends keep the
  // field's colour.
  EXPECT_EQ(headless::RowText(4, 22, 36), p.RealName + " ");
  EXPECT_EQ(headless::AttrAt(22, 4), kLightCyan);
  EXPECT_EQ(headless::AttrAt(35, 4), kLightCyan);
  EXPECT_EQ(headless::RowText(5, 22, 27), "a~~b~ ");
  EXPECT_EQ(headless::RowText(5, 45, 59), "(3) Player #: 7");
  // Row 2 is drawn before the names, so its text would be gone if a name could clear the screen.
  EXPECT_NE(headless::RowText(2).find("Record"), std::string::npos) << "the screen was not cleared";
  EXPECT_EQ(headless::CursorColumn(), 50);
  EXPECT_EQ(headless::CursorRow(), 13);
}

TEST_F(EditorScreen, AFullLengthNameFitsItsRow) {
  PlayerRecord p = SamplePlayer();
  p.RealName = std::string(50, 'N');
  p.GameName = std::string(20, 'G');
  StartWith({p});
  editor::DrawEditorScreen();
  // Fifty characters from column 22 end at 71, so the blank at 72 shows that the name neither
  // wrapped nor ran on. The 20-character game name ends at 41, short of the label at 45.
  EXPECT_EQ(headless::RowText(4, 22, 72), std::string(50, 'N') + " ");
  EXPECT_EQ(headless::RowText(5, 22, 42), std::string(20, 'G') + " ");
  EXPECT_EQ(headless::RowText(5, 45, 59), "(3) Player #: 7");
}

}  // namespace

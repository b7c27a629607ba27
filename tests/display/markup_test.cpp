#include "display/markup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/markup_state.h"
#include "platform/console.h"
#include "platform/headless.h"

namespace {

namespace con = platform::console;

class Markup : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Start();
    con::InitConsole();
    display::BacktickTranslation = true;
  }
  void TearDown() override { display::BacktickTranslation = false; }
};

struct TextCase {
  std::string input;
  std::string expected;
};

TEST_F(Markup, EveryBacktickCodeBecomesItsTildeCommand) {
  const std::vector<TextCase> cases = {
      {"`1", "~C01"}, {"`2", "~C02"}, {"`3", "~C03"}, {"`4", "~C04"}, {"`5", "~C05"},
      {"`6", "~C06"}, {"`7", "~C07"}, {"`8", "~C08"}, {"`9", "~C09"}, {"`0", "~C0A"},
      {"`!", "~C0B"}, {"`@", "~C0C"}, {"`#", "~C0D"}, {"`$", "~C0E"}, {"`%", "~C0F"},
      // B in either case removes both characters.
      {"a`Bb", "ab"}, {"a`bb", "ab"},
      // Any other character: only the backtick goes.
      {"`?", "?"}, {"`x", "x"}, {"`~", "~"},
      // A trailing backtick is dropped.
      {"end`", "end"}, {"`", ""},
      // A doubled backtick gives no literal one: the first is dropped, the
      // second pairs with the code after it.
      {"``!", "~C0B"},
      {"x`@Red`% y", "x~C0CRed~C0F y"},
      {"plain", "plain"}, {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(display::TranslateBackticks(c.input), c.expected) << "input: " << c.input;
}

TEST_F(Markup, TranslationIsCutAt255Characters) {
  // 40 codes of 2 characters grow by 2 each: 200 characters would become 280.
  std::string input;
  std::string full;
  for (int i = 0; i < 40; ++i) {
    input += "`$abc";
    full += "~C0Eabc";
  }
  ASSERT_EQ(input.size(), 200u);
  std::string translated = display::TranslateBackticks(input);
  EXPECT_EQ(translated.size(), 255u);
  EXPECT_EQ(translated, full.substr(0, 255));

  // A text longer than a counted string holds is cut before anything else.
  EXPECT_EQ(display::TranslateBackticks(std::string(300, 'q')).size(), 255u);
}

TEST_F(Markup, HexDigitValueOfEveryKindOfCharacter) {
  const std::vector<std::pair<char, int>> cases = {
      {'0', 0}, {'9', 9}, {'A', 10}, {'F', 15}, {'a', 10}, {'f', 15},
      {'G', 0}, {'z', 0}, {' ', 0}, {'~', 0}, {'\0', 0},
  };
  for (auto [ch, value] : cases) EXPECT_EQ(display::HexDigitValue(ch), value) << "char " << ch;
}

TEST_F(Markup, StripMarkupKeepsOnlyTheVisibleCharacters) {
  const std::vector<TextCase> cases = {
      {"`2(`0X`2) `%Search by Name", "(X) Search by Name"},
      {"a~Gb", "aGb"},
      {"~B1a~F2b~C1Ec~W~Zd~X05e~Y10f", "abcdef"},
      {"~b1a~f2b~c1Ec~w~zd~x05e~y10f", "abcdef"},
      // Commands cut short by the end of the text.
      {"ab~C1", "ab"}, {"ab~B", "ab"}, {"ab~X0", "ab"}, {"ab~", "ab"},
      // A tilde that starts no command goes alone and the next character is
      // text, as it is written: "~~" shows one tilde.
      {"~~C0Fx", "~C0Fx"}, {"a~~b", "a~b"}, {"~~~", "~"},
      {"name`", "name"},
  };
  for (const auto& c : cases) EXPECT_EQ(display::StripMarkup(c.input), c.expected) << c.input;
}

TEST_F(Markup, StripMarkupWithTranslationOffKeepsBackticks) {
  display::BacktickTranslation = false;
  EXPECT_EQ(display::StripMarkup("`2(`0X`2) `%Search by Name"), "`2(`0X`2) `%Search by Name");
  EXPECT_EQ(display::StripMarkup("`2a~C0Fb"), "`2ab");
}

TEST_F(Markup, ColourCodesChangeTheAttributeBetweenCharacters) {
  con::MoveCursor(1, 1);
  display::WriteMarkup("`2(`0X`2) `%Search by Name");
  const std::string shown = "(X) Search by Name";
  EXPECT_EQ(headless::RowText(1, 1, 18), shown);
  // The blank after the parenthesis comes before the White code.
  const std::vector<std::uint8_t> attrs = {0x02, 0x0A, 0x02, 0x02};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(headless::AttrAt(1 + i, 1), attrs[i]) << "column " << 1 + i;
  for (int col = 5; col <= 18; ++col) EXPECT_EQ(headless::AttrAt(col, 1), 0x0F) << "column " << col;
  EXPECT_EQ(headless::CursorColumn(), 19);
  EXPECT_EQ(headless::CursorRow(), 1);
  // The last colour stays in force for the next text.
  EXPECT_EQ(con::TextAttribute(), 0x0F);
  display::WriteMarkup("!");
  EXPECT_EQ(headless::AttrAt(19, 1), 0x0F);
}

TEST_F(Markup, ATildeThatStartsNoCommandLeavesTheNextCharacterAsText) {
  con::SetTextAttribute(0x07);
  con::MoveCursor(1, 2);
  display::WriteMarkup("a~Gb~~C4Fc~");
  // "~~" writes one tilde and what follows it is text, not a command.
  EXPECT_EQ(headless::RowText(2, 1, 9), "aGb~C4Fc ");
  for (int col = 1; col <= 8; ++col) EXPECT_EQ(headless::AttrAt(col, 2), 0x07) << "column " << col;
  EXPECT_EQ(headless::CursorColumn(), 9);
}

// Found by fuzzing: the visible text of a text must be what writing it
// shows, or centring and the name search measure something else.
TEST_F(Markup, StripMarkupGivesWhatWriteMarkupShows) {
  const std::vector<std::string> cases = {"~~~~~~~~~~~~~~~~~~", "a~~C4Fb", "~G~~~Z", "x~", "`!~~`2~~~", "~Q~~F~"};
  for (const std::string& text : cases) {
    con::ClearScreen();
    con::MoveCursor(1, 1);
    display::WriteMarkup(text);
    std::string visible = display::StripMarkup(text);
    EXPECT_EQ(headless::RowText(1, 1, static_cast<int>(std::max<std::size_t>(visible.size(), 1))),
              visible.empty() ? " " : visible)
        << text;
    EXPECT_EQ(headless::CursorColumn(), static_cast<int>(visible.size()) + 1) << text;
  }
}

TEST_F(Markup, WithTranslationOffBackticksAreWrittenAsText) {
  display::BacktickTranslation = false;
  con::SetTextAttribute(0x1E);
  con::MoveCursor(1, 3);
  const std::string text = "`2(`0X`2) `%Search by Name";
  display::WriteMarkup(text);
  EXPECT_EQ(headless::RowText(3, 1, 26), text);
  for (int col = 1; col <= 26; ++col) EXPECT_EQ(headless::AttrAt(col, 3), 0x1E);
  EXPECT_EQ(headless::CursorColumn(), 27);
}

TEST_F(Markup, RenderMarkupReturnsATextWithoutCommandsForTheCaller) {
  EXPECT_EQ(display::RenderMarkup("no markup"), "no markup");
  EXPECT_EQ(headless::CharAt(1, 1), ' ');
  EXPECT_EQ(display::RenderMarkup("`Bno`? markup"), "no? markup");
  EXPECT_EQ(display::RenderMarkup("`$x"), "");
  EXPECT_EQ(headless::CharAt(1, 1), 'x');
}

TEST_F(Markup, ColourCommandsSetTheAttribute) {
  struct Case {
    std::string text;
    std::uint8_t before;
    std::uint8_t after;
  };
  const std::vector<Case> cases = {
      {"~C4F", 0x07, 0x4F},  // White on Red
      {"~CCF", 0x07, 0xCF},  // blinking White on Red
      {"~Cz1", 0x4F, 0x01},  // z counts as 0: Blue on Black
      {"~C1E", 0x07, 0x1E},  // Yellow on Blue
      {"~C9E", 0x07, 0x9E},  // blinking Yellow on Blue
      {"~c1e", 0x07, 0x1E},
      {"~B1", 0x8E, 0x9E},   // background only; blink and foreground stay
      {"~BC", 0x0E, 0x4E},   // 8-15 act as 0-7
      {"~F3", 0x9E, 0x13},   // foreground; blink cleared, background stays
      {"~FF", 0x10, 0x1F},
      {"~fa", 0x00, 0x0A},
      {"~G", 0x35, 0x35},    // no command: the G is text, the colour stays
      {"~C1", 0x07, 0x07},   // cut short: no effect
      {"~B", 0x07, 0x07},
      {"~", 0x07, 0x07},
  };
  for (const auto& c : cases) {
    con::SetTextAttribute(c.before);
    display::WriteMarkup(c.text);
    EXPECT_EQ(con::TextAttribute(), c.after) << c.text;
  }
}

TEST_F(Markup, SetColourPairIsTheCCommandOnItsOwn) {
  display::SetColourPair('1', 'E');
  EXPECT_EQ(con::TextAttribute(), 0x1E);
  display::SetColourPair('9', 'e');
  EXPECT_EQ(con::TextAttribute(), 0x9E);
  display::SetColourPair('x', '?');
  EXPECT_EQ(con::TextAttribute(), 0x00);
}

TEST_F(Markup, CursorCommandsMoveWithinTheScreenOnly) {
  struct Case {
    std::string text;
    int column, row;
  };
  // Every case starts at column 10, row 4.
  const std::vector<Case> cases = {
      {"~X05", 5, 4},   {"~x05", 5, 4},   {"~X80", 80, 4}, {"~X99", 10, 4},
      {"~X00", 10, 4},  {"~X5", 10, 4},   {"~X 7", 7, 4},  {"~X7x", 7, 4},
      {"~Xx7", 10, 4},  {"~Y12", 10, 12}, {"~y25", 10, 25}, {"~Y26", 10, 4},
      {"~Y00", 10, 4},  {"~X03~Y02", 3, 2},
  };
  for (const auto& c : cases) {
    con::MoveCursor(10, 4);
    display::WriteMarkup(c.text);
    EXPECT_EQ(headless::CursorColumn(), c.column) << c.text;
    EXPECT_EQ(headless::CursorRow(), c.row) << c.text;
  }
}

TEST_F(Markup, ClearCommandsUseTheCurrentAttribute) {
  con::MoveCursor(1, 1);
  display::WriteMarkup("~C07abcdefghij");
  con::MoveCursor(1, 2);
  display::WriteMarkup("~C07second line");
  // Clear to the line's end from column 4 of row 1; the cursor stays.
  display::WriteMarkup("~X04~Y01~C1F~Z");
  EXPECT_EQ(headless::RowText(1, 1, 5), "abc  ");
  EXPECT_EQ(headless::AttrAt(3, 1), 0x07);
  EXPECT_EQ(headless::AttrAt(4, 1), 0x1F);
  EXPECT_EQ(headless::AttrAt(80, 1), 0x1F);
  EXPECT_EQ(headless::RowText(2, 1, 6), "second");
  EXPECT_EQ(headless::CursorColumn(), 4);

  display::WriteMarkup("~C2E~Wafter");
  EXPECT_EQ(headless::RowText(1, 1, 6), "after ");
  EXPECT_EQ(headless::RowText(2), std::string(80, ' '));
  EXPECT_EQ(headless::AttrAt(80, 25), 0x2E);
  EXPECT_EQ(headless::CursorColumn(), 6);
  EXPECT_EQ(headless::CursorRow(), 1);
}

TEST_F(Markup, ControlCharactersAndEscapeAreDrawnAsGlyphsInPlace) {
  con::MoveCursor(5, 3);
  const std::string name = std::string("A\x1b[2J\r\n\x07\x08\tB", 11);
  display::WriteMarkup("`!" + name);
  EXPECT_EQ(headless::RowText(3, 5, 15), name);
  for (int col = 5; col <= 15; ++col) EXPECT_EQ(headless::AttrAt(col, 3), 0x0B);
  EXPECT_EQ(headless::CursorColumn(), 16);
  EXPECT_EQ(headless::CursorRow(), 3);
  // Without markup the caller writes the rest; it is drawn the same way.
  display::BacktickTranslation = false;
  con::MoveCursor(5, 4);
  display::WriteMarkup(name);
  EXPECT_EQ(headless::RowText(4, 5, 15), name);
  EXPECT_EQ(headless::CursorColumn(), 16);
}

TEST_F(Markup, LineWritersEndTheLineAndWrapAndScroll) {
  con::MoveCursor(78, 24);
  display::WriteMarkup("`$abcd");
  EXPECT_EQ(headless::RowText(24, 78, 80), "abc");
  EXPECT_EQ(headless::CharAt(1, 25), 'd');
  EXPECT_EQ(headless::CursorColumn(), 2);
  // A line end on the bottom row scrolls the screen up.
  display::WriteMarkupLine("e");
  EXPECT_EQ(headless::RowText(23, 78, 80), "abc");
  EXPECT_EQ(headless::RowText(24, 1, 3), "de ");
  EXPECT_EQ(headless::RowText(25), std::string(80, ' '));
  EXPECT_EQ(headless::CursorRow(), 25);
  EXPECT_EQ(headless::CursorColumn(), 1);
  display::WriteMarkupLine("last");
  EXPECT_EQ(headless::RowText(22, 78, 80), "abc");
  EXPECT_EQ(headless::RowText(24, 1, 5), "last ");
  EXPECT_EQ(headless::CursorRow(), 25);

  display::WriteMarkupAt(7, 2, "`@at");
  EXPECT_EQ(headless::RowText(2, 7, 8), "at");
  EXPECT_EQ(headless::AttrAt(7, 2), 0x0C);
  EXPECT_EQ(headless::CursorColumn(), 9);
  EXPECT_EQ(headless::CursorRow(), 2);
}

TEST_F(Markup, CentredLinesStartAt40LessHalfTheVisibleWidth) {
  struct Case {
    std::string text;
    int column;  // 0: the cursor does not move
  };
  const std::vector<Case> cases = {
      {"`2(`0X`2) `%Search by Name", 31},
      {"x", 40},
      {"", 40},
      {std::string(79, 'w'), 1},
      {std::string(80, 'w'), 0},
      {"`@" + std::string(78, 'w') + "`%", 1},
  };
  for (const auto& c : cases) {
    headless::Start();
    con::InitConsole();
    con::MoveCursor(5, 10);
    display::WriteCentredLine(c.text);
    int expected = c.column == 0 ? 5 : c.column;
    std::string visible = display::StripMarkup(c.text);
    if (!visible.empty()) {
      EXPECT_EQ(headless::CharAt(expected, 10), static_cast<std::uint8_t>(visible[0])) << c.text;
    }
    if (expected > 1) {
      EXPECT_EQ(headless::CharAt(expected - 1, 10), ' ') << c.text;
    }
    EXPECT_EQ(headless::CursorColumn(), 1) << c.text;
  }
}

// What RenderMarkup writes, and in which colour, without the console: the
// same characters the screen gets, whatever colour it started in.
TEST(ShownChars, GiveTheScreensCharactersAndColours) {
  struct Case {
    std::string text;
    std::uint8_t start;
    std::string chars;
    std::vector<std::uint8_t> attributes;
  } cases[] = {
      {"ab", 0x0E, "ab", {0x0E, 0x0E}},
      {"a~C04b~F2c", 0x07, "abc", {0x07, 0x04, 0x02}},
      {"~B1x~C9Ey", 0x8E, "xy", {0x9E, 0x9E}},  // blink kept by B, set by C 9
      {"~F2x", 0x9E, "x", {0x12}},              // F clears the blink
      {"a~Wb~X05c~Y03d~Ze", 0x07, "abcde", {0x07, 0x07, 0x07, 0x07, 0x07}},  // moves and clears dropped
      {"~~a~Gb~C0", 0x07, "~aGb", {0x07, 0x07, 0x07, 0x07}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string chars;
    std::vector<std::uint8_t> attributes;
    for (const display::ShownChar& shown : display::ShownChars(c.text, c.start)) {
      chars += shown.ch;
      attributes.push_back(shown.attribute);
    }
    EXPECT_EQ(chars, c.chars);
    EXPECT_EQ(chars, display::StripMarkup(c.text));
    EXPECT_EQ(attributes, c.attributes);
    // The screen agrees.
    headless::Start();
    con::InitConsole();
    con::SetTextAttribute(c.start);
    con::MoveCursor(1, 1);
    display::WriteMarkup(c.text);
    if (c.text.find('~') == std::string::npos) continue;
    for (std::size_t i = 0; i < c.chars.size() && c.text.find_first_of("WXYZ") == std::string::npos; ++i)
      EXPECT_EQ(headless::AttrAt(static_cast<int>(i + 1), 1), c.attributes[i]) << i;
  }
}

}  // namespace

#include <gtest/gtest.h>

#include "tests/toolkit/forms/prompt_fixture.h"

namespace {

using namespace toolkit;

class PromptLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    prompt_test::StartAsTheEditor();
  }
};

void NoteHelp() {}

TEST(PromptSettings, StartUpGivesTheDefaultsAndADoNothingHelpProcedure) {
  prompt_test::StartToolkit();
  PromptMargin = 9;
  PromptErrorCode = 1;
  DialogFrameStyle = 2;
  InitPrompts();
  EXPECT_NE(PromptHelpHook, nullptr);
  PromptHelpHook();
  EXPECT_EQ(PromptMargin, 2);
  EXPECT_EQ(PromptButtonGap, 2);
  EXPECT_EQ(PromptFrameStyle, 2);
  EXPECT_EQ(PromptCaret, '^');
  EXPECT_EQ(PromptErrorCode, 0);
}

TEST_F(PromptLayout, TheEditorsRealNamePrompt) {
  const std::string prompt = "Enter REAL name for player";
  const int w = PromptWidth(prompt, " Player Real Name Change ", 30, true);
  EXPECT_EQ(w, 61);
  PlacePrompt(0, 0, w, 6);
  EXPECT_EQ(PromptWork.X1, 7);
  EXPECT_EQ(PromptWork.X2, 71);
  EXPECT_EQ(PromptWork.Y1, 9);
  EXPECT_EQ(PromptWork.Y2, 15);
  LayoutPrompt(30, prompt, true);
  EXPECT_EQ(PromptWork.InnerWidth, 61);
  EXPECT_EQ(PromptWork.FieldColumn, 30);
  EXPECT_EQ(PromptWork.FirstButtonColumn, 38);
}

TEST_F(PromptLayout, WidthIsTheWidestOfTitlePromptFieldAndButtons) {
  struct Case {
    const char* prompt;
    const char* title;
    int fieldWidth;
    bool sameLine;
    bool help;
    int width;
  };
  const Case cases[] = {
      // Prompt, blank and field beside each other.
      {"Enter player's KESH Player # (0-160)?", " KESH Player Number Change ", 7, true, false, 49},
      // Only the buttons: two captions of 8, their blanks, the gap, the margins.
      {"", "", 3, true, false, 26},
      // Help adds its caption, a gap and its blanks.
      {"", "", 3, true, true, 38},
      // A title counts its frame sides; "~" counts as a character.
      {"x", "~A~ title that is longer than the buttons", 3, true, false, 47},
      // On its own row the prompt no longer adds up with the field.
      {"A prompt on a row of its own text", "", 30, false, false, 37},
      {"Short", "", 30, false, false, 34},
  };
  for (const Case& c : cases) {
    PromptHelpHook = c.help ? NoteHelp : nullptr;
    EXPECT_EQ(PromptWidth(c.prompt, c.title, c.fieldWidth, c.sameLine), c.width) << c.prompt << c.title;
  }
}

TEST_F(PromptLayout, PlacingCentresOrKeepsTheWindowOnTheScreen) {
  struct Case {
    std::uint8_t style;
    int x, y, w, h;
    int x1, y1, x2, y2;
  };
  const Case cases[] = {
      {7, 0, 0, 61, 6, 7, 9, 71, 15},
      {7, 5, 3, 20, 6, 5, 3, 29, 9},
      // Too far right or down: moved back so that it ends at the screen's edge.
      {7, 70, 22, 20, 6, 56, 17, 80, 25},
      {0, 0, 0, 20, 6, 30, 10, 49, 14},
      {9, 0, 0, 20, 12, 29, 9, 50, 16},
      {1, 0, 0, 20, 6, 29, 9, 50, 15},
      // Wider than the screen: it starts at column 1 and is cut at column 80.
      {7, 0, 0, 90, 6, 1, 9, 80, 15},
  };
  for (const Case& c : cases) {
    PromptFrameStyle = c.style;
    PlacePrompt(c.x, c.y, c.w, c.h);
    EXPECT_EQ(PromptWork.X1, c.x1) << int(c.style) << " " << c.x << "," << c.y;
    EXPECT_EQ(PromptWork.Y1, c.y1) << int(c.style) << " " << c.x << "," << c.y;
    EXPECT_EQ(PromptWork.X2, c.x2) << int(c.style) << " " << c.x << "," << c.y;
    EXPECT_EQ(PromptWork.Y2, c.y2) << int(c.style) << " " << c.x << "," << c.y;
  }
}

TEST_F(PromptLayout, FieldAndButtonsOfAPromptOnItsOwnRow) {
  const int w = PromptWidth("Directory", " Installation ", 30, false);
  EXPECT_EQ(w, 34);
  PlacePrompt(0, 0, w, 7);
  EXPECT_EQ(PromptWork.Y2 - PromptWork.Y1, 7);
  LayoutPrompt(30, "Directory", false);
  EXPECT_EQ(PromptWork.FieldColumn, 3);
  // The buttons end two columns before the interior's right edge.
  EXPECT_EQ(PromptWork.FirstButtonColumn + 22 - 1, PromptWork.InnerWidth - 2);
}

TEST_F(PromptLayout, HelpButtonWidensTheButtonRowByTwelve) {
  PlacePrompt(0, 0, 60, 6);
  LayoutPrompt(3, "", true);
  const int withoutHelp = PromptWork.FirstButtonColumn;
  PromptHelpHook = NoteHelp;
  LayoutPrompt(3, "", true);
  EXPECT_EQ(withoutHelp - PromptWork.FirstButtonColumn, 12);
}

TEST_F(PromptLayout, ErrorTexts) {
  std::string text = "unchanged";
  PromptErrorText(0, text);
  EXPECT_EQ(text, "unchanged");
  PromptErrorText(1, text);
  EXPECT_EQ(text, "Unable to create Prompt IO form");
  PromptErrorText(2, text);
  EXPECT_EQ(text, "Internal Read error");
}

TEST_F(PromptLayout, CaretPutsThePromptOnItsOwnRow) {
  std::string prompt = "^Name";
  EXPECT_FALSE(CaretTest(prompt));
  EXPECT_EQ(prompt, "Name");
  EXPECT_TRUE(CaretTest(prompt));
  EXPECT_EQ(prompt, "Name");
  std::string empty;
  EXPECT_TRUE(CaretTest(empty));
}

}  // namespace

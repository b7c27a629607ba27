/*
 * Checks the scrolling text field through a real-name prompt on a headless console. Each test
 * first queues its keys or mouse events, then calls the prompt, which works through that queue
 * until Enter or Esc ends it. A shot of the screen is recorded per event, so `Shots()[n]` is the
 * screen after n events, and the assertions compare text window, marks and cursor column with it.
 * The last test skips the prompt and turns a plain form field into a scrolling one directly.
 */
#include <gtest/gtest.h>

#include "tests/toolkit/forms/prompt_fixture.h"
#include "toolkit/forms/scroll_string_field.h"

namespace {

using namespace toolkit;
using platform::Key;
using prompt_test::Shot;
using prompt_test::Shots;

// The editor's real-name prompt holds a scrolling field 30 columns wide at
// screen row 11: left mark at column 38, text 39..66, right mark at 67.
constexpr int kRow = 11;
constexpr int kLeftMark = 38;
constexpr int kFirstText = 39;
constexpr int kLastText = 66;
constexpr int kRightMark = 67;

// 52 different letters: what the window shows tells exactly where it starts, and the string is
// longer than the 50 characters the prompt accepts.
const std::string kAlphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

class ScrollField : public ::testing::Test {
 protected:
  void SetUp() override {
    prompt_test::StartAsTheEditor();
    // Shots are indexed by event count, so a test that queues one event more or less must shift
    // its indices too.
    prompt_test::ShootEveryEvent();
  }
};

// Blocks until the queued events end the prompt, so the script must be queued first and must
// finish with Enter or Esc. The 50 is the capacity, well above the 28 visible columns.
std::string RealName(const std::string& old) {
  return PromptString(0, 0, 50, "Enter REAL name for player", " Player Real Name Change ", old,
                      false);
}

std::string Visible(const Shot& s) { return s.Text(kRow, kFirstText, kLastText); }

TEST_F(ScrollField, TheWindowFollowsTheCursorWithAMarkWhereTextIsHidden) {
  headless::Type(kAlphabet.substr(0, 29));
  headless::Key(Key::Home);
  headless::Key(Key::End);
  headless::Key(Key::Enter);
  EXPECT_EQ(RealName(""), kAlphabet.substr(0, 29));
  // 29 characters, Home, End and Enter make 32 events. The last shot is taken before Enter is
  // handled.
  ASSERT_EQ(Shots().size(), 32u);

  const Shot& full = Shots()[28];  // 28 characters typed
  EXPECT_EQ(Visible(full), kAlphabet.substr(0, 28));
  EXPECT_EQ(full.Char(kLeftMark, kRow), ' ');
  EXPECT_EQ(full.Char(kRightMark, kRow), ' ');
  // After 28 characters the cursor stands at 39 + 28 = 67, on the right mark's column, without any
  // scrolling yet.
  EXPECT_EQ(full.cursorColumn, kRightMark);

  const Shot& scrolled = Shots()[29];  // the 29th moved the window by one
  EXPECT_EQ(Visible(scrolled), kAlphabet.substr(1, 28));
  EXPECT_EQ(scrolled.Char(kLeftMark, kRow), 17);
  EXPECT_EQ(scrolled.Attr(kLeftMark, kRow), 0x1A);
  EXPECT_EQ(scrolled.Char(kRightMark, kRow), ' ');
  EXPECT_EQ(scrolled.cursorColumn, kRightMark);

  const Shot& home = Shots()[30];
  EXPECT_EQ(Visible(home), kAlphabet.substr(0, 28));
  EXPECT_EQ(home.Char(kLeftMark, kRow), ' ');
  EXPECT_EQ(home.Char(kRightMark, kRow), 16);
  EXPECT_EQ(home.cursorColumn, kFirstText);

  const Shot& end = Shots()[31];
  EXPECT_EQ(Visible(end), kAlphabet.substr(1, 28));
  EXPECT_EQ(end.Char(kLeftMark, kRow), 17);
  EXPECT_EQ(end.cursorColumn, kRightMark);
  EXPECT_EQ(end.cursorRow, kRow);
}

TEST_F(ScrollField, TypingPastTheCapacityGivesTheFieldFullNotice) {
  const std::string fifty = kAlphabet.substr(0, 50);
  headless::Type(fifty);
  headless::Type("!");
  headless::Key(platform::Key::Enter);  // closes the notice
  headless::Key(platform::Key::Enter);  // OK
  EXPECT_EQ(RealName(""), fifty);
  // 50 letters, the rejected "!" and two Enters make 53. Shot 51 comes after the "!" and before
  // the Enter that closes the notice.
  ASSERT_EQ(Shots().size(), 53u);
  const Shot& notice = Shots()[51];
  bool shown = false;
  for (int row = 1; row <= 25; ++row)
    shown = shown || notice.Text(row, 1, 80).find("The field is full.") != std::string::npos;
  EXPECT_TRUE(shown);
  EXPECT_GE(headless::Beeps(), 1);
}

TEST_F(ScrollField, BackspaceOnTheFirstVisibleCharacterScrollsTheWindowBack) {
  headless::Type(kAlphabet.substr(0, 29));
  // From behind the 29th character, 28 steps left put the cursor behind the first one. The window
  // still starts at the second character, so the cursor is at the first text column with "a"
  // hidden.
  for (int i = 0; i < 28; ++i) headless::Key(Key::Left);
  headless::Key(Key::Backspace);
  headless::Key(Key::Enter);
  const std::string rest = kAlphabet.substr(1, 28);
  EXPECT_EQ(RealName(""), rest);
  const Shot& beforeBackspace = Shots()[29 + 28];
  EXPECT_EQ(beforeBackspace.cursorColumn, kFirstText);
  EXPECT_EQ(beforeBackspace.Char(kLeftMark, kRow), 17);
  const Shot& after = Shots().back();
  EXPECT_EQ(Visible(after), rest);
  EXPECT_EQ(after.Char(kLeftMark, kRow), ' ');
  EXPECT_EQ(after.cursorColumn, kFirstText);
}

// "Right first" shows that the cursor starts before the text: one step puts the "e" behind "J".
// With Ins pressed first, "ee" overwrites the "o" and the blank instead of pushing them along.
TEST_F(ScrollField, AnOldTextIsReplacedByTheFirstCharacterUnlessAKeyCameFirst) {
  struct Case {
    const char* how;
    void (*script)();
    const char* result;
  };
  const Case cases[] = {
      {"typed at once", [] { headless::Type("Al"); }, "Al"},
      {"End first", [] { headless::Key(Key::End); headless::Type("s"); }, "Jo Smiths"},
      {"Right first", [] { headless::Key(Key::Right); headless::Type("e"); }, "Jeo Smith"},
      {"Del first", [] { headless::Key(Key::Del); }, "o Smith"},
      {"Ctrl+E clears", [] { headless::Char('e', platform::Mods{.ctrl = true}); headless::Type("X"); }, "X"},
      {"overtype", [] { headless::Key(Key::Ins); headless::Key(Key::Right); headless::Type("ee"); }, "JeeSmith"},
  };
  for (const Case& c : cases) {
    prompt_test::StartAsTheEditor();
    c.script();
    headless::Key(Key::Enter);
    EXPECT_EQ(RealName("Jo Smith"), c.result) << c.how;
  }
}

TEST_F(ScrollField, HoldingTheMouseOnAMarkScrollsUntilTheEndIsInView) {
  const std::string forty = kAlphabet.substr(0, 40);
  headless::MouseDown(kRightMark, kRow);
  headless::Pause(2000);
  headless::MouseUp(kRightMark, kRow);
  headless::MouseDown(kLeftMark, kRow);
  headless::Pause(2000);
  headless::MouseUp(kLeftMark, kRow);
  headless::Key(Key::Esc);
  EXPECT_EQ(RealName(forty), forty);
  // While the button was still held after the scrolling stopped, the end of
  // the text was in view.
  const Shot* inView = nullptr;
  const Shot* atEsc = &Shots().back();
  // Takes the first matching shot only, since later ones show the window scrolled back. A blank
  // right mark means nothing is hidden on that side, so 40 characters start at 40 - 28 = 12.
  for (const Shot& s : Shots())
    if (s.key >= 500 && s.key < 600 && s.Char(kRightMark, kRow) == ' ' && inView == nullptr)
      inView = &s;
  ASSERT_NE(inView, nullptr);
  EXPECT_EQ(Visible(*inView), forty.substr(12, 28));
  EXPECT_EQ(inView->Char(kLeftMark, kRow), 17);
  EXPECT_EQ(Visible(*atEsc), forty.substr(0, 28));
  EXPECT_EQ(atEsc->Char(kLeftMark, kRow), ' ');
  EXPECT_EQ(atEsc->Char(kRightMark, kRow), 16);
}

TEST_F(ScrollField, AClickInTheTextPlacesTheCursorAndKeepsTheText) {
  // Column 42 is three characters into the text, so "X" lands between "Jo " and "Smith".
  headless::Click(kFirstText + 3, kRow);
  headless::Type("X");
  headless::Key(Key::Enter);
  EXPECT_EQ(RealName("Jo Smith"), "Jo XSmith");
  // After the click the text is no longer marked for replacement.
  const Shot& s = Shots()[1];
  EXPECT_EQ(s.Attr(kFirstText, kRow), 0x1F);
  EXPECT_EQ(s.cursorColumn, kFirstText + 3);
}

TEST_F(ScrollField, UnknownFieldIsLeftAlone) {
  OpenTempForm();
  AddNextField(1, 5, 2);
  std::string s = "abc";
  // There is no field 9, so field 1 must keep its plain type. The second call names field 1 and
  // its node then holds a scrolling field.
  ScrollStringField(9, s, 30, 50);
  ASSERT_NE(FindFieldNode(1), nullptr);
  EXPECT_EQ(dynamic_cast<ScrollingStringField*>(FindFieldNode(1)->Field.get()), nullptr);
  ScrollStringField(1, s, 30, 50);
  auto* field = dynamic_cast<ScrollingStringField*>(FindFieldNode(1)->Field.get());
  ASSERT_NE(field, nullptr);
  // The two marks take a column each from the 30, leaving 28 for text. The right edge counts them:
  // 5 + 30 - 1 = 34.
  EXPECT_EQ(field->Width, 28);
  EXPECT_EQ(field->X2, 34);
  EXPECT_EQ(field->Kind, kStringKind);
  EXPECT_EQ(field->ReturnCode, 1);
  EXPECT_EQ(field->Side.Capacity, 50);
  EXPECT_EQ(field->Text, "abc");
  DisposeFields();
  CloseTempForm();
}

}  // namespace

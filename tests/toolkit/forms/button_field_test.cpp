/*
 * Tests push buttons in two ways. The first tests run the real-name prompt with scripted keys and
 * mouse events and judge by the text it returns: the typed name after OK, the old one after
 * Cancel. The others build a small form with one button and call its methods directly, then look
 * at its fields and at the characters, colours and cursor on the headless screen.
 */
#include <gtest/gtest.h>

#include "tests/toolkit/forms/prompt_fixture.h"
#include "toolkit/forms/button_field.h"
#include "toolkit/forms/form_loop.h"
#include "toolkit/screen/compositor.h"

namespace {

using namespace toolkit;
using platform::Key;
using platform::Mods;
using prompt_test::Shot;
using prompt_test::Shots;

class Buttons : public ::testing::Test {
 protected:
  void SetUp() override {
    prompt_test::StartAsTheEditor();
  }
};

std::string RealName(const std::string& old) {
  return PromptString(0, 0, 50, "Enter REAL name for player", " Player Real Name Change ", old,
                      false);
}

// In the real-name prompt Cancel's face covers screen columns 58..67 of row
// 13, its shadow row 14 from column 59.
constexpr int kButtonRow = 13;
constexpr int kCancelLeft = 58;
constexpr int kCancelRight = 67;

TEST_F(Buttons, APressReleasedOffTheButtonDoesNothing) {
  // Must be on before the prompt runs, because the picture examined at the end is taken while the
  // prompt is still up.
  prompt_test::ShootEveryEvent();
  headless::Type("Ann");
  headless::MouseDown(kCancelLeft + 2, kButtonRow);
  headless::Mouse(1, kCancelLeft + 2, kButtonRow);
  headless::MouseUp(30, 5);
  // Alt+O ends the prompt through OK. Had the mouse pressed Cancel, the old name "Jo" would come
  // back instead of "Ann".
  headless::Char('o', Mods{.alt = true});
  EXPECT_EQ(RealName("Jo"), "Ann");
  EXPECT_FALSE(ButtonShownPressed);
  // Afterwards Cancel has the focus and is drawn raised, with its shadow.
  const Shot& s = Shots().back();
  EXPECT_EQ(s.Text(kButtonRow, kCancelLeft, kCancelRight), "  Cancel  ");
  // The shadow starts one column right of the face, in the row below.
  EXPECT_EQ(s.Char(kCancelLeft + 1, kButtonRow + 1), 0xDF);
  EXPECT_EQ(s.Attr(kCancelLeft, kButtonRow), 0x1F);
}

TEST_F(Buttons, APressReleasedOverTheButtonPressesIt) {
  struct Case {
    const char* how;
    void (*script)();
  };
  const Case cases[] = {
      {"a click", [] { headless::Click(kCancelLeft + 2, kButtonRow); }},
      {"dragged off and back on",
       [] {
         headless::MouseDown(kCancelLeft + 2, kButtonRow);
         // The button is still held here, well away from Cancel; where it is let go decides.
         headless::Mouse(1, 30, 5);
         headless::Mouse(1, kCancelLeft + 5, kButtonRow);
         headless::MouseUp(kCancelLeft + 5, kButtonRow);
       }},
      // The pressed face sits one column further right and still counts.
      {"released on the pressed face's last column",
       [] {
         headless::MouseDown(kCancelLeft + 2, kButtonRow);
         headless::Mouse(1, kCancelLeft + 2, kButtonRow);
         headless::MouseUp(kCancelRight + 1, kButtonRow);
       }},
  };
  for (const Case& c : cases) {
    // Each case ends its prompt, so the machine is started afresh for the next.
    prompt_test::StartAsTheEditor();
    headless::Type("Ann");
    c.script();
    EXPECT_EQ(RealName("Jo"), "Jo") << c.how;
    // No steps left over means that the prompt ended on the release, not already on the press.
    EXPECT_EQ(headless::PendingSteps(), 0u) << c.how;
  }
}

TEST_F(Buttons, EnterOnAFocusedButtonShowsItPressedForATenthOfASecond) {
  headless::Key(Key::Tab);
  headless::Key(Key::Tab);
  headless::Key(Key::Enter);
  // The headless clock moves on as the program waits, so the difference below is the time the
  // prompt took, including the pressed look.
  const auto start = headless::NowMs();
  EXPECT_EQ(RealName("Jo"), "Jo");
  EXPECT_GE(headless::NowMs() - start, 100u);

  // A hot key presses the button without the pressed look.
  prompt_test::StartAsTheEditor();
  headless::Char('c', Mods{.alt = true});
  const auto hotStart = headless::NowMs();
  EXPECT_EQ(RealName("Jo"), "Jo");
  EXPECT_LT(headless::NowMs() - hotStart, 100u);
}

// A form of its own with one button at (10, 3) of a plain window.
class OneButtonForm : public Buttons {
 protected:
  // The order matters: the window gives the field its place, the field must exist before a button
  // can be put in it, and the cast picks up the finished button.
  void SetUp() override {
    Buttons::SetUp();
    OpenTempForm();
    CreateFormWindow(5, 5, 40, 12, 1);
    AddNextField(1, 10, 3);
    ButtonField(1, "   ~O~K   ", 8);
    DrawForm();
    ComposeScreen();
    button = dynamic_cast<PushButton*>(FindFieldNode(1)->Field.get());
  }
  void TearDown() override {
    DisposeFields();
    CloseTempForm();
  }
  // Window (5, 5) with a single-line frame: interior cell (c, r) is screen
  // cell (c + 5, r + 5).
  static int Col(int c) { return c + 5; }
  static int Row(int r) { return r + 5; }

  // Belongs to the form's field node and is gone after DisposeFields. It is null if field 1 holds
  // something else, hence the check that opens the tests.
  PushButton* button = nullptr;
};

TEST_F(OneButtonForm, ButtonRecordOfTheCaption) {
  ASSERT_NE(button, nullptr);
  // The two tildes mark the hot letter and take no room, so ten characters give a width of 8. The
  // face adds a blank on either side and covers columns 10 to 19.
  EXPECT_EQ(button->Width, 8);
  EXPECT_EQ(button->X2, 19);
  EXPECT_EQ(button->Y2, 3);
  EXPECT_TRUE(button->IsButton);
  EXPECT_EQ(button->Kind, kObjectKind);
  EXPECT_EQ(button->Limits.SideBlockSize, kPlainButtonSideBlock);
  EXPECT_EQ(button->ReturnCode, 8);
  EXPECT_EQ(ActiveForm->DefaultButton, 0);

  AddNextField(2, 22, 3);
  DefaultButtonField(2, " ~C~ancel ", 200);
  auto* second = dynamic_cast<PushButton*>(FindFieldNode(2)->Field.get());
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(ActiveForm->DefaultButton, 2);
  // The code is kept widened as a signed value; the byte comes back out.
  EXPECT_EQ(second->ReturnCode, 0xFFC8);
  std::uint16_t key = 0;
  std::uint8_t code = 0;
  // Set by hand so that the test does not depend on how a caption's letter becomes a key code.
  second->HotKey = 302;
  key = 302;
  EXPECT_TRUE(second->HotKeyTest(key, code));
  // A hit uses up the key by setting it to 0.
  EXPECT_EQ(key, 0);
  EXPECT_EQ(code, 200);

  // An unknown field is left alone.
  ButtonField(9, "x", 1);
  // ButtonField fills a field made by AddNextField and does not create one.
  EXPECT_EQ(FindFieldNode(9), nullptr);
}

TEST_F(OneButtonForm, HotKeyOnlyWhenItMatchesAndTheButtonIsEnabled) {
  ASSERT_NE(button, nullptr);
  button->HotKey = 280;
  struct Case {
    std::uint16_t key;
    std::uint8_t state;
    bool hit;
  };
  for (Case c : {Case{280, kFieldEnabled, true}, Case{281, kFieldEnabled, false},
                 Case{280, kFieldDisabled, false}, Case{0, kFieldEnabled, false}}) {
    button->State = c.state;
    std::uint16_t key = c.key;
    std::uint8_t code = 0;
    EXPECT_EQ(button->HotKeyTest(key, code), c.hit) << c.key << " " << int(c.state);
    // A miss leaves the key as it was, and the code stays 0.
    EXPECT_EQ(key, c.hit ? 0 : c.key);
    EXPECT_EQ(code, c.hit ? 8 : 0);
  }
  // A hot key of 0 means none, so it must not match a key of 0 although the two are equal.
  button->HotKey = 0;
  std::uint16_t key = 0;
  std::uint8_t code = 0;
  button->State = kFieldEnabled;
  EXPECT_FALSE(button->HotKeyTest(key, code));
}

TEST_F(OneButtonForm, PressedLookMovesTheFaceRightAndIsDrawnOnlyOnAChange) {
  ASSERT_NE(button, nullptr);
  const int y = Row(3);
  EXPECT_EQ(headless::RowText(y, Col(10), Col(19)), "    OK    ");
  EXPECT_EQ(headless::CharAt(Col(11), y + 1), 0xDF);
  // The raised button's shadow also takes the column to the right of the face, which the pressed
  // face then covers.
  EXPECT_EQ(headless::CharAt(Col(20), y), 0xDC);

  button->ShowPressed(true);
  EXPECT_TRUE(ButtonShownPressed);
  EXPECT_EQ(headless::RowText(y, Col(11), Col(20)), "    OK    ");
  EXPECT_EQ(headless::CharAt(Col(10), y), ' ');
  // The face now starts at column 11, and one margin plus three blanks put the O at 15; raised, it
  // stands at 14.
  EXPECT_EQ(headless::AttrAt(Col(15), y), ActiveForm->Colour(56));
  EXPECT_EQ(headless::RowText(y + 1, Col(11), Col(20)), std::string(10, ' '));
  EXPECT_EQ(headless::CursorColumn(), Col(15));

  // The same look again draws nothing.
  WriteAt(15, 3, 0x4E, "#");
  // The mark overwrites the O; a redraw would wipe it out, so its survival shows that nothing was
  // drawn.
  button->ShowPressed(true);
  RefreshScreen();
  EXPECT_EQ(headless::CharAt(Col(15), y), '#');

  button->ShowPressed(false);
  EXPECT_FALSE(ButtonShownPressed);
  EXPECT_EQ(headless::RowText(y, Col(10), Col(19)), "    OK    ");
  EXPECT_EQ(headless::CharAt(Col(11), y + 1), 0xDF);
  EXPECT_EQ(headless::CursorColumn(), Col(14));
}

TEST_F(OneButtonForm, ColoursByModeAndState) {
  ASSERT_NE(button, nullptr);
  const FormRec& form = *ActiveForm;
  struct Case {
    const char* what;
    std::uint8_t mode, state;
    // The button is field 1, so 1 makes it the default and 0 leaves the form without one. The
    // cases show the precedence: disabled and focused both win over default.
    std::uint16_t defaultButton;
    std::uint8_t text, letter;
  };
  const Case cases[] = {
      {"focused", kDrawFocused, kFieldEnabled, 0, form.Colour(55), form.Colour(56)},
      {"arrived", kDrawArrived, kFieldEnabled, 1, form.Colour(55), form.Colour(56)},
      {"not focused", kDrawUnfocused, kFieldEnabled, 0, form.Colour(53), form.Colour(54)},
      {"default", kDrawUnfocused, kFieldEnabled, 1, form.Colour(58), form.Colour(59)},
      {"disabled", kDrawUnfocused, kFieldDisabled, 1, form.Colour(57), form.Colour(57)},
      {"disabled mode", kDrawDisabled, kFieldEnabled, 0, form.Colour(57), form.Colour(57)},
  };
  for (const Case& c : cases) {
    button->State = c.state;
    ActiveForm->DefaultButton = c.defaultButton;
    button->Draw(c.mode);
    RefreshScreen();
    // Column 10 is the face's margin and has the text colour; column 14 holds the hot letter.
    EXPECT_EQ(headless::AttrAt(Col(10), Row(3)), c.text) << c.what;
    EXPECT_EQ(headless::AttrAt(Col(14), Row(3)), c.letter) << c.what;
  }
}

TEST_F(OneButtonForm, ClearingTheFieldKeepsTheCaption) {
  ASSERT_NE(button, nullptr);
  button->ClearText();
  // The text is the caption with its tildes, which drawing still needs.
  EXPECT_EQ(button->Text, "   ~O~K   ");
}

}  // namespace

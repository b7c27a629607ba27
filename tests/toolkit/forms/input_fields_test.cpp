/*
 * Runs input fields on the headless machine, one at a time in a temporary form, and checks what
 * each stores, shows and reports. A test queues its keys, clicks and pauses first, because the
 * form takes them in one blocking run that has to find its ending key in the script. The fields
 * write to the test's own variable, so the checks see the stored value as well as the screen.
 * Loops over cases dispose of the field after each pass, since every pass adds its field under
 * number 1 again.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/toolkit/forms/forms_fixture.h"
#include "toolkit/forms/input_fields.h"
#include "toolkit/forms/spin_field.h"

namespace {

using namespace toolkit;
using platform::Key;
using platform::Mods;

// Fills the positions of a field that hold no text yet: an empty "###" shows three of these.
constexpr std::uint8_t kPad = 250;

// The form opens last in SetUp, on a machine that is already started and recording, so the tests
// can add fields at once.
class InputFields : public ::testing::Test {
 protected:
  void SetUp() override {
    forms_test::StartForms();
    forms_test::RecordScreensWhileWaiting();
    OpenTempForm();
  }
  // Runs even when an ASSERT has left the test early, so no field or form is carried into the next
  // test.
  void TearDown() override {
    DisposeFields();
    CloseTempForm();
  }

  // One field at column 10 of row 5, run until the script's last key (Esc
  // unless the script ends the form itself).
  std::uint8_t Run() { return RunForm(1); }
  // Needs a field with number 1 in the form. The cast is unchecked and holds because the string,
  // number and spin fields used here are all masked fields.
  MaskedField& Field() { return static_cast<MaskedField&>(*FindFieldNode(1)->Field); }
  // Both column bounds are included, hence the - 1: a width of 3 reads columns 10 to 12.
  std::string Shown(int width) { return headless::RowText(5, 10, 10 + width - 1); }
};

TEST_F(InputFields, APictureOfDigitsFillsUpAndThenReportsTheFieldFull) {
  std::string s;
  AddNextField(1, 10, 5);
  StringField(1, s, "###");
  DrawForm();
  EXPECT_EQ(Shown(3), std::string(3, char(kPad)));

  // "123" fills the three positions; the "4" finds no room and opens the message box, so it never
  // reaches s.
  headless::Type("1234");
  headless::Key(Key::Enter);  // closes " Field Full "
  headless::Key(Key::Esc);
  Run();
  EXPECT_EQ(s, "123");
  EXPECT_EQ(forms_test::Appearances("Field Full"), 1);
  EXPECT_EQ(forms_test::Appearances("The field is full. Press Ins to change to overtype"), 1);
  EXPECT_EQ(forms_test::Appearances("mode or delete some characters."), 1);
}

TEST_F(InputFields, OvertypeOnTheLastPositionReplacesTheLastCharacter) {
  std::string s = "123";
  AddNextField(1, 10, 5);
  StringField(1, s, "###");
  // In a full field End stops on the last character, not behind it. With insert mode switched off
  // by Ins, the "9" therefore lands on the "3" and gives 129.
  headless::Key(Key::End);
  headless::Key(Key::Ins);
  headless::Type("9");
  headless::Key(Key::Esc);
  Run();
  EXPECT_EQ(s, "129");
  EXPECT_FALSE(ActiveForm->InsertMode);
}

// The stored text tells which characters passed and the tone whether one was refused. "#" takes
// digits and also "-", "." and "E", so "1e9x" loses only its "x"; "!" turns letters into capitals;
// "@" takes letters and punctuation but refuses the "1" of "a1".
TEST_F(InputFields, APictureCharacterTakesOnlyItsOwnCharacters) {
  struct Case {
    const char* picture;
    const char* typed;
    const char* stored;
    bool tone;
  };
  for (Case c : {
           Case{"###", "A", "", true},
           Case{"###", "-.E", "-.E", false},
           Case{"#####", "1e9x", "1e9", true},
           Case{"!!!!", "ab", "AB", false},
           Case{"****", "ab", "ab", false},
           Case{"@@@@@", "a,b;", "a,b;", false},
           Case{"@@@", "a1", "a", true},
       }) {
    std::string s;
    AddNextField(1, 10, 5);
    StringField(1, s, c.picture);
    // The beep count keeps running from case to case, so only its growth during this run counts.
    int beepsBefore = headless::Beeps();
    headless::Type(c.typed);
    headless::Key(Key::Esc);
    headless::Pause(1000);  // lets the tone limiter forget the last beep
    Run();
    EXPECT_EQ(s, c.stored) << c.picture << " " << c.typed;
    EXPECT_EQ(headless::Beeps() > beepsBefore, c.tone) << c.picture << " " << c.typed;
    DisposeFields();
  }
}

TEST_F(InputFields, NonPictureCharactersAreShownAndSkippedByTheCursor) {
  std::string s = "1234";
  AddNextField(1, 10, 5);
  // The picture covers columns 10 to 18, but only its six "#" hold text, at 11 to 13 and 16 to 18.
  // Four characters put the cursor on the fifth position, which is column 17.
  StringField(1, s, "(###) ###");
  EXPECT_EQ(Field().Width, 6);
  EXPECT_EQ(Field().X2, 18);
  EXPECT_EQ(Field().CursorIndex, 5);
  EXPECT_EQ(Field().CursorColumn, 17);
  DrawForm();
  std::string expected = "(123) 4";
  expected += std::string(2, char(kPad));
  EXPECT_EQ(Shown(9), expected);

  headless::Key(Key::End);
  headless::Type("56");
  headless::Key(Key::Home);
  headless::Key(Key::Right);
  headless::Key(Key::Right);
  // The third step goes from column 13 straight to 16, over ")" and the blank. The text is 123456
  // by then, so Del takes the "4" and the cursor stays at column 16.
  headless::Key(Key::Right);
  headless::Key(Key::Del);
  headless::Key(Key::Esc);
  Run();
  EXPECT_EQ(s, "12356");
  EXPECT_EQ(Field().CursorColumn, 16);
}

TEST_F(InputFields, EditingKeysWorkOnTheTextAtTheCursor) {
  struct Case {
    const char* name;
    std::vector<Key> keys;
    const char* stored;
  };
  // The picture has six positions for five characters, so End stands behind the "5". Two steps
  // left from there reach the "4", and Backspace removes the "3" before it: 1245.
  for (const Case& c : {
           Case{"Del at the start", {Key::Home, Key::Del}, "2345"},
           Case{"Backspace at the end", {Key::End, Key::Backspace}, "1234"},
           Case{"Backspace at the start does nothing", {Key::Home, Key::Backspace}, "12345"},
           Case{"Left then Backspace", {Key::End, Key::Left, Key::Left, Key::Backspace}, "1245"},
       }) {
    std::string s = "12345";
    AddNextField(1, 10, 5);
    StringField(1, s, "******");
    for (Key k : c.keys) headless::Key(k);
    headless::Key(Key::Esc);
    Run();
    EXPECT_EQ(s, c.stored) << c.name;
    DisposeFields();
  }
}

TEST_F(InputFields, EraseFirstReplacesTheOldTextUnlessTheCursorMovesFirst) {
  struct Case {
    bool endFirst;
    std::int32_t stored;
  };
  // Without End the "7" wipes out the 42. After End it is appended and gives 427, which still fits
  // the three positions.
  for (Case c : {Case{false, 7}, Case{true, 427}}) {
    std::int32_t v = 42;
    AddNextField(1, 10, 5);
    LongIntField(1, v, "###", 0, 999);
    if (c.endFirst) headless::Key(Key::End);
    headless::Type("7");
    headless::Key(Key::Esc);
    Run();
    EXPECT_EQ(v, c.stored) << c.endFirst;
    DisposeFields();
  }
}

TEST_F(InputFields, TheTextTheFirstKeyWillReplaceIsMarked) {
  std::string s = "42";
  AddNextField(1, 10, 5);
  StringField(1, s, "####");
  std::vector<std::string> colours;
  // The hook sees the row before the key it is called for has taken effect: the first entry still
  // shows the mark although the key was Right, and the second shows that Right removed it.
  ActiveForm->AfterKeyHook = [&](std::uint8_t, std::uint8_t&) {
    colours.push_back(forms_test::RowAttrs(5, 10, 13));
  };
  headless::Key(Key::Right);
  headless::Key(Key::Esc);
  Run();
  const std::string marked{char(ActiveForm->Colour(49)), char(ActiveForm->Colour(49)),
                           char(ActiveForm->Colour(51)), char(ActiveForm->Colour(51))};
  // Has to be an ASSERT, since the checks below index the list.
  ASSERT_GE(colours.size(), 2u);
  EXPECT_EQ(colours[0], marked);
  EXPECT_EQ(colours[1], std::string(4, char(ActiveForm->Colour(51))));
  EXPECT_EQ(headless::CursorColumn(), 11);  // Home on arrival, then one right
  EXPECT_EQ(headless::CursorRow(), 5);
}

TEST_F(InputFields, CtrlEEmptiesTheFieldAndStoresAtOnce) {
  std::string s = "hello";
  AddNextField(1, 10, 5);
  StringField(1, s, "********");
  headless::Char('e', Mods{.ctrl = true});
  headless::Key(Key::Esc);  // Esc stores nothing itself
  Run();
  EXPECT_EQ(s, "");
  EXPECT_EQ(Field().CursorIndex, 1);
  EXPECT_EQ(Field().CursorColumn, 10);
}

TEST_F(InputFields, ANumberOutsideItsRangeOrNotANumberIsReported) {
  struct Case {
    std::int32_t min, max;
    const char* typed;
    const char* message;
  };
  // Min and max both 0 mean no limits but the type's own. Ten nines do not fit 32 bits and so
  // count as no number; -2147483648 does fit, but lies one below the lowest value allowed and
  // fails the range check instead.
  for (Case c : {
           Case{0, 160, "161", "Error value must be in the range 0 to 160"},
           Case{0, 160, "-", "Invalid number - make correction!"},
           Case{0, 160, "1-2", "Invalid number - make correction!"},
           Case{0, 0, "9999999999", "Invalid number - make correction!"},
           Case{0, 0, "-2147483648", "Error value must be in the range -2147483647 to 2147483647"},
       }) {
    // Starts the recording afresh; otherwise " Validation Error " would be counted again from the
    // cases before.
    forms_test::RecordScreensWhileWaiting();
    std::int32_t v = 5;
    AddNextField(1, 10, 5);
    LongIntField(1, v, "", c.min, c.max);
    headless::Type(c.typed);
    headless::Key(Key::F10);
    headless::Key(Key::Enter);  // the message box
    // F10 was refused and the form is still running, so Esc has to end it. That is why the run
    // gives the cancelled code.
    headless::Key(Key::Esc);
    EXPECT_EQ(Run(), kCancelledCode) << c.typed;
    EXPECT_EQ(forms_test::Appearances(c.message), 1) << c.typed;
    EXPECT_EQ(forms_test::Appearances(" Validation Error "), 1) << c.typed;
    DisposeFields();
  }
}

TEST_F(InputFields, ANumberFieldTakesItsWholeRange) {
  struct Case {
    std::int32_t min, max;
    const char* typed;
    std::int32_t stored;
  };
  // A min above max sets no limit either: with 10 and 5 the field takes 99999.
  for (Case c : {Case{0, 0, "-2147483647", -2147483647}, Case{0, 0, "2147483647", 2147483647},
                 Case{0, 160, "160", 160}, Case{-5, 0, "-5", -5}, Case{10, 5, "99999", 99999}}) {
    std::int32_t v = 1;
    AddNextField(1, 10, 5);
    LongIntField(1, v, "", c.min, c.max);
    headless::Type(c.typed);
    headless::Key(Key::F10);
    EXPECT_EQ(Run(), 0) << c.typed;
    EXPECT_EQ(v, c.stored) << c.typed;
    DisposeFields();
  }
}

TEST_F(InputFields, ALetterCannotBeTypedIntoANumberAndAnEmptyNumberStoresZero) {
  std::int32_t v = 42;
  AddNextField(1, 10, 5);
  LongIntField(1, v, "", 0, 160);
  // The refused letter does not trigger the replacement of the old text, so 42 is still there and
  // takes two Backspaces to remove.
  headless::Type("a");
  headless::Key(Key::End);
  headless::Key(Key::Backspace);
  headless::Key(Key::Backspace);
  headless::Key(Key::F10);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(v, 0);
  // The zero goes only into the variable; the field's own text stays empty.
  EXPECT_EQ(Field().Text, "");
}

TEST_F(InputFields, AnEmptyStringFailsWithoutEmptyOK) {
  std::string s = "x";
  AddNextField(1, 10, 5);
  StringField(1, s, "*****");
  // Naming EraseFirst alone leaves EmptyOK out, so F10 now refuses an empty text.
  SetFieldOptions(1, EraseFirst, UnrestrictedSet(), UnrestrictedSet());
  headless::Key(Key::End);
  headless::Key(Key::Backspace);
  headless::Key(Key::F10);
  headless::Key(Key::Enter);
  headless::Key(Key::Esc);
  EXPECT_EQ(Run(), kCancelledCode);
  EXPECT_EQ(forms_test::Appearances("This field cannot be empty!"), 1);
}

// Column 11 is the second character, and the click counts as a cursor move, so "9" is inserted
// instead of replacing the text: 19234. The cursor is then on the third position, and the click at
// 16 leaves it there for the "x".
TEST_F(InputFields, AClickPlacesTheCursorAndKeepsTheText) {
  std::string s = "1234";
  AddNextField(1, 10, 5);
  StringField(1, s, "********");
  headless::MouseDown(11, 5);
  headless::Pause(100);
  headless::MouseUp(11, 5);
  headless::Type("9");
  headless::MouseDown(16, 5);  // a pad past the first one: the cursor stays
  headless::Pause(100);
  headless::MouseUp(16, 5);
  headless::Type("x");
  headless::Key(Key::Esc);
  Run();
  EXPECT_EQ(s, "19x234");
}

TEST_F(InputFields, TheFieldFullMessageCanBeSwitchedOff) {
  std::string s = "ab";
  AddNextField(1, 10, 5);
  StringField(1, s, "**");
  // With the message off the refused "c" opens no box, so the script needs no Enter to close one.
  ActiveForm->ShowFieldFull = false;
  headless::Key(Key::End);
  headless::Type("c");
  headless::Key(Key::Esc);
  Run();
  EXPECT_EQ(s, "ab");
  EXPECT_EQ(forms_test::Appearances("Field Full"), 0);
}

// The full field does not refuse the second key: "a" is stored as "A", then "b" takes its place as
// "B".
TEST_F(InputFields, AFieldOfWidthOneTakesEachCharacterAsItsWholeText) {
  std::string s;
  AddNextField(1, 10, 5);
  StringField(1, s, "!");
  headless::Type("ab");
  headless::Key(Key::Esc);
  Run();
  EXPECT_EQ(s, "B");
}

// ---- Spin field -----------------------------------------------------------------

class SpinFields : public InputFields {
 protected:
  // A member rather than a local of Spin, because the field keeps writing to it during the later
  // run.
  std::int32_t value = 0;
  void Spin(std::int32_t v, std::int32_t min, std::int32_t max, std::uint8_t width = 3) {
    value = v;
    AddNextField(1, 10, 5);
    SpinField(1, value, width, min, max, 1);
  }
};

TEST_F(SpinFields, AltUpAndAltDownStepWithinTheRange) {
  struct Case {
    std::int32_t start, min, max;
    std::vector<Key> keys;  // with Alt
    std::int32_t end;
  };
  // Equal limits do not hold the value: from 5, two steps up and three down end at 4, outside 5 to
  // 5.
  for (const Case& c : {
           Case{160, 0, 160, {Key::Up}, 160},
           Case{160, 0, 160, {Key::Down}, 159},
           Case{0, 0, 160, {Key::Down}, 0},
           Case{5, 5, 5, {Key::Up, Key::Up, Key::Down, Key::Down, Key::Down}, 4},
           Case{999, 0, 0, {Key::Up}, 999},  // 1000 would not fit three columns
       }) {
    Spin(c.start, c.min, c.max);
    for (Key k : c.keys) headless::Key(k, Mods{.alt = true});
    headless::Key(Key::Esc);
    Run();
    EXPECT_EQ(value, c.end) << c.start << " " << c.max;
    DisposeFields();
  }
}

TEST_F(SpinFields, HoldingTheMouseOnAnArrowRepeatsUntilTheLimit) {
  Spin(158, 0, 160);
  headless::MouseDown(10 + 2 + 3, 5);  // the up arrow, X2 + 3
  headless::Pause(2000);
  headless::MouseUp(15, 5);
  headless::Key(Key::Esc);
  std::uint64_t start = headless::NowMs();
  Run();
  EXPECT_EQ(value, 160);
  // Two steps reach the limit, yet the run lasts the whole pause: the field follows the button
  // until it is released.
  EXPECT_GE(headless::NowMs() - start, 2000u);

  DisposeFields();
  Spin(3, 0, 160);
  headless::MouseDown(14, 5);  // the down arrow, X2 + 2
  headless::Pause(380);        // the first step, the repeat delay, one more
  headless::MouseUp(14, 5);
  headless::Key(Key::Esc);
  Run();
  EXPECT_EQ(value, 1);
}

TEST_F(SpinFields, TheArrowsAreDrawnBesideTheDigits) {
  Spin(42, 0, 160);
  DrawForm();
  // The digits end at column 12. Then come a half block, the down arrow at 14, the up arrow at 15
  // and the other half block, which are the four columns of ExtraWidth.
  EXPECT_EQ(headless::RowText(5, 13, 16), "\xDE\x1F\x1E\xDD");
  const std::uint8_t arrows = ActiveForm->Colour(78);
  EXPECT_EQ(headless::AttrAt(14, 5), arrows);
  EXPECT_EQ(headless::AttrAt(15, 5), arrows);
  // The half blocks: the arrows' background as foreground, over what lay there.
  EXPECT_EQ(headless::AttrAt(13, 5), MakeAttr(BackOf(arrows), 0));
  EXPECT_EQ(Field().ExtraWidth, 4);

  FindFieldNode(1)->Field->State = kFieldDisabled;
  DrawForm();
  // The first DrawForm left the arrows on the screen, so blanks here mean that drawing a disabled
  // field overwrites them.
  EXPECT_EQ(headless::RowText(5, 13, 16), "    ");
}

TEST_F(SpinFields, TypingStillEditsTheDigits) {
  Spin(12, 0, 160);
  // The first digit replaces the old 12, as in a plain number field, so the result is 150.
  headless::Type("150");
  headless::Key(Key::F10);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(value, 150);
}

}  // namespace

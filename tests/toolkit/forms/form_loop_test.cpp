/*
 * Drives a form from input that is queued in advance, then checks what the run left behind. A test
 * adds fields to the temporary form, queues keys or clicks through headless, and calls RunForm,
 * which takes the events in order until one of them ends the form. The queue therefore has to
 * finish with an event that does so, such as Esc, an accepted F10 or a hook's end action. Results
 * are read from the return code, the variables bound to the fields, the focus list filled by a
 * hook, and the screens recorded while the form waited. A few tests skip the loop and call the
 * neighbour search or the drawing directly on ActiveForm.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/toolkit/forms/forms_fixture.h"
#include "toolkit/forms/input_fields.h"
#include "toolkit/windows/window_actions.h"

namespace {

using namespace toolkit;
using platform::Key;
using platform::Mods;

class FormLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    forms_test::StartForms();
    OpenTempForm();
  }
  void TearDown() override {
    // A test may already have closed the form itself to look at the screen behind it; without this
    // check the fields and the form would be taken down a second time.
    if (TempFormOpen) {
      DisposeFields();
      CloseTempForm();
    }
  }

  // Three string fields in a closed chain on rows 2, 3 and 4.
  void ThreeFields() {
    // AddLastField gives field 3 the next neighbour 1, which closes the ring. The strings are
    // fixture members, so they outlive the RunForm calls that store typing in them.
    AddNextField(1, 10, 2);
    StringField(1, a, "*****");
    AddNextField(2, 10, 3);
    StringField(2, b, "*****");
    AddLastField(3, 10, 4);
    StringField(3, c, "*****");
  }

  // The current field after every event, from the after-key hook.
  void RecordFocus() {
    ActiveForm->AfterKeyHook = [this](std::uint8_t field, std::uint8_t&) {
      // The hook also runs once before the first key, with field 0. Skipping that call makes
      // focus[0] the field reached by the first queued event.
      if (field != 0) focus.push_back(field);
    };
  }

  std::string a, b, c;
  std::vector<int> focus;
};

TEST_F(FormLoop, FocusFollowsTheNeighbourChain) {
  struct Case {
    const char* name;
    std::vector<std::pair<Key, Mods>> keys;
    std::vector<int> expected;
  };
  const Mods none{}, shift{.shift = true}, alt{.alt = true};
  // The cases start on field 1 of the ring 1, 2, 3. Up from 1 wraps to 3, and two Downs then give
  // 1 and 2, so the expected list is {3, 1, 2}.
  for (const Case& c : {
           Case{"Tab wraps to the first", {{Key::Tab, none}, {Key::Tab, none}, {Key::Tab, none}},
                {2, 3, 1}},
           Case{"Shift+Tab from the first goes to the last", {{Key::Tab, shift}, {Key::Tab, shift}},
                {3, 2}},
           Case{"Up and Down", {{Key::Up, none}, {Key::Down, none}, {Key::Down, none}}, {3, 1, 2}},
           Case{"Alt+Right and Alt+Left", {{Key::Right, alt}, {Key::Left, alt}, {Key::Left, alt}},
                {2, 1, 3}},
       }) {
    ThreeFields();
    focus.clear();
    RecordFocus();
    for (auto [key, mods] : c.keys) headless::Key(key, mods);
    // Ends the run. Esc is an event like the others, so it adds one more entry: three Tabs record
    // {2, 3, 1, 1}, and the last entry is dropped before the comparison.
    headless::Key(Key::Esc);
    EXPECT_EQ(RunForm(1), kCancelledCode) << c.name;
    focus.pop_back();  // the Esc event
    EXPECT_EQ(focus, c.expected) << c.name;
    DisposeFields();
  }
}

TEST_F(FormLoop, AFirstFieldOutsideTheFormStartsOnFieldOne) {
  // Fields 1 to 3 exist, so 0 and 4 lie just outside on either side and fall back to 1, while 3 is
  // taken as given.
  for (auto [first, expected] : {std::pair{0, 1}, std::pair{4, 1}, std::pair{3, 3}}) {
    ThreeFields();
    headless::Key(Key::Esc);
    RunForm(static_cast<std::uint8_t>(first));
    EXPECT_EQ(ActiveForm->CurrentField, expected) << first;
    DisposeFields();
  }
}

// Fields 1..n on rows; disabled ones as listed; next neighbours as given.
void ChainOfFields(const std::vector<std::uint8_t>& next, const std::vector<bool>& enabled) {
  for (std::size_t i = 0; i < next.size(); ++i) {
    // Field IDs count from 1 and the vector from 0, so next[0] is the next neighbour of field 1.
    // With {2, 3, 2}, field 3 points back to field 2.
    auto id = static_cast<std::uint8_t>(i + 1);
    AddField(id, 0, 0, 0, next[i], 10, static_cast<std::uint8_t>(id + 1));
    FormField& f = *FindFieldNode(id)->Field;
    f.State = enabled[i] ? kFieldEnabled : kFieldDisabled;
  }
  // FindNeighbour is called without RunForm, so the starting point is set by hand. Number and node
  // must name the same field.
  ActiveForm->CurrentField = 1;
  ActiveForm->CurrentNode = FindFieldNode(1);
}

TEST_F(FormLoop, ANeighbourWalkThatFindsNoFieldToFocusStops) {
  // 2 -> 3 -> 2 and 2 -> 3 -> 4 -> 2: back at the first field visited.
  ChainOfFields({2, 3, 2}, {true, false, false});
  // From 1 the walk visits 2 and 3, both disabled, and meets 2 again. The answer is that first
  // visited field even though it cannot take the focus, so a caller can't take the result as proof
  // of a focusable field.
  EXPECT_EQ(FindNeighbour(kDirectionNext), 2);
  DisposeFields();
  ChainOfFields({2, 3, 4, 2}, {true, false, false, false});
  EXPECT_EQ(FindNeighbour(kDirectionNext), 2);
  DisposeFields();

  // 2 -> 3 -> 4 -> 3 -> 4 ...: never back at 2, stopped after 250 steps.
  ChainOfFields({2, 3, 4, 3}, {true, false, false, false});
  // Counted from field 2, odd steps land on 3 and even steps on 4, so the 250th step ends on 4. A
  // different step limit could change this number.
  EXPECT_EQ(FindNeighbour(kDirectionNext), 4);
  DisposeFields();

  // A neighbour that no field has gives field 1.
  ChainOfFields({9, 1}, {true, true});
  EXPECT_EQ(FindNeighbour(kDirectionNext), 1);
  DisposeFields();

  // A disabled or non-tab-stop field is passed over.
  ChainOfFields({2, 3, 1}, {true, false, true});
  EXPECT_EQ(FindNeighbour(kDirectionNext), 3);
  FindFieldNode(3)->Field->TabStop = false;
  // With 3 no longer a tab stop and 2 disabled, the walk goes round to field 1, where it began.
  EXPECT_EQ(FindNeighbour(kDirectionNext), 1);
}

TEST_F(FormLoop, TabIntoAChainWithoutAFocusableFieldDoesNotHang) {
  ChainOfFields({2, 3, 2}, {true, false, false});
  // The walk started by Tab finds no field to focus. Esc is read only if that walk comes to an
  // end, so the cancelled code below shows that the loop went on.
  headless::Key(Key::Tab);
  headless::Key(Key::Esc);
  EXPECT_EQ(RunForm(1), kCancelledCode);
  EXPECT_EQ(ActiveForm->PreviousField, 1);
}

TEST_F(FormLoop, EscEndsAtOnceWithoutValidationAndTheTypingIsStored) {
  std::int32_t value = 5;
  AddNextField(1, 10, 2);
  LongIntField(1, value, "###", 0, 160);
  // 999 is above the limit of 160. No Enter is queued for a message box, because Esc has to end
  // the form without one, and the value is stored all the same.
  headless::Type("999");
  headless::Key(Key::Esc);
  EXPECT_EQ(RunForm(1), kCancelledCode);
  EXPECT_EQ(value, 999);
}

TEST_F(FormLoop, F10FinishesWithExitCodeZeroOnlyWhenTheFieldValidates) {
  forms_test::RecordScreensWhileWaiting();
  std::int32_t value = 5;
  AddNextField(1, 10, 2);
  LongIntField(1, value, "###", 0, 160);
  // The typing replaces the 5. The first F10 is refused because 200 is above 160, Backspace turns
  // 200 into 20, and the second F10 then returns 0. The box text must appear once, for the refused
  // attempt.
  headless::Type("200");
  headless::Key(Key::F10);
  headless::Key(Key::Enter);  // closes the message box
  headless::Key(Key::Backspace);
  headless::Key(Key::F10);
  EXPECT_EQ(RunForm(1), 0);
  EXPECT_EQ(value, 20);
  EXPECT_EQ(forms_test::Appearances("Error value must be in the range 0 to 160"), 1);
}

TEST_F(FormLoop, AWindowCloseRequestCancelsOnlyWhenTheFormSaysSo) {
  // Notes the keys that reach the field, so the test can tell a key handled by the loop from one
  // passed on to the field. Returning 0 gives the loop nothing to act on.
  struct Recorder : FormField {
    explicit Recorder(const FieldRec& rec) : FormField(rec) {}
    std::uint8_t HandleKey(std::uint16_t key, std::uint8_t, std::uint8_t) override {
      keys.push_back(key);
      return 0;
    }
    std::vector<std::uint16_t> keys;
  };
  for (bool cancels : {true, false}) {
    CreateFormWindow(10, 5, 40, 10, 7);
    SetWindowKind(FormWindow(), 2);
    ActiveForm->CloseCancels = cancels;
    AddNextField(1, 2, 2);
    Recorder* field = ChangeFieldKind<Recorder>(*FindFieldNode(1));
    headless::Key(Key::F3, Mods{.alt = true});
    // When closing does not cancel, the form goes on running and needs Esc to end. PendingSteps
    // being 0 afterwards shows that the close request did not end the form before Esc was read.
    if (!cancels) headless::Key(Key::Esc);
    EXPECT_EQ(RunForm(1), kCancelledCode);
    EXPECT_TRUE(field->keys.empty()) << cancels;
    EXPECT_EQ(headless::PendingSteps(), 0u) << cancels;
    // Also closes the form window, so the next pass can create its own. The recorder belongs to
    // the field list and has to be read before this.
    DisposeFields();
  }
}

TEST_F(FormLoop, EnterPressesTheDefaultButtonFromAnInputFieldAndTheFocusedButtonOnAButton) {
  struct Case {
    const char* name;
    std::uint8_t defaultCode;
    int tabs;
    std::uint8_t expected;
  };
  // With no Tab, Enter is pressed in the text field and gives the code of button 2. Two Tabs go
  // from 1 over 2 to 3, where Enter gives that button's own 117 although button 2 is the default.
  // The last case shows that typing is stored even when the default button returns 117.
  for (Case c : {Case{"default button", 8, 0, 8}, Case{"focused button", 8, 2, 117},
                 Case{"default with a cancel code", 117, 0, 117}}) {
    std::string text = "old";
    AddNextField(1, 10, 2);
    StringField(1, text, "*****");
    AddNextField(2, 10, 4);
    forms_test::MakeTestButton(2, " OK ", c.defaultCode, true);
    AddLastField(3, 20, 4);
    forms_test::MakeTestButton(3, " Cancel ", 117);
    headless::Type("new");
    for (int i = 0; i < c.tabs; ++i) headless::Key(Key::Tab);
    headless::Key(Key::Enter);
    EXPECT_EQ(RunForm(1), c.expected) << c.name;
    EXPECT_EQ(text, "new") << c.name;
    DisposeFields();
  }
}

TEST_F(FormLoop, TheDefaultButtonLooksOrdinaryWhileAnotherButtonHasTheFocus) {
  std::string text;
  AddNextField(1, 10, 2);
  StringField(1, text, "*****");
  AddNextField(2, 10, 4);
  forms_test::MakeTestButton(2, " OK ", 8, true);
  AddLastField(3, 20, 4);
  forms_test::MakeTestButton(3, " Cancel ", 117);
  std::vector<std::uint8_t> okColours;
  ActiveForm->AfterKeyHook = [&](std::uint8_t, std::uint8_t&) {
    // Column 10, row 4 is the first cell of the OK caption, so its attribute tells which colour
    // slot the button was last drawn with.
    okColours.push_back(headless::AttrAt(10, 4));
  };
  headless::Key(Key::Tab, Mods{.shift = true});  // to Cancel
  headless::Key(Key::Tab);                       // to the input field
  headless::Key(Key::Esc);
  RunForm(1);
  // Three keys give four entries because the hook also runs before the first key. Entry 0 is the
  // opening state, entry 1 follows Shift+Tab to Cancel, and entry 2 follows Tab back to the text
  // field.
  ASSERT_EQ(okColours.size(), 4u);
  EXPECT_EQ(okColours[0], ActiveForm->Colour(58));
  EXPECT_EQ(okColours[1], ActiveForm->Colour(53));
  EXPECT_EQ(okColours[2], ActiveForm->Colour(58));
}

TEST_F(FormLoop, ValidateAllAtFinishMovesFreelyThenStopsOnTheFirstFailingField) {
  forms_test::RecordScreensWhileWaiting();
  // Field 1 holds a valid 5, while 50 and 60 both exceed their limits. Two failing fields are
  // needed to show that the check stops at the first of them.
  std::int32_t one = 5, two = 50, three = 60;
  ActiveForm->ValidateAllAtFinish = true;
  AddNextField(1, 10, 2);
  LongIntField(1, one, "###", 0, 10);
  AddNextField(2, 10, 3);
  LongIntField(2, two, "###", 0, 10);
  AddLastField(3, 10, 4);
  LongIntField(3, three, "###", 0, 20);
  headless::Key(Key::Tab);
  headless::Key(Key::Tab);
  headless::Key(Key::Tab, Mods{.shift = true});
  headless::Key(Key::Tab);
  headless::Key(Key::F10);
  headless::Key(Key::Enter);  // the message box of field 2
  headless::Key(Key::Esc);
  RecordFocus();
  EXPECT_EQ(RunForm(1), kCancelledCode);
  // The four moves give 2, 3, 2, 3. F10 then puts the focus back on field 2, and Esc records 2
  // once more. The Enter that closes the message box is not a form event and adds nothing.
  EXPECT_EQ(focus, (std::vector<int>{2, 3, 2, 3, 2, 2}));
  // Only field 2 was checked: not on the way, not field 3 after it.
  EXPECT_EQ(forms_test::Appearances("Error value must be in the range 0 to 10"), 1);
  EXPECT_EQ(forms_test::Appearances("Error value must be in the range 0 to 20"), 0);
}

TEST_F(FormLoop, WithoutValidateAllLeavingAnInvalidFieldIsRefused) {
  forms_test::RecordScreensWhileWaiting();
  std::int32_t one = 50, two = 0;
  AddNextField(1, 10, 2);
  LongIntField(1, one, "###", 0, 10);
  AddLastField(2, 10, 3);
  LongIntField(2, two, "###", 0, 10);
  RecordFocus();
  headless::Key(Key::Tab);
  headless::Key(Key::Enter);  // the message box
  headless::Key(Key::Esc);
  RunForm(1);
  // One entry for the refused Tab and one for Esc, both on field 1. The Enter between them goes to
  // the message box. Esc does not check the field again, so the message is seen once.
  EXPECT_EQ(focus, (std::vector<int>{1, 1}));
  EXPECT_EQ(forms_test::Appearances("Error value must be in the range 0 to 10"), 1);
}

TEST_F(FormLoop, AKeyHookCanSwallowAKeyOrEndTheForm) {
  std::string text;
  AddNextField(1, 10, 2);
  StringField(1, text, "*****");
  // The hook gets key and action by reference and runs before the field sees the key. Setting key
  // to 0 drops it, so "axb" arrives as "ab"; setting action ends the run without Esc.
  SetKeyHook([](std::uint16_t& key, std::uint8_t&, std::uint8_t& action) {
    if (key == 'x') key = 0;
    if (key == 316) action = kActionEndForm;  // F2
  });
  headless::Type("axb");
  headless::Key(Key::F2);
  EXPECT_EQ(RunForm(1), kHookEndedCode);
  EXPECT_EQ(text, "ab");
}

TEST_F(FormLoop, AHotKeyMovesTheFocusToItsField) {
  ThreeFields();
  SetFieldHotKey(3, 305);  // Alt+N
  RecordFocus();
  headless::Char('n', Mods{.alt = true});
  headless::Key(Key::Esc);
  RunForm(1);
  EXPECT_EQ(focus.front(), 3);
}

TEST_F(FormLoop, TheFinalCheckHookCanKeepTheFormRunning) {
  ThreeFields();
  int calls = 0;
  // The answer names the field to go back to, and 0 lets the form finish. The first F10 therefore
  // moves the focus to field 2 and the second ends the form, which leaves {2, 2} in the list.
  ActiveForm->FinalCheckHook = [&]() -> std::uint8_t { return ++calls == 1 ? 2 : 0; };
  RecordFocus();
  headless::Key(Key::F10);
  headless::Key(Key::F10);
  EXPECT_EQ(RunForm(1), 0);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(focus, (std::vector<int>{2, 2}));
}

TEST_F(FormLoop, ALeaveHookThatAnswersZeroKeepsTheFocus) {
  ThreeFields();
  // The field argument is the target of the move and can be changed. Answering 0 calls the move
  // off, so Tab leaves the focus on field 1.
  ActiveForm->LeaveHook = [](std::uint8_t& field, std::uint8_t&) { field = 0; };
  RecordFocus();
  headless::Key(Key::Tab);
  headless::Key(Key::Esc);
  RunForm(1);
  EXPECT_EQ(focus.front(), 1);
}

TEST_F(FormLoop, AutoTabMovesOnWhenTypingFillsTheField) {
  AddNextField(1, 10, 2);
  StringField(1, a, "**");
  AddLastField(2, 10, 3);
  StringField(2, b, "**");
  // Or-ing the bit in keeps the default options the field was given when it was added.
  FindFieldNode(1)->Field->Options |= AutoTab;
  RecordFocus();
  headless::Type("xyz");
  headless::Key(Key::Esc);
  RunForm(1);
  EXPECT_EQ(a, "xy");
  EXPECT_EQ(b, "z");
  // The picture holds two characters: x leaves the focus on 1, y fills the field and moves it to
  // 2, z is typed there, and Esc is recorded on 2 as well.
  EXPECT_EQ(focus, (std::vector<int>{1, 2, 2, 2}));
}

TEST_F(FormLoop, LabelsAreDrawnByTheirPositionRule) {
  struct Case {
    const char* name;
    std::uint8_t labelX, labelY;
    std::string label;
    int column, row;  // where the label starts; column 0: right-aligned
    std::string shown;
  };
  // The tildes mark the highlighted letter and take no column: "Name" has 4 letters, so it starts
  // at 20 - 4 - 1 = 15. The long label has 20 letters, which would give -1, so the column is 0 and
  // the last 19 letters fill columns 1 to 19.
  for (const Case& c : {
           Case{"left of the field, one blank before it", 0, 0, "~N~ame", 15, 5, "Name"},
           Case{"above the field, from its column", 255, 255, "~N~ame", 20, 4, "Name"},
           Case{"placed", 3, 9, "~N~ame", 3, 9, "Name"},
           Case{"too long to fit on the left", 0, 0, "A much ~l~onger label!", 0, 5,
                " much longer label!"},
       }) {
    AddNextField(1, 20, 5);
    StringField(1, a, "*****");
    SetFieldLabel(1, c.labelX, c.labelY, c.label);
    EXPECT_EQ(LabelColumn(c.labelX, 20, c.label), c.column) << c.name;
    // Draws without running the form, so no label is in its focused colours and slots 61 and 62
    // are the ones to expect.
    DrawForm();
    if (c.column == 0) {
      // Ends one column before the field, its start cut, without highlight.
      EXPECT_EQ(headless::RowText(c.row, 1, 19), c.shown) << c.name;
      EXPECT_EQ(forms_test::RowAttrs(c.row, 1, 19), std::string(19, char(ActiveForm->Colour(61))))
          << c.name;
    } else {
      int last = c.column + static_cast<int>(c.shown.size()) - 1;
      EXPECT_EQ(headless::RowText(c.row, c.column, last), c.shown) << c.name;
      EXPECT_EQ(headless::AttrAt(c.column, c.row), ActiveForm->Colour(62)) << c.name;
      EXPECT_EQ(headless::AttrAt(c.column + 1, c.row), ActiveForm->Colour(61)) << c.name;
    }
    DisposeFields();
    platform::SetVideoMode(platform::kColourTextMode);
  }
}

TEST_F(FormLoop, TheFocusedLabelHasItsOwnColours) {
  AddNextField(1, 20, 5);
  StringField(1, a, "*****");
  SetFieldLabel(1, 0, 0, "~N~ame");
  AddLastField(2, 20, 6);
  StringField(2, b, "*****");
  SetFieldLabel(2, 0, 0, "~C~ity");
  std::vector<std::string> colours;
  ActiveForm->AfterKeyHook = [&](std::uint8_t, std::uint8_t&) {
    // Four bytes per event: the highlighted N and the a after it from row 5, then the C and the i
    // from row 6.
    colours.push_back(forms_test::RowAttrs(5, 15, 16) + forms_test::RowAttrs(6, 15, 16));
  };
  headless::Key(Key::Tab);
  headless::Key(Key::Esc);
  RunForm(1);
  const FormRec& f = *ActiveForm;
  std::string focusedFirst{char(f.Colour(64)), char(f.Colour(63)), char(f.Colour(62)), char(f.Colour(61))};
  std::string focusedSecond{char(f.Colour(62)), char(f.Colour(61)), char(f.Colour(64)), char(f.Colour(63))};
  ASSERT_GE(colours.size(), 2u);
  // Entry 0 comes from the hook call before the first key, with field 1 focused; entry 1 follows
  // Tab. Slots 64 and 63 are the focused pair for highlight and text, 62 and 61 the ordinary pair.
  EXPECT_EQ(colours[0], focusedFirst);
  EXPECT_EQ(colours[1], focusedSecond);
}

TEST_F(FormLoop, AClickOnALabelMovesTheFocusToItsField) {
  AddNextField(1, 20, 5);
  StringField(1, a, "*****");
  AddLastField(2, 20, 7);
  StringField(2, b, "*****");
  SetFieldLabel(2, 0, 0, "City");  // columns 15-18 of row 7
  RecordFocus();
  headless::Click(16, 7);
  headless::Key(Key::Esc);
  RunForm(1);
  EXPECT_EQ(focus.front(), 2);
  EXPECT_EQ(FieldAt(19, 7, true), 2);  // the blank after the label counts
  EXPECT_EQ(FieldAt(14, 7, true), 0);
}

TEST_F(FormLoop, AFormWithAWindowRunsModallyAndLeavesTheScreenAsItWas) {
  platform::Cell* cells = platform::VideoMemory();
  // Letters that change from cell to cell make a shifted or partly restored screen differ from the
  // snapshot; one repeated letter would hide that.
  for (int i = 0; i < platform::kScreenCells; ++i)
    cells[i] = static_cast<platform::Cell>(0x1E00 | ('a' + i % 26));
  const std::string before = headless::ScreenText();

  forms_test::RecordScreensWhileWaiting();
  std::string name = "Bob";
  CreateFormWindow(20, 8, 50, 14, 7);
  AddNextField(1, 12, 2);
  StringField(1, name, "**********");
  SetFieldLabel(1, 0, 0, "Name");
  headless::Type("Al");
  headless::Key(Key::Enter);  // no default button: the field refuses Enter
  headless::Key(Key::Esc);
  EXPECT_EQ(RunForm(1), kCancelledCode);
  EXPECT_EQ(name, "Al");
  // The window's interior starts at screen column 22, row 9.
  EXPECT_GE(forms_test::Appearances("Name Al"), 1);
  DisposeFields();
  CloseTempForm();
  EXPECT_EQ(headless::ScreenText(), before);
  // ScreenText compares the characters only, so the attribute in the high byte of each cell is
  // checked here.
  for (int i = 0; i < platform::kScreenCells; ++i) ASSERT_EQ(cells[i] >> 8, 0x1E);
}

TEST_F(FormLoop, AZoomedFormWindowIsDrawnAgain) {
  forms_test::RecordScreensWhileWaiting();
  std::string name = "Bob";
  CreateFormWindow(20, 8, 50, 14, 7);
  SetWindowKind(FormWindow(), 4);
  std::string other = "Ann";
  AddNextField(1, 2, 2);
  StringField(1, name, "*****");
  AddLastField(2, 2, 3);
  StringField(2, other, "*****");
  headless::Key(Key::F5);  // zoom: the window's buffer is blank but for its frame
  headless::Key(Key::Esc);
  RunForm(1);
  // Zoomed to the whole screen, field 2's first cell is screen column 4, row 4.
  bool redrawn = false;
  // A row takes 81 characters in the recorded text, so row 4, column 4 is at 3 * 81 + 3. Before
  // the zoom "Ann" stands at column 23, row 11, so a match here can only come from drawing the
  // fields again.
  for (const auto& screen : forms_test::SeenScreens())
    redrawn = redrawn || screen.substr(3 * 81 + 3, 3) == "Ann";
  EXPECT_TRUE(redrawn);
}

TEST_F(FormLoop, TheHelpKeyCallsHelpWithTheFormAndFieldNumbers) {
  // Static, so that the lambda can fill them without a capture.
  static std::uint16_t context;
  static HelpInfo info;
  HelpHook = [](std::uint16_t c, HelpInfo i) {
    context = c;
    info = i;
  };
  ThreeFields();
  headless::Key(Key::Tab);
  headless::Key(Key::F1);
  headless::Key(Key::Esc);
  RunForm(1);
  EXPECT_EQ(context, 3000);
  // The numbers are 16 bits wide with the low byte first: 0x0BB8 is 3000. Tab has moved the focus
  // from 1 to 2, which gives the field and the previous field.
  std::array<std::uint8_t, 8> expected{0xB8, 0x0B, 2, 0, 1, 0, 0, 0};  // 3000, field 2, previous 1
  EXPECT_EQ(info.bytes, expected);
}

}  // namespace

/*
 * Checks how forms and fields are created, configured and taken down, without running the input
 * loop. Calls work on global state: the Forms table, the ActiveForm pointer and FormsErrorCode,
 * which carries failures because the calls return nothing. Slot 0 of the table holds the temporary
 * form, and CreateForms fills the slots from 1 up. Tests look straight into the form and field
 * records afterwards, and simulate short memory by overriding the heap measures.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/toolkit/forms/forms_fixture.h"
#include "toolkit/forms/input_fields.h"

namespace {

using namespace toolkit;

class FormManager : public ::testing::Test {
 protected:
  void SetUp() override { forms_test::StartForms(); }
  // Some tests end with the override still in place; without this the next one would start with
  // too little memory.
  void TearDown() override { platform::OverrideHeapMeasures(std::nullopt, std::nullopt); }
};

TEST_F(FormManager, CreateFormsRefusesCountsOutsideTheTableAndASecondCall) {
  for (std::uint8_t count : {0, 11}) {
    // Starts again with an empty table, so the second count is not refused because of what the
    // first one did.
    InitForms();
    CreateForms(count);
    // The cast prints the count as a number; a std::uint8_t would be written as a character.
    EXPECT_EQ(FormsErrorCode, kErrFormNumber) << int(count);
    EXPECT_EQ(FormsCreated, 0);
    for (const auto& form : Forms) EXPECT_EQ(form, nullptr);
  }

  InitForms();
  CreateForms(3);
  EXPECT_EQ(FormsErrorCode, 0);
  EXPECT_EQ(FormsCreated, 3);
  EXPECT_EQ(CurrentForm, 1);
  EXPECT_EQ(ActiveForm, Forms[1].get());
  EXPECT_NE(Forms[3], nullptr);
  EXPECT_EQ(Forms[4], nullptr);

  // The count itself is valid, so the refusal comes from the forms that already exist, and those
  // stay as they are.
  CreateForms(2);
  EXPECT_EQ(FormsErrorCode, kErrFormsExist);
  EXPECT_EQ(FormsCreated, 3);
}

TEST_F(FormManager, TheTemporaryFormGivesBackTheFormThatWasCurrent) {
  OpenTempForm();
  EXPECT_TRUE(TempFormOpen);
  EXPECT_EQ(CurrentForm, 0);
  EXPECT_EQ(ActiveForm, Forms[0].get());
  CloseTempForm();
  EXPECT_FALSE(TempFormOpen);
  EXPECT_EQ(ActiveForm, nullptr);
  EXPECT_EQ(Forms[0], nullptr);

  // The first half had no form to go back to and ended with a null ActiveForm. Here form 1 is
  // current, and closing the temporary form has to bring back both its number and its pointer.
  CreateForms(2);
  FormRec* first = ActiveForm;
  OpenTempForm();
  EXPECT_NE(ActiveForm, first);
  CloseTempForm();
  EXPECT_EQ(CurrentForm, 1);
  EXPECT_EQ(ActiveForm, first);
}

TEST_F(FormManager, ShortMemoryIsAnErrorCodeAndChangesNothing) {
  platform::OverrideHeapMeasures(100, 100);
  OpenTempForm();
  EXPECT_EQ(FormsErrorCode, kErrNoFormMemory);
  EXPECT_FALSE(TempFormOpen);
  EXPECT_EQ(Forms[0], nullptr);
  CreateForms(2);
  EXPECT_EQ(FormsErrorCode, kErrNoFormMemory);
  EXPECT_EQ(FormsCreated, 0);

  platform::OverrideHeapMeasures(std::nullopt, std::nullopt);
  OpenTempForm();
  AddNextField(1, 5, 5);
  // Room for exactly one FormField is still too little, so adding a field asks for more than the
  // record itself. The refused field must leave no trace in the count or the list.
  platform::OverrideHeapMeasures(sizeof(FormField), sizeof(FormField));
  AddNextField(2, 5, 6);
  EXPECT_EQ(FormsErrorCode, kErrNoFieldMemory);
  EXPECT_EQ(ActiveForm->FieldCount, 1);
  EXPECT_EQ(FindFieldNode(2), nullptr);
}

TEST_F(FormManager, ANewFormTakesTheSchemeColoursAndTheModuleSettings) {
  // Set before the form is opened, because a new form takes its values from these settings at that
  // moment. The keys not changed here keep their defaults, as the checks on NextField and
  // ClearField show.
  FormSettings.PadChar = '_';
  FormSettings.ValidateAllAtFinish = true;
  FormSettings.Keys.Cancel = 324;
  OpenTempForm();
  const FormRec& form = *ActiveForm;
  for (int slot = 49; slot <= 86; ++slot) EXPECT_EQ(form.Colour(slot), ColorScheme[slot]) << slot;
  EXPECT_EQ(form.Colour(49), 0x2F);  // the colour table's entry 49
  EXPECT_EQ(form.PadChar, '_');
  EXPECT_TRUE(form.ValidateAllAtFinish);
  EXPECT_EQ(form.Keys.Cancel, 324);
  EXPECT_EQ(form.Keys.NextField, 9);
  EXPECT_EQ(form.Keys.ClearField, 5);
  EXPECT_EQ(form.DefaultOptions, EmptyOK | EraseFirst);
  EXPECT_TRUE(form.CloseCancels);
  EXPECT_TRUE(form.InsertMode);
  EXPECT_TRUE(form.AcceptValidates);
  EXPECT_TRUE(form.MessageInWindow);
  EXPECT_EQ(form.MessageDefaultY, 50);
  EXPECT_FALSE(form.Drawn);
  EXPECT_EQ(form.Window, 0);
  EXPECT_EQ(form.DefaultButton, 0);

  // The neutral hooks answer action 0 and final field 0.
  std::uint8_t field = 3, action = 77;
  std::uint16_t key = 65;
  form.KeyHook(key, field, action);
  EXPECT_EQ(action, 0);
  EXPECT_EQ(key, 65);
  action = 77;
  form.LeaveHook(field, action);
  EXPECT_EQ(action, 0);
  EXPECT_EQ(form.FinalCheckHook(), 0);
}

TEST_F(FormManager, AddNextAndAddLastFieldCloseTheNeighbourChain) {
  OpenTempForm();
  AddNextField(1, 10, 2);
  AddNextField(2, 10, 3);
  AddLastField(3, 10, 4);
  struct Case {
    std::uint8_t id, up, down, previous, next;
  };
  // Field 1 gets 255 as its upper and previous neighbour because the last field is not known yet
  // when it is added. AddNextField points forward to ID + 1, and AddLastField points field 3 back
  // to 1.
  for (Case c : {Case{1, 255, 2, 255, 2}, Case{2, 1, 3, 1, 3}, Case{3, 2, 1, 2, 1}}) {
    const FormField& f = *FindFieldNode(c.id)->Field;
    EXPECT_EQ(f.Up, c.up) << int(c.id);
    EXPECT_EQ(f.Down, c.down) << int(c.id);
    EXPECT_EQ(f.Previous, c.previous) << int(c.id);
    EXPECT_EQ(f.Next, c.next) << int(c.id);
    EXPECT_EQ(f.Options, EmptyOK | EraseFirst);
  }
  EXPECT_EQ(ActiveForm->FieldCount, 3);
  // 255 is resolved to the last field at lookup, so going up from field 1 reaches field 3.
  EXPECT_EQ(FindFieldNode(255), FindFieldNode(3));
  EXPECT_EQ(FindFieldNode(4), nullptr);
}

TEST_F(FormManager, AddFieldWithoutAnyFormCreatesFormOne) {
  // Neither CreateForms nor OpenTempForm has been called. The field lands in a regular form in
  // slot 1, not in the temporary slot 0.
  AddNextField(1, 1, 1);
  EXPECT_EQ(FormsCreated, 1);
  EXPECT_EQ(ActiveForm, Forms[1].get());
  EXPECT_EQ(ActiveForm->FieldCount, 1);
}

TEST_F(FormManager, SettersForAnUnknownFieldSetCodeFive) {
  OpenTempForm();
  AddNextField(1, 1, 1);
  std::string text = "unchanged";
  SetFieldLabel(2, 0, 0, "x");
  EXPECT_EQ(FormsErrorCode, kErrUnknownField);
  // Cleared by hand between the calls, so that a code left by one setter cannot pass for the
  // result of the next.
  FormsErrorCode = 0;
  SetFieldHotKey(2, 300);
  EXPECT_EQ(FormsErrorCode, kErrUnknownField);
  FormsErrorCode = 0;
  SetFieldOptions(2, 0, UnrestrictedSet(), UnrestrictedSet());
  EXPECT_EQ(FormsErrorCode, kErrUnknownField);
  FormsErrorText(FormsErrorCode, text);
  EXPECT_EQ(text, "Internal I/O error");

  // A label of 100 characters is cut to 80 and not refused.
  SetFieldLabel(1, 0, 0, std::string(100, 'L'));
  EXPECT_EQ(FindFieldNode(1)->Field->Label.size(), 80u);
}

TEST_F(FormManager, ARealFieldWithDecimalsKeepsOnlyRightEntry) {
  OpenTempForm();
  AddNextField(1, 1, 1);
  FormField& f = *FindFieldNode(1)->Field;
  f.Kind = kRealKind;
  f.Decimals = 2;
  SetFieldOptions(1, EmptyOK | RightEntry | EraseFirst, UnrestrictedSet(), UnrestrictedSet());
  // With 2 decimals, EmptyOK and EraseFirst are dropped from the request and RightEntry stays.
  // With Decimals at 255 the same kind of field keeps what it is given.
  EXPECT_EQ(f.Options, RightEntry);
  EXPECT_TRUE(f.Refused.none());

  f.Decimals = 255;
  SetFieldOptions(1, EmptyOK | RightEntry, UnrestrictedSet(), UnrestrictedSet());
  EXPECT_EQ(f.Options, EmptyOK | RightEntry);
  EXPECT_FALSE(IsRestricted(f.Refused));
}

TEST_F(FormManager, SetFieldOptionsReloadsTheFieldFromItsVariable) {
  OpenTempForm();
  AddNextField(1, 10, 1);
  std::string name = "abc";
  StringField(1, name, "*****");
  // Changed behind the field's back: the field still holds "abc" until SetFieldOptions reads the
  // variable again.
  name = "xy";
  CharSet digits;
  for (char c = '0'; c <= '9'; ++c) digits.set(static_cast<unsigned char>(c));
  SetFieldOptions(1, 0, digits, UnrestrictedSet());
  const FormField& f = *FindFieldNode(1)->Field;
  // The text is loaded although only digits are allowed, so the set does not filter what comes
  // from the variable. The cursor stands behind the two letters: index 3, and column 10 + 2 = 12.
  EXPECT_EQ(f.Text, "xy");
  EXPECT_EQ(f.CursorIndex, 3);
  EXPECT_EQ(f.CursorColumn, 12);
  EXPECT_EQ(f.Allowed, digits);
  EXPECT_EQ(f.Options, 0);
}

TEST_F(FormManager, SetFormColourIgnoresSlotsOutsideTheForm) {
  OpenTempForm();
  auto before = ActiveForm->Colours;
  // 48 and 87 are the nearest slots outside the range 49 to 86; the two ends themselves are
  // accepted below.
  SetFormColour(48, 0x11);
  SetFormColour(87, 0x11);
  EXPECT_EQ(ActiveForm->Colours, before);
  SetFormColour(49, 0x12);
  SetFormColour(86, 0x13);
  EXPECT_EQ(ActiveForm->Colour(49), 0x12);
  EXPECT_EQ(ActiveForm->Colour(86), 0x13);
}

TEST_F(FormManager, CreateFormWindowGivesTheWindowTheFormColours) {
  OpenTempForm();
  // Six different values, so a slot copied to the wrong place shows up. They must be set before
  // the window is created, which takes them over; slot 66 serves both window colours 4 and 6.
  SetFormColour(66, 0x21);
  SetFormColour(67, 0x22);
  SetFormColour(68, 0x23);
  SetFormColour(69, 0x24);
  SetFormColour(70, 0x25);
  SetFormColour(71, 0x26);
  CreateFormWindow(10, 5, 40, 12, 7);
  ASSERT_NE(FormWindow(), 0);
  const WindowRec* w = FindWindow(FormWindow());
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Colour(8), 0x24);
  EXPECT_EQ(w->Colour(4), 0x21);
  EXPECT_EQ(w->Colour(6), 0x21);
  EXPECT_EQ(w->Colour(5), 0x22);
  EXPECT_EQ(w->Colour(7), 0x23);
  EXPECT_EQ(w->Colour(9), 0x25);
  EXPECT_EQ(w->Colour(14), 0x26);
  DisposeFields();
  CloseTempForm();
}

TEST_F(FormManager, AFailedFormWindowIsErrorCode1009) {
  OpenTempForm();
  // Overridden only after the form is open, so that the window is the one thing that runs short.
  platform::OverrideHeapMeasures(50, 50);
  CreateFormWindow(1, 1, 80, 25, 7);
  EXPECT_EQ(FormWindow(), 0);
  EXPECT_EQ(FormsErrorCode, kErrNoFormWindow);
}

TEST_F(FormManager, DisposeFieldsClosesTheWindowAndKeepsHooksAndColours) {
  OpenTempForm();
  SetFormColour(50, 0x5A);
  bool hookCalled = false;
  SetKeyHook([&](std::uint16_t&, std::uint8_t&, std::uint8_t&) { hookCalled = true; });
  CreateFormWindow(10, 5, 40, 12, 7);
  // Kept because FormWindow() gives 0 after the disposal. Looking up the old number shows that the
  // window itself is gone and not merely detached from the form.
  std::uint16_t window = FormWindow();
  AddNextField(1, 2, 2);
  AddLastField(2, 2, 3);
  // Set by hand, since the form is never drawn here and the reset of the flag would otherwise
  // prove nothing.
  ActiveForm->Drawn = true;

  DisposeFields();
  EXPECT_EQ(ActiveForm->Fields, nullptr);
  EXPECT_EQ(ActiveForm->FieldCount, 0);
  EXPECT_EQ(ActiveForm->CurrentField, 0);
  EXPECT_FALSE(ActiveForm->Drawn);
  EXPECT_EQ(FormWindow(), 0);
  EXPECT_EQ(FindWindow(window), nullptr);
  EXPECT_EQ(ActiveForm->Colour(50), 0x5A);
  std::uint16_t key = 1;
  std::uint8_t field = 0, action = 0;
  // The hook is called directly to show that it survived the disposal. A form can be refilled with
  // fields without setting its hooks and colours again.
  ActiveForm->KeyHook(key, field, action);
  EXPECT_TRUE(hookCalled);
}

TEST_F(FormManager, ErrorTextsByCode) {
  struct Case {
    std::uint16_t code;
    const char* text;
  };
  // Codes 5 and 8 and the unknown 4242 share one general text, so the text alone does not tell
  // which of them occurred.
  for (Case c : {
           Case{5, "Internal I/O error"},
           Case{8, "Internal I/O error"},
           Case{1001, "Form number out of range, see MAXFormS in RidoZE"},
           Case{1002, "Not enough memory to create Forms"},
           Case{1003, "Cannot activate Form - number out of range"},
           Case{1004, "An AddField did not have a corresponding xxxField, e.g. StringField"},
           Case{1005, "Invalid FieldID specified"},
           Case{1006, "Forms already created - call DisposeForms first"},
           Case{1007, "Field type incompatible with AddItem type"},
           Case{1008, "Insufficient memory to AddItem"},
           Case{1009, "Unable to create Form Window"},
           Case{1010, "Field type incompatible with ScrollForceCase"},
           Case{4242, "Internal I/O error"},
       }) {
    std::string text;
    FormsErrorText(c.code, text);
    EXPECT_EQ(text, c.text) << c.code;
  }
  std::string kept = "kept";
  // Code 0 means no error and leaves the caller's string untouched, so it must not be relied on to
  // clear an earlier text.
  FormsErrorText(0, kept);
  EXPECT_EQ(kept, "kept");
}

TEST_F(FormManager, StringFieldForAnUnknownFieldIsError1005) {
  OpenTempForm();
  std::string s;
  StringField(7, s, "***");
  EXPECT_EQ(FormsErrorCode, kErrInvalidFieldID);
  std::int32_t v = 0;
  // Cleared so that the code from StringField is not counted again. LongIntField ignores an
  // unknown field without setting a code, so a caller cannot detect the wrong number that way.
  FormsErrorCode = 0;
  LongIntField(7, v, "", 0, 0);
  EXPECT_EQ(FormsErrorCode, 0);
}

}  // namespace

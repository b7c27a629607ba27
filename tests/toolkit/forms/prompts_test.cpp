/*
 * Drives the text and number prompts with scripted keys and clicks on a headless screen, then
 * checks the value they return, the cells they drew and the state they leave behind. A prompt call
 * returns only when its dialog has ended, so a test queues its input and switches on the shots
 * before making the call. With ShootEveryEvent each scripted key yields a shot taken before that
 * key acts: Shots()[0] is the untouched dialog and Shots()[n] shows the effect of the first n
 * keys. PromptWork still holds the layout after the call, and ScreenColumn and ScreenRow turn its
 * interior positions into screen positions.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/toolkit/forms/prompt_fixture.h"
#include "toolkit/windows/windows.h"

namespace {

using namespace toolkit;
using platform::Key;
using platform::Mods;
using prompt_test::ScreenColumn;
using prompt_test::ScreenRow;
using prompt_test::Shot;
using prompt_test::Shots;

// Fills the unused part of a field. It is cast to char wherever a std::string of it is built.
constexpr std::uint8_t kPad = 250;

class PromptDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    prompt_test::StartAsTheEditor();
  }
};

// Tests with fixed screen positions depend on these arguments: the 26-character prompt and the
// capacity of 50 give the window 7..71 with interior column 1 at screen column 9. Changing either
// text or the capacity moves the cells and click targets they name.
std::string RealName(const std::string& old) {
  return PromptString(0, 0, 50, "Enter REAL name for player", " Player Real Name Change ", old,
                      false);
}

// The range 0 to 160 gives a field of three digits, and the last argument adds the spin arrows
// that the Alt+Up case needs.
std::int32_t PlayerNumber(std::int32_t old) {
  return PromptNumber(0, 0, "Enter player's KESH Player # (0-160)?", " KESH Player Number Change ",
                      old, 0, 160, true);
}

// Searches row by row, so a text that runs over two rows is not found.
bool ShowsText(const Shot& shot, const std::string& text) {
  for (int row = 1; row <= platform::kScreenRows; ++row)
    if (shot.Text(row, 1, platform::kScreenCols).find(text) != std::string::npos) return true;
  return false;
}

// The forms module is as it was before the dialog.
void ExpectFormsModuleBack() {
  EXPECT_FALSE(TempFormOpen);
  EXPECT_EQ(CurrentForm, 0);
  EXPECT_FALSE(FormSettings.ValidateAllAtFinish);
  // An empty window list shows that the dialog's own window was closed too.
  EXPECT_EQ(FirstWindow, nullptr);
}

TEST_F(PromptDialog, RealNamePromptLooksAsLaidOutAndLeavesTheScreenAsItWas) {
  // On a patterned screen a cell that is not put back shows up in the comparison at the end; on a
  // blank one it could go unnoticed.
  prompt_test::PaintPattern();
  const auto before = prompt_test::ScreenCells();
  prompt_test::ShootEveryEvent();
  headless::Key(Key::Esc);
  EXPECT_EQ(RealName("Jo Smith"), "Jo Smith");
  ASSERT_EQ(Shots().size(), 1u);
  const Shot& s = Shots()[0];

  // Window 7..71 x 9..15; the raised frame runs one column in.
  EXPECT_EQ(s.Char(8, 9), 0xDA);
  EXPECT_EQ(s.Char(70, 9), 0xBF);
  EXPECT_EQ(s.Char(8, 15), 0xC0);
  EXPECT_EQ(s.Char(70, 15), 0xD9);
  EXPECT_EQ(s.Char(7, 12), ' ');
  EXPECT_EQ(s.Char(71, 12), ' ');
  EXPECT_EQ(s.Text(9, 27, 51), " Player Real Name Change ");
  EXPECT_EQ(s.Attr(27, 9), 0x4F);

  // The label at interior column 3 of row 2, one blank, then the field at
  // interior column 30: its left mark, 28 text columns, its right mark.
  EXPECT_EQ(s.Text(11, 11, 36), "Enter REAL name for player");
  EXPECT_EQ(s.Char(37, 11), ' ');
  EXPECT_EQ(s.Char(38, 11), ' ');
  EXPECT_EQ(s.Text(11, 39, 46), "Jo Smith");
  // The old text is marked for replacement; the cursor stands at its start.
  EXPECT_EQ(s.Attrs(11, 39, 46), std::string(8, '\x2F'));
  // The old name takes 8 of the 28 text columns 39..66, which leaves 20 pad characters.
  EXPECT_EQ(s.Text(11, 47, 66), std::string(20, static_cast<char>(kPad)));
  EXPECT_EQ(s.Attr(47, 11), 0x1F);
  EXPECT_EQ(s.Char(67, 11), ' ');
  EXPECT_EQ(s.cursorColumn, 39);
  EXPECT_EQ(s.cursorRow, 11);

  // OK at interior column 38 of row 4, shown as the default button, with
  // its shadow under it and beside it; Cancel at 50.
  EXPECT_EQ(s.Text(13, 46, 55), "    OK    ");
  // Column 46 is the button's face and column 50 its letter O. The pair 0x1B and 0x1F marks the
  // default button; a focused one has 0x1F for both, an ordinary one 0x1B and 0x1E.
  EXPECT_EQ(s.Attr(46, 13), 0x1B);
  EXPECT_EQ(s.Attr(50, 13), 0x1F);
  EXPECT_EQ(s.Text(14, 47, 56), std::string(10, '\xDF'));
  EXPECT_EQ(s.Char(56, 13), 0xDC);
  EXPECT_EQ(s.Text(13, 58, 67), "  Cancel  ");
  EXPECT_EQ(s.Attr(60, 13), 0x1E);
  EXPECT_FALSE(ShowsText(s, "Help"));

  EXPECT_EQ(prompt_test::ScreenCells(), before);
  ExpectFormsModuleBack();
}

TEST_F(PromptDialog, ConfirmingGivesTheEditedTextAndEveryOtherEndTheDefault) {
  struct Case {
    const char* how;
    std::function<void()> end;
    const char* result;
  };
  // The clicks rely on RealName's layout: column 47 lies in OK's 46..55, column 60 in Cancel's
  // 58..67, and row 9 is the top line of the frame.
  const Case cases[] = {
      {"click on OK", [] { headless::Click(47, 13); }, "Ann"},
      {"Enter in the field", [] { headless::Key(Key::Enter); }, "Ann"},
      {"Alt+O", [] { headless::Char('o', Mods{.alt = true}); }, "Ann"},
      {"Alt+C", [] { headless::Char('c', Mods{.alt = true}); }, "Jo"},
      {"Esc", [] { headless::Key(Key::Esc); }, "Jo"},
      {"window close request", [] { headless::Key(Key::F3, Mods{.alt = true}); }, "Jo"},
      // The close icon is not drawn, but its place on the frame still asks.
      {"click on the close icon's place", [] { headless::Click(10, 9); }, "Jo"},
      {"click on Cancel", [] { headless::Click(60, 13); }, "Jo"},
  };
  for (const Case& c : cases) {
    prompt_test::StartAsTheEditor();
    // The old text is marked when the dialog opens, so typing replaces it: a confirmed answer is
    // "Ann", not "JoAnn".
    headless::Type("Ann");
    c.end();
    EXPECT_EQ(RealName("Jo"), c.result) << c.how;
    // A step left over would mean that the dialog ended before reading its whole script.
    EXPECT_EQ(headless::PendingSteps(), 0u) << c.how;
    ExpectFormsModuleBack();
  }
}

TEST_F(PromptDialog, ShortAnswersUseAPictureThatForceUpperTurnsToCapitals) {
  struct Case {
    std::uint8_t capacity;
    bool forceUpper;
    const char* result;
  };
  // The last case holds the limit: at capacity 50 forceUpper changes nothing. Where between 20 and
  // 50 the change comes is not tested.
  for (Case c : {Case{20, true, "ABC"}, Case{20, false, "abc"}, Case{50, true, "abc"}}) {
    prompt_test::StartAsTheEditor();
    headless::Type("abc");
    headless::Key(Key::Enter);
    // A std::uint8_t would be streamed as a character, hence the int.
    EXPECT_EQ(PromptString(0, 0, c.capacity, "Name", " T ", "", c.forceUpper), c.result)
        << int(c.capacity) << " " << c.forceUpper;
  }
}

TEST_F(PromptDialog, CaretPutsThePromptAboveTheFieldInAWindowOneRowHigher) {
  prompt_test::ShootEveryEvent();
  headless::Key(Key::Esc);
  EXPECT_EQ(PromptString(0, 0, 20, "^Your name:", " T ", "", false), "");
  ASSERT_EQ(Shots().size(), 1u);
  const Shot& s = Shots()[0];
  // A difference of 7 means eight rows, against the seven (9..15) of a prompt beside its field.
  // The buttons move down with it, from row 4 to row 5.
  EXPECT_EQ(PromptWork.Y2 - PromptWork.Y1, 7);
  EXPECT_EQ(PromptWork.FieldColumn, 3);
  EXPECT_EQ(s.Text(ScreenRow(2), ScreenColumn(3), ScreenColumn(12)), "Your name:");
  // The caret is an instruction and is not drawn, so the column before the prompt stays blank.
  EXPECT_EQ(s.Char(ScreenColumn(2), ScreenRow(2)), ' ');
  EXPECT_EQ(s.Text(ScreenRow(3), ScreenColumn(3), ScreenColumn(22)),
            std::string(20, static_cast<char>(kPad)));
  EXPECT_EQ(s.Text(ScreenRow(5), ScreenColumn(PromptWork.FirstButtonColumn),
                   ScreenColumn(PromptWork.FirstButtonColumn + 9)),
            "    OK    ");
}

TEST_F(PromptDialog, APromptTooLongToStandBesideTheFieldGoesAboveIt) {
  // With its marks the field for 50 characters is 30 columns wide, so 60 more beside it could not
  // fit on 80 columns.
  const std::string prompt(60, 'p');
  prompt_test::ShootEveryEvent();
  headless::Type("Ann");
  headless::Key(Key::Enter);
  EXPECT_EQ(PromptString(0, 0, 50, prompt, " T ", "", false), "Ann");
  EXPECT_GE(PromptWork.X1, 1);
  EXPECT_LE(PromptWork.X2, 80);
  EXPECT_EQ(PromptWork.FieldColumn, 3);
  const Shot& s = Shots()[0];
  EXPECT_EQ(s.Text(ScreenRow(2), ScreenColumn(3), ScreenColumn(62)), prompt);
  // This field starts with its left mark at column 3, so its text begins at column 4. The
  // 20-character field of the caret test has no mark and its text begins at FieldColumn itself.
  EXPECT_EQ(s.Char(ScreenColumn(4), ScreenRow(3)), kPad);
}

TEST_F(PromptDialog, HelpButtonCallsTheHookAndLeavesTheDialogOpen) {
  static int helpCalls;
  // A static keeps its value if the test is run again in the same process.
  helpCalls = 0;
  PromptHelpHook = [] { ++helpCalls; };
  prompt_test::ShootEveryEvent();
  // OK at 26, Cancel at 38 and Help at 50 of the interior.
  headless::Click(59, 13);
  headless::Type("Ann");
  headless::Key(Key::Enter);
  EXPECT_EQ(RealName("Jo"), "Ann");
  EXPECT_EQ(helpCalls, 1);
  ASSERT_FALSE(Shots().empty());
  const Shot& s = Shots()[0];
  EXPECT_EQ(s.Text(13, 34, 43), "    OK    ");
  EXPECT_EQ(s.Text(13, 46, 55), "  Cancel  ");
  EXPECT_EQ(s.Text(13, 58, 67), "   Help   ");
}

TEST_F(PromptDialog, HelpButtonMakesAButtonBoundWindowTwelveColumnsWider) {
  headless::Key(Key::Esc);
  // With so short a prompt and field the row of buttons decides the window's width.
  PromptString(0, 0, 5, "x", "", "", false);
  const int without = PromptWork.X2 - PromptWork.X1;
  PromptHelpHook = [] {};
  headless::Key(Key::Esc);
  PromptString(0, 0, 5, "x", "", "", false);
  // Buttons start 12 columns apart (26, 38, 50): a face of 10 and a gap of 2.
  EXPECT_EQ(PromptWork.X2 - PromptWork.X1 - without, 12);
}

TEST_F(PromptDialog, F10ChecksTheFieldAndRunsTheDialogAgain) {
  prompt_test::ShootEveryEvent();
  headless::Type("Ann");
  headless::Key(Key::F10);
  // End puts the cursor behind "Ann", so that the next letter is added to it and does not replace
  // marked text.
  headless::Key(Key::End);
  headless::Type("e");
  headless::Key(Key::Enter);
  EXPECT_EQ(PromptString(0, 0, 20, "Name", " T ", "Jo", false), "Anne");
  // The dialog was still on the screen after F10.
  ASSERT_GE(Shots().size(), 5u);
  // Shots 0 to 2 belong to the letters and 3 to F10, so shot 4 is the first taken after F10 has
  // acted.
  EXPECT_TRUE(ShowsText(Shots()[4], "Name"));
}

TEST_F(PromptDialog, NumberPromptResultsOnConfirmAndCancel) {
  struct Case {
    const char* how;
    std::function<void()> script;
    std::int32_t result;
  };
  // An emptied field confirms as 0, not as the old 42; after a change it is cancelling that brings
  // 42 back.
  const Case cases[] = {
      {"changed, then Esc", [] { headless::Type("77"); headless::Key(Key::Esc); }, 42},
      {"changed, then Alt+C", [] { headless::Type("77"); headless::Char('c', Mods{.alt = true}); }, 42},
      {"untouched, then Enter", [] { headless::Key(Key::Enter); }, 42},
      {"changed, then Enter", [] { headless::Type("77"); headless::Key(Key::Enter); }, 77},
      {"emptied, then OK", [] { headless::Char('e', Mods{.ctrl = true}); headless::Char('o', Mods{.alt = true}); }, 0},
      {"spun up, then Enter", [] { headless::Key(Key::Up, Mods{.alt = true}); headless::Key(Key::Enter); }, 43},
  };
  for (const Case& c : cases) {
    prompt_test::StartAsTheEditor();
    c.script();
    EXPECT_EQ(PlayerNumber(42), c.result) << c.how;
    EXPECT_EQ(headless::PendingSteps(), 0u) << c.how;
    ExpectFormsModuleBack();
  }
}

TEST_F(PromptDialog, NumberOutOfRangeIsRefusedAndTheFocusGoesBackToTheField) {
  struct Confirm {
    const char* how;
    void (*press)();
  };
  const Confirm confirms[] = {
      {"Alt+O", [] { headless::Char('o', Mods{.alt = true}); }},
      {"Enter in the field", [] { headless::Key(Key::Enter); }},
  };
  for (const Confirm& c : confirms) {
    SCOPED_TRACE(c.how);
    prompt_test::StartAsTheEditor();
    prompt_test::ShootEveryEvent();
    headless::Type("200");
    c.press();                  // refused
    headless::Key(Key::Enter);  // closes the message
    headless::Type("150");      // replaces the marked text
    headless::Key(Key::Enter);
    EXPECT_EQ(PlayerNumber(42), 150);
    ASSERT_GE(Shots().size(), 6u);
    // Three digits and the confirming key are events 0 to 3, so shot 4 shows the message and shot
    // 5 the dialog after Enter has closed it. Both ways to confirm take one key, which keeps these
    // indexes the same.
    const Shot& message = Shots()[4];
    EXPECT_TRUE(ShowsText(message, " Validation Error "));
    EXPECT_TRUE(ShowsText(message, "Error value must be in the range 0 to 160"));
    // Back in the field, the refused text is marked for replacement.
    const Shot& after = Shots()[5];
    EXPECT_FALSE(ShowsText(after, "Validation Error"));
    const int column = ScreenColumn(PromptWork.FieldColumn);
    EXPECT_EQ(after.Text(ScreenRow(2), column, column + 2), "200");
    // 0x2F is the look of marked text, as for the old name in the real name prompt.
    EXPECT_EQ(after.Attr(column, ScreenRow(2)), 0x2F);
    EXPECT_EQ(after.cursorColumn, column);
    EXPECT_EQ(after.cursorRow, ScreenRow(2));
  }
}

TEST_F(PromptDialog, NumberFieldWidthFollowsTheRange) {
  struct Case {
    std::int32_t min, max;
    bool spin;
    int digits;
  };
  // The field is as wide as the longer limit written out, sign included: "160" gives 3, and
  // "-5000" against "20" gives 5. The range 0..0 is a case of its own with 10 columns, not 1.
  for (Case c : {Case{0, 160, true, 3}, Case{0, 160, false, 3}, Case{0, 0, false, 10},
                 Case{0, 0, true, 10}, Case{-5000, 20, false, 5}}) {
    prompt_test::StartAsTheEditor();
    prompt_test::ShootEveryEvent();
    headless::Key(Key::Esc);
    EXPECT_EQ(PromptNumber(0, 0, "Amount", " Sum ", 7, c.min, c.max, c.spin), 7);
    ASSERT_EQ(Shots().size(), 1u);
    const Shot& s = Shots()[0];
    const int column = ScreenColumn(PromptWork.FieldColumn);
    const int row = ScreenRow(2);
    const std::string label = std::to_string(c.min) + ".." + std::to_string(c.max);
    EXPECT_EQ(s.Text(row, column, column + c.digits - 1),
              "7" + std::string(c.digits - 1, static_cast<char>(kPad)))
        << label;
    const int after = column + c.digits;
    if (c.spin) {
      EXPECT_EQ(s.Text(row, after, after + 3), "\xDE\x1F\x1E\xDD") << label;
      // Each of the four drawn in a colour of its own against its
      // background, so that the ASCII stand-ins ([v^]) show too.
      for (int col = after; col <= after + 3; ++col)
        EXPECT_NE(s.Attr(col, row) & 0x0F, (s.Attr(col, row) >> 4) & 0x07) << label << " column " << col;
    } else {
      // A pad character here would mean that the field is wider than its digits.
      EXPECT_NE(s.Char(after, row), kPad) << label;
    }
  }
}

TEST_F(PromptDialog, TabOntoCancelShowsOKAsAnOrdinaryButtonUntilTheFocusLeavesIt) {
  prompt_test::ShootEveryEvent();
  // The focus goes from the field to OK, to Cancel and back to the field. Three Tabs and Esc make
  // four shots, each showing the focus before its key acts, in the order of the looks below.
  headless::Key(Key::Tab);
  headless::Key(Key::Tab);
  headless::Key(Key::Tab);
  headless::Key(Key::Esc);
  EXPECT_EQ(RealName("Jo"), "Jo");
  ASSERT_EQ(Shots().size(), 4u);
  struct Look {
    const char* focus;
    std::uint8_t text, letter;
  };
  const Look looks[] = {
      {"field: OK is the default button", 0x1B, 0x1F},
      {"OK focused", 0x1F, 0x1F},
      {"Cancel focused: OK is ordinary", 0x1B, 0x1E},
      {"field again: OK is the default button", 0x1B, 0x1F},
  };
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Shots()[i].Attr(46, 13), looks[i].text) << looks[i].focus;
    EXPECT_EQ(Shots()[i].Attr(50, 13), looks[i].letter) << looks[i].focus;
  }
}

TEST_F(PromptDialog, WithoutMemoryForItsFormNoDialogAppears) {
  prompt_test::PaintPattern();
  const auto before = prompt_test::ScreenCells();
  // Heap measures this small make the prompt give up before it draws. No input is queued, since no
  // dialog is there to read it, and each call returns the old value as if cancelled.
  platform::OverrideHeapMeasures(100, 100);
  EXPECT_EQ(PlayerNumber(42), 42);
  EXPECT_EQ(RealName("Jo"), "Jo");
  EXPECT_EQ(PromptErrorCode, 1);
  EXPECT_EQ(prompt_test::ScreenCells(), before);
  ExpectFormsModuleBack();
}

}  // namespace

// Dialogs opened over the editor screen in a real terminal: they show, take
// keys and the mouse, and leave the editor screen exactly as it was, cell by
// cell, apart from the value they changed.
#include <gtest/gtest.h>

#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "harness.h"

namespace {

using e2e::Program;
using e2e::RunOptions;
using e2e::TempDir;

// Two parallel lists hold the 80 by 25 screen row by row, 2000 entries each, so one index serves
// both.
struct CellSnapshot {
  std::vector<std::uint32_t> chars;
  std::vector<std::uint8_t> attrs;
};

// Call it after Settle, or a screen still being drawn may be captured.
CellSnapshot Snapshot(Program& program) {
  CellSnapshot s;
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) {
      s.chars.push_back(program.Screen().CharAt(col, row));
      s.attrs.push_back(program.Screen().AttrAt(col, row));
    }
  return s;
}

// Cells that differ, as "column,row" texts, outside the given row span.
std::vector<std::string> Differences(const CellSnapshot& a, const CellSnapshot& b, int skipRow = 0,
                                     int skipFirst = 0, int skipLast = -1) {
  std::vector<std::string> out;
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) {
      // With the default arguments the skipped row is 0, which no row matches, so every cell is
      // compared.
      if (row == skipRow && col >= skipFirst && col <= skipLast) continue;
      // Turns the 1-based position into the order in which Snapshot stored the cells: column 22 of
      // row 7 is 6 * 80 + 21 = 501.
      std::size_t i = static_cast<std::size_t>((row - 1) * 80 + (col - 1));
      // Of a blank only the background can be seen (and the presenter sends
      // no more than that).
      bool blank = a.chars[i] == ' ' && b.chars[i] == ' ';
      // 0x70 keeps the three background bits and drops the foreground and the blink bit. Two
      // blanks with 0x0E and 0x07 count as equal, while 0x1E and 0x0E differ.
      std::uint8_t mask = blank ? 0x70 : 0xFF;
      if (a.chars[i] != b.chars[i] || (a.attrs[i] & mask) != (b.attrs[i] & mask))
        out.push_back(std::to_string(col) + "," + std::to_string(row));
    }
  return out;
}


class DialogsOverEditor : public ::testing::Test {
 protected:
  // A skip or a failed assertion here keeps the test body from running. The configuration holds
  // just an empty line, and the database lies in the working directory itself.
  void SetUp() override {
    if (e2e::SampleWriterPath().empty()) GTEST_SKIP() << "no sample writer in this build";
    dir_.Write("ROVADOD.CFG", "\r\n");
    ASSERT_TRUE(e2e::WriteSampleDatabase(dir_.Path() / "OMBPLAY.DAT"));
    options_.workDir = dir_.Path();
  }
  TempDir dir_;
  RunOptions options_;
};

// A search that finds nobody is the way to a message box here. The box is moved before it is
// closed, so the editor screen has to be restored both where the box first stood and where it
// ended up.
TEST_F(DialogsOverEditor, AMessageBoxClosesAndLeavesTheEditorScreenAsItWas) {
  Program program(options_);
  ASSERT_TRUE(program.WaitForText("Record Number: 1 of 25")) << program.ScreenText();
  ASSERT_TRUE(program.Settle());
  const CellSnapshot before = Snapshot(program);

  program.Type("x");
  ASSERT_TRUE(program.WaitForText(" Player Search ")) << program.ScreenText();
  program.Type("nobody by this name");
  program.Key(VTERM_KEY_ENTER);
  ASSERT_TRUE(program.WaitForText("No match found for nobody by this name!")) << program.ScreenText();
  ASSERT_TRUE(program.Settle());
  // Gives the title's offset in the row text and its row, or -1 twice when it is not shown. The
  // offset counts UTF-8 bytes from 0, so it is for comparing two positions of the dialog and is
  // not a screen column.
  auto titleAt = [&] {
    for (int row = 1; row <= 25; ++row) {
      std::size_t at = program.RowText(row).find(" Search Error! ");
      if (at != std::string::npos) return std::make_pair(static_cast<int>(at), row);
    }
    return std::make_pair(-1, -1);
  };
  const auto placed = titleAt();
  ASSERT_NE(placed.first, -1) << program.ScreenText();
  // The dialog moves by keys before it is closed: Ctrl+F5, then Right and Enter.
  program.Key(static_cast<VTermKey>(VTERM_KEY_FUNCTION(5)), VTERM_MOD_CTRL);
  ASSERT_TRUE(program.Settle());
  program.Key(VTERM_KEY_RIGHT);
  ASSERT_TRUE(program.Settle());
  program.Key(VTERM_KEY_ENTER);
  ASSERT_TRUE(program.Settle());
  EXPECT_EQ(titleAt(), std::make_pair(placed.first + 1, placed.second)) << program.ScreenText();
  // The Enter before this one only ended the move; this one closes the box.
  program.Key(VTERM_KEY_ENTER);
  ASSERT_TRUE(program.WaitUntil([&] { return !program.ScreenHas("Search Error"); })) << program.ScreenText();
  ASSERT_TRUE(program.Settle());
  EXPECT_EQ(Differences(before, Snapshot(program)), std::vector<std::string>{});
}

TEST_F(DialogsOverEditor, APromptTakesAValueByKeysOrMouseAndOnlyThatFieldChanges) {
  struct Case {
    const char* how;
    bool mouse;
  };
  // Each way of confirming gets a new program on the same directory, so the second run starts with
  // the gems the first one saved. That is why the picture to compare with is taken anew in each
  // run.
  for (const Case c : {Case{"Alt+O", false}, Case{"a click on OK", true}}) {
    SCOPED_TRACE(c.how);
    Program program(options_);
    ASSERT_TRUE(program.WaitForText("Record Number: 1 of 25")) << program.ScreenText();
    ASSERT_TRUE(program.Settle());
    const CellSnapshot before = Snapshot(program);

    program.Type("6");
    ASSERT_TRUE(program.WaitForText("Enter # of Gems (0-5,000)?")) << program.ScreenText();
    program.Type("4321");
    ASSERT_TRUE(program.Settle());
    if (c.mouse) {
      int okRow = 0, okColumn = 0;
      for (int row = 1; row <= 25 && okRow == 0; ++row) {
        std::size_t at = program.RowText(row).find(" OK ");
        // OK has to share its row with Cancel, so that the same letters elsewhere on the screen
        // are not taken for the button.
        if (at != std::string::npos && program.RowText(row).find("Cancel") != std::string::npos) {
          okRow = row;
          okColumn = static_cast<int>(at) + 2;
        }
      }
      ASSERT_NE(okRow, 0) << program.ScreenText();
      program.Click(okColumn, okRow);
    } else {
      program.Char('o', VTERM_MOD_ALT);
    }
    ASSERT_TRUE(program.WaitUntil([&] { return !program.ScreenHas("Gems Change"); })) << program.ScreenText();
    // RowText takes the row first and then the first and last column, while AttrAt below takes the
    // column first.
    ASSERT_TRUE(program.WaitUntil([&] { return program.Screen().RowText(7, 22, 26) == "4,321"; }))
        << program.ScreenText();
    ASSERT_TRUE(program.Settle());
    EXPECT_EQ(program.Screen().AttrAt(22, 7), 0x0E);
    // Everything but the gems value is as it was.
    EXPECT_EQ(Differences(before, Snapshot(program), 7, 22, 28), std::vector<std::string>{});

    program.Type("q");
    ASSERT_TRUE(program.WaitForText("Credits")) << program.ScreenText();
    program.Key(VTERM_KEY_ENTER);
    // The program has to be gone before the next pass starts another one on the same database.
    EXPECT_EQ(program.WaitForExit(), 0);
  }
}

}  // namespace

namespace {

// The 6 opens the gems prompt, 321 is the value and the Enter confirms it. Since that Enter
// arrives as a line feed, the prompt has to accept a line feed as well.
TEST_F(DialogsOverEditor, KeysTypedBeforeTheProgramStartedStillConfirmAPrompt) {
  // The shell's cooked mode turns the typed Enter into a line feed.
  options_.typedAhead = "6321\r";
  // The options, with the typed-ahead keys in them, must be complete before this line, which
  // starts the program.
  Program program(options_);
  // The first sample record starts with 250 gems, so 321 can only come from the typed keys.
  ASSERT_TRUE(program.WaitUntil([&] { return program.Screen().RowText(7, 22, 24) == "321"; }))
      << program.ScreenText();
  ASSERT_TRUE(program.Settle());
  EXPECT_FALSE(program.ScreenHas("Gems Change")) << program.ScreenText();
  program.Type("q");
  ASSERT_TRUE(program.WaitForText("Credits")) << program.ScreenText();
  program.Key(VTERM_KEY_ENTER);
  EXPECT_EQ(program.WaitForExit(), 0);
}

}  // namespace

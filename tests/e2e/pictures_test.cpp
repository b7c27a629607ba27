// The documentation's pictures show what the terminal shows: each picture's
// headless run, and the real program in a terminal given the same set-up and
// keys, end on the same characters, colours and cursor.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"
#include "platform/terminal/glyphs.h"
#include "tools/shots/shots.h"

namespace {

void TypeKeys(e2e::Program& program, const std::string& keys) {
  for (char c : keys) {
    if (c == '\r')
      program.Key(VTERM_KEY_ENTER);
    else
      program.Type(std::string(1, c));
  }
}

TEST(Pictures, MatchWhatTheTerminalShows) {
  for (const shots::Shot& shot : shots::Shots()) {
    // After the end the terminal shows the shell's screen instead.
    if (shot.programEnds) continue;
    SCOPED_TRACE(shot.file);
    e2e::TempDir dir;
    const svg::ScreenImage pictured = shots::TakeHeadless(shot, dir.Path() / "headless");

    const shots::Scene scene = shots::PrepareScene(dir.Path() / "terminal", shot.setup);
    e2e::RunOptions options;
    options.workDir = scene.work();
    options.environment["ROVADOD_DRIVE_C"] = scene.driveC().string();
    e2e::Program program(options);
    // Keys go in once the program shows its first screen, as an operator's
    // would: what is typed while the terminal is still being set up is
    // read by the line discipline in cooked mode, where Enter becomes LF.
    ASSERT_TRUE(program.WaitForText(shot.setup == shots::Setup::NoConfig ? "Installation" : "Record Number"))
        << program.ScreenText();
    ASSERT_TRUE(program.Settle());
    TypeKeys(program, shot.keys);
    ASSERT_TRUE(program.WaitForText(shot.shownText)) << program.ScreenText();
    ASSERT_TRUE(program.Settle());

    int differences = 0;
    for (int row = 1; row <= platform::kScreenRows; ++row) {
      for (int column = 1; column <= platform::kScreenCols; ++column) {
        platform::Cell cell = pictured.cells[(row - 1) * platform::kScreenCols + (column - 1)];
        auto ch = static_cast<std::uint8_t>(cell & 0xFF);
        auto attr = static_cast<std::uint8_t>(cell >> 8);
        std::uint32_t expected = platform::terminal::UnicodeOfCp437(ch);
        std::uint32_t shown = program.Screen().CharAt(column, row);
        if (shown == 0) shown = ' ';
        bool blank = expected == ' ';
        std::uint8_t shownAttr = program.Screen().AttrAt(column, row);
        // A blank cell shows only its background.
        bool same = shown == expected && (blank ? (shownAttr & 0xF0) == (attr & 0xF0) : shownAttr == attr);
        if (!same && ++differences <= 5)
          ADD_FAILURE() << "column " << column << ", row " << row << ": pictured U+" << std::hex << expected
                        << " in " << int(attr) << ", terminal U+" << shown << " in " << int(shownAttr);
      }
    }
    EXPECT_EQ(differences, 0);
    EXPECT_EQ(program.Screen().CursorVisible(), pictured.cursorVisible);
    if (pictured.cursorVisible) {
      EXPECT_EQ(program.Screen().CursorColumn(), pictured.cursorColumn);
      EXPECT_EQ(program.Screen().CursorRow(), pictured.cursorRow);
    }
  }
}

}  // namespace

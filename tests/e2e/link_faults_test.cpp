// What the link does to a session: it drops (a hangup, a terminate, the
// connection simply gone) and the terminal is resized under the program.
// However it drops, wherever the operator was, the terminal is given back
// and the database is as the last completed edit left it; however it is
// resized, the screen comes back exactly as it was.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include "fault_support.h"

namespace {

using e2e::Program;
using faults::Record;
using namespace std::chrono_literals;

// Gems come first among the four numbers and defense second; the tests patch those fields in a
// copy of this string to get the file they expect.
std::string ThreeRecords() {
  return Record("Ada Ashby", "Ash", 100, 200, 300, 4000) + Record("Bram Blackwood", "Bram", 1, 2, 3, 4) +
         Record("Cora Crane", "Cora", 5, 6, 7, 8);
}

// One completed edit: record 1's gems become 2,345.
void CompleteAnEdit(Program& program) {
  program.Type("6");
  ASSERT_TRUE(program.WaitForText("Gems Change")) << program.ScreenText();
  program.Type("2345");
  program.Key(VTERM_KEY_ENTER);
  // The prompt shows typed digits bare, while the editor screen groups them, so 2,345 with its
  // comma comes from the redrawn field and marks the edit as finished.
  ASSERT_TRUE(program.WaitUntil([&] { return !program.ScreenHas("Gems Change") && program.ScreenHas("2,345"); }))
      << program.ScreenText();
}

struct Place {
  const char* name;
  std::function<void(Program&)> reach;
};

// The resize test starts at index 1 and skips names containing "pause", so the editor screen must
// stay first and that word must stay in the last name.
const Place kPlaces[] = {
    {"the editor screen", [](Program&) {}},
    {"a prompt with a value typed but not confirmed",
     [](Program& program) {
       program.Type("7");
       ASSERT_TRUE(program.WaitForText("Defense Change")) << program.ScreenText();
       // Not confirmed with Enter, so the drop test expects defense to keep its 200 in the file.
       program.Type("999");
       ASSERT_TRUE(program.WaitForText("999")) << program.ScreenText();
     }},
    {"a message box",
     [](Program& program) {
       program.Type("6");
       ASSERT_TRUE(program.WaitForText("Gems Change")) << program.ScreenText();
       // 2345 is accepted as a gems value and 9999 is refused, so the box opens and the stored
       // gems stay as they were.
       program.Type("9999");
       program.Key(VTERM_KEY_ENTER);
       ASSERT_TRUE(program.WaitForText("Validation Error")) << program.ScreenText();
     }},
    {"the player-number notice's pause",
     [](Program& program) {
       program.Type("3");
       ASSERT_TRUE(program.WaitForText("display-only")) << program.ScreenText();
     }},
};

struct Drop {
  const char* name;
  std::function<void(Program&)> cause;
  // The exit status expected, by the shell's convention of 128 plus the signal's number: SIGHUP is
  // 1 and gives 129, SIGTERM is 15 and gives 143.
  int code;
  bool terminalLeft;  // whether there is a terminal left to look at
};

// A vanished connection is expected to end like a SIGHUP, with 129, but the terminal checks are
// skipped for it.
const Drop kDrops[] = {
    {"SIGHUP", [](Program& p) { p.Signal(SIGHUP); }, 128 + SIGHUP, true},
    {"SIGTERM", [](Program& p) { p.Signal(SIGTERM); }, 128 + SIGTERM, true},
    {"the connection gone", [](Program& p) { p.Hangup(); }, 128 + SIGHUP, false},
};

TEST(LinkFaults, ADroppedLinkEndsTheSessionAsTheLastCompletedEditLeftIt) {
  for (const Place& place : kPlaces) {
    for (const Drop& drop : kDrops) {
      SCOPED_TRACE(std::string(drop.name) + " in " + place.name);
      const std::string original = ThreeRecords();
      faults::Workplace setup(original);
      Program program(setup.Options());
      ASSERT_TRUE(program.WaitForText("Record Number: 1 of 3")) << program.ScreenText();
      CompleteAnEdit(program);
      place.reach(program);
      ASSERT_TRUE(program.Settle());
      drop.cause(program);
      auto code = program.WaitForExit(10s);
      ASSERT_TRUE(code.has_value()) << "the program did not end";
      EXPECT_EQ(*code, drop.code);
      // A process killed by the signal would report that signal here; zero means the program ended
      // through an exit code of its own.
      EXPECT_EQ(program.EndingSignal(), 0) << "killed instead of ending by itself";
      if (drop.terminalLeft) faults::ExpectTerminalGivenBack(program);
      std::string expected = original;
      // Offsets count from the start of the file, where record 1 lies. 2345 is 0x0929, so the two
      // gems bytes become 29 09, and every other byte must match the original, whatever was open
      // at the drop.
      faults::PutLittleEndian(expected, faults::kGems, 2345, 2);
      EXPECT_EQ(faults::ReadFile(setup.database), expected);
    }
  }
}

// The screen as the operator sees it: every character, the colours that
// can be seen (a blank shows only its background), and the cursor.
std::string Picture(const e2e::Emulator& screen) {
  std::string picture;
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      std::uint32_t ch = screen.CharAt(col, row);
      std::uint8_t attr = screen.AttrAt(col, row);
      picture += e2e::Utf8(ch);
      // A blank keeps just background bits 4 to 6: spaces with 0x1F and 0x17 both become 0x10 and
      // compare equal, while a letter keeps its whole attribute.
      picture += static_cast<char>(ch == ' ' ? attr & 0x70 : attr);
    }
    picture += '\n';
  }
  picture += "cursor " + (screen.CursorVisible() ? std::to_string(screen.CursorColumn()) + "," +
                                                       std::to_string(screen.CursorRow())
                                                 : std::string("hidden"));
  return picture;
}

TEST(LinkFaults, ShrinkingBelow80By25ShowsTheNoticeAndGrowingBackTheSameScreenExactly) {
  // Both sides too small, then one column short, then one row short, so each limit is also tested
  // by itself at its edge.
  const std::pair<int, int> smaller[] = {{60, 20}, {79, 25}, {80, 24}};
  for (std::size_t p = 1; p < std::size(kPlaces); ++p) {
    const Place& place = kPlaces[p];
    if (std::string(place.name).find("pause") != std::string::npos) continue;
    for (auto [columns, rows] : smaller) {
      SCOPED_TRACE(std::string(place.name) + ", " + std::to_string(columns) + " x " + std::to_string(rows));
      faults::Workplace setup(ThreeRecords());
      Program program(setup.Options());
      ASSERT_TRUE(program.WaitForText("Record Number: 1 of 3")) << program.ScreenText();
      place.reach(program);
      ASSERT_TRUE(program.Settle());
      const std::string before = Picture(program.Screen());

      program.Resize(columns, rows);
      ASSERT_TRUE(program.WaitForText("at least 80 x 25")) << program.ScreenText();
      ASSERT_TRUE(program.Settle());
      program.Resize(80, 25);
      // The notice must be gone and the output quiet before the second picture, or a half-redrawn
      // screen would be compared.
      ASSERT_TRUE(program.WaitUntil([&] { return !program.ScreenHas("at least 80 x 25"); })) << program.ScreenText();
      ASSERT_TRUE(program.Settle());
      EXPECT_EQ(Picture(program.Screen()), before);
      EXPECT_TRUE(program.Running());
    }
  }
}

TEST(LinkFaults, KeysTypedWhileTheTerminalIsTooSmallAreKeptAndShownAfterwards) {
  faults::Workplace setup(ThreeRecords());
  Program program(setup.Options());
  ASSERT_TRUE(program.WaitForText("Record Number: 1 of 3")) << program.ScreenText();
  program.Type("7");
  ASSERT_TRUE(program.WaitForText("Defense Change")) << program.ScreenText();
  ASSERT_TRUE(program.Settle());
  program.Resize(70, 25);
  ASSERT_TRUE(program.WaitForText("at least 80 x 25")) << program.ScreenText();
  program.Type("4321");
  ASSERT_TRUE(program.Settle());
  EXPECT_FALSE(program.ScreenHas("4321"));
  program.Resize(80, 25);
  ASSERT_TRUE(program.WaitForText("4321")) << program.ScreenText();
  program.Key(VTERM_KEY_ENTER);
  ASSERT_TRUE(program.WaitUntil([&] { return !program.ScreenHas("Defense Change") && program.ScreenHas("4,321"); }))
      << program.ScreenText();
  std::string expected = ThreeRecords();
  // Defense goes from 200 to 4321, which shows that the keys typed under the notice reached the
  // prompt once and in order.
  faults::PutLittleEndian(expected, faults::kDefense, 4321, 2);
  EXPECT_EQ(faults::ReadFile(setup.database), expected);
}

}  // namespace

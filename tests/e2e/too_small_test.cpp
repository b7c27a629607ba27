// A terminal too small for the screen: what the operator types meanwhile
// waits until the whole screen can be seen again, so nothing is changed or
// ended blind; the program's own pauses still pass and a dropped link still
// ends it.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include "fault_support.h"

namespace {

using e2e::Program;
using faults::Record;
using namespace std::chrono_literals;

constexpr const char* kNotice = "at least 80 x 25";

std::string TwoRecords() { return Record("Ada Ashby", "Ash", 100, 200, 300, 4000) + Record("Bram Blackwood", "Bram"); }

TEST(TooSmall, KeysTypedMeanwhileAreActedOnOnlyOnceTheScreenFitsAgain) {
  const std::string original = TwoRecords();
  faults::Workplace setup(original);
  e2e::RunOptions options = setup.Options();
  options.columns = 60;
  options.rows = 20;
  Program program(options);
  ASSERT_TRUE(program.WaitForText(kNotice)) << program.ScreenText();
  ASSERT_TRUE(program.Settle());

  // A whole edit and the quit, typed blind.
  program.Type("6");
  program.Type("42");
  program.Key(VTERM_KEY_ENTER);
  program.Type("q");
  ASSERT_TRUE(program.Settle());
  EXPECT_TRUE(program.ScreenHas(kNotice)) << program.ScreenText();
  EXPECT_EQ(faults::ReadFile(setup.database), original);
  // Still too small, one way or the other: still held.
  for (auto [columns, rows] : {std::pair{79, 25}, std::pair{80, 24}}) {
    program.Resize(columns, rows);
    ASSERT_TRUE(program.WaitForText(kNotice)) << program.ScreenText();
    ASSERT_TRUE(program.Settle());
    EXPECT_EQ(faults::ReadFile(setup.database), original);
    EXPECT_TRUE(program.Running());
  }

  program.Resize(80, 25);
  ASSERT_TRUE(program.WaitForText("Credits:")) << program.ScreenText();
  std::string expected = original;
  faults::PutLittleEndian(expected, faults::kGems, 42, 2);
  EXPECT_EQ(faults::ReadFile(setup.database), expected);
  program.Key(VTERM_KEY_ENTER);
  EXPECT_EQ(program.WaitForExit(), std::optional<int>(0));
  faults::ExpectTerminalGivenBack(program);
}

TEST(TooSmall, AClickOnTheNoticeDoesNotReachTheDialogUnderIt) {
  faults::Workplace setup(TwoRecords());
  Program program(setup.Options());
  ASSERT_TRUE(program.WaitForText("Record Number: 1 of 2")) << program.ScreenText();
  program.Type("7");
  ASSERT_TRUE(program.WaitForText("Defense Change")) << program.ScreenText();
  ASSERT_TRUE(program.Settle());
  int column = 0, row = 0;
  for (int r = 1; r <= 25 && row == 0; ++r) {
    std::size_t at = program.RowText(r).find("Cancel");
    if (at != std::string::npos) {
      column = static_cast<int>(at) + 2;
      row = r;
    }
  }
  ASSERT_NE(row, 0) << program.ScreenText();

  // Only a column short: the click's cell is still inside the terminal.
  program.Resize(79, 25);
  ASSERT_TRUE(program.WaitForText(kNotice)) << program.ScreenText();
  ASSERT_TRUE(program.Settle());
  program.Click(column, row);
  ASSERT_TRUE(program.Settle());
  program.Resize(80, 25);
  ASSERT_TRUE(program.WaitUntil([&] { return !program.ScreenHas(kNotice); })) << program.ScreenText();
  ASSERT_TRUE(program.Settle());
  EXPECT_TRUE(program.ScreenHas("Defense Change")) << program.ScreenText();
  // The same click, seen, cancels.
  program.Click(column, row);
  EXPECT_TRUE(program.WaitUntil([&] { return !program.ScreenHas("Defense Change"); })) << program.ScreenText();
}

// What must still happen while the notice shows.
struct WhileSmall {
  const char* what;
  std::function<std::string(const e2e::TempDir&)> config;  // ROVADOD.CFG for the working directory
  std::function<void(Program&)> cause;
  int code;
  bool terminalLeft;
};

std::string DataDirectory(const e2e::TempDir& dir) { return (dir.Path() / "data").string() + "/\r\n"; }

const WhileSmall kWhileSmall[] = {
    {"the missing-database notice's pause",
     [](const e2e::TempDir& dir) { return (dir.Path() / "nowhere").string() + "/\r\n"; }, [](Program&) {}, 2, true},
    {"SIGTERM", DataDirectory, [](Program& p) { p.Signal(SIGTERM); }, 128 + SIGTERM, true},
    {"the connection gone", DataDirectory, [](Program& p) { p.Hangup(); }, 128 + SIGHUP, false},
};

TEST(TooSmall, PausesStillPassAndADroppedLinkStillEndsTheProgram) {
  for (const WhileSmall& c : kWhileSmall) {
    SCOPED_TRACE(c.what);
    const std::string original = TwoRecords();
    faults::Workplace setup(original);
    setup.dir.Write("ROVADOD.CFG", c.config(setup.dir));
    e2e::RunOptions options = setup.Options();
    options.columns = 70;
    options.rows = 24;
    Program program(options);
    ASSERT_TRUE(program.WaitForText(kNotice)) << program.ScreenText();
    ASSERT_TRUE(program.Settle());
    program.Type("6");
    c.cause(program);
    auto code = program.WaitForExit(15s);
    ASSERT_TRUE(code.has_value()) << "the program did not end";
    EXPECT_EQ(*code, c.code);
    EXPECT_EQ(program.EndingSignal(), 0);
    if (c.terminalLeft) faults::ExpectTerminalGivenBack(program);
    EXPECT_EQ(faults::ReadFile(setup.database), original);
  }
}

}  // namespace

// The editor never edits a file other than the one its configuration names,
// a database it may not write is reported with the way to look at it all
// the same, and a file it may not read is said to be one.
#include <gtest/gtest.h>

#include <sys/stat.h>


#include "display/utils.h"
#include "editor/state.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "tests/support/child.h"
#include "tests/support/temp_dir.h"
#include "tools/sample/sample_players.h"

namespace {

using testsupport::RunProgram;
using testsupport::TempDir;

class StartUpRefusals : public ::testing::Test {
 protected:
  void SetUp() override { headless::Start(); }
  const std::string database_ = testsupport::DatabaseBytes(sample::SamplePlayers(3));
  TempDir dir_;
  testsupport::ScopedEnv noDrive_{"ROVADOD_DRIVE_C", std::nullopt};
};

TEST_F(StartUpRefusals, AConfigurationLineWithANulNamesNoDatabaseNotTheFileBeforeTheNul) {
  const std::string lines[] = {std::string("VICTIM.TXT\0rest\r\n", 17), std::string("VICTIM.TXT\0\r\n", 13)};
  for (const std::string& line : lines) {
    SCOPED_TRACE(testing::PrintToString(line));
    // What the name cut at the NUL finds: a file the editor could open.
    dir_.WriteFile("VICTIM.TXT", database_);
    dir_.WriteFile("ROVADOD.CFG", line);
    headless::Start();
    headless::Type("642");
    headless::Key(platform::Key::Enter);
    headless::Type("q");
    headless::Key(platform::Key::Enter);
    auto result = RunProgram();
    EXPECT_EQ(result.code, 2) << result.report;
    EXPECT_FALSE(result.waitingForInput);
    EXPECT_NE(result.screen.find("could not locate"), std::string::npos) << result.screen;
    EXPECT_EQ(dir_.ReadFile("VICTIM.TXT"), database_);
  }
}

TEST_F(StartUpRefusals, AReadOnlyDatabaseIsReportedWithTheWayToOpenItWithoutWriting) {
  dir_.WriteFile("OMBPLAY.DAT", database_);
  dir_.MakeReadOnly("OMBPLAY.DAT");
  dir_.WriteFile("ROVADOD.CFG", "\r\n");
  auto result = RunProgram();
  EXPECT_EQ(result.code, 5);
  EXPECT_EQ(result.report, "Runtime error 5 at open OMBPLAY.DAT.\n" + dir_.HostPath("OMBPLAY.DAT") +
                               " is read-only. Start it as rovadod --read-only to view the database without writing.\n");
  EXPECT_EQ(dir_.ReadFile("OMBPLAY.DAT"), database_);
}

TEST_F(StartUpRefusals, AFileThatCannotBeReadIsSaidSoAndOnlyAReadableOneGetsTheReadOnlyAdvice) {
  const std::string unreadable = " cannot be read: permission denied.\n";
  const std::string advice = " is read-only. Start it as rovadod --read-only to view the database without writing.\n";
  const std::string wordList = display::AddBackslash(display::ProgramDir()) + "censor.dat";
  struct Case {
    const char* what;
    const char* file;  // given the mode; the others may be read
    mode_t mode;
    std::vector<std::string> arguments;
    std::string report;
  } cases[] = {
      {"a database no one may read", "OMBPLAY.DAT", 0, {},
       "Runtime error 5 at open OMBPLAY.DAT.\n" + dir_.HostPath("OMBPLAY.DAT") + unreadable},
      {"the same, started read-only", "OMBPLAY.DAT", 0, {"--read-only"},
       "Runtime error 5 at open OMBPLAY.DAT.\n" + dir_.HostPath("OMBPLAY.DAT") + unreadable},
      {"a database that may be read, not written", "OMBPLAY.DAT", 0444, {},
       "Runtime error 5 at open OMBPLAY.DAT.\n" + dir_.HostPath("OMBPLAY.DAT") + advice},
      {"a configuration no one may read", "ROVADOD.CFG", 0, {},
       "Runtime error 5 at open ROVADOD.CFG.\n" + dir_.HostPath("ROVADOD.CFG") + unreadable},
      {"a word list no one may read", "censor.dat", 0, {},
       "Runtime error 5 at open " + wordList + ".\n" + dir_.HostPath("censor.dat") + unreadable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir_.WriteFile("OMBPLAY.DAT", database_);
    dir_.WriteFile("ROVADOD.CFG", "\r\n");
    dir_.WriteFile("censor.dat", "DARN\r\n");
    for (const char* name : {"OMBPLAY.DAT", "ROVADOD.CFG", "censor.dat"})
      ::chmod(dir_.HostPath(name).c_str(), name == std::string(c.file) ? c.mode : 0644);
    // The superuser reads every file: the program runs as someone who may
    // not.
    testsupport::UnprivilegedRun run = testsupport::RunUnprivileged(dir_.Path(), [&] {
      headless::Start();
      auto result = RunProgram(c.arguments);
      return std::to_string(result.code) + "\n" + result.report;
    });
    if (!run.skipped.empty()) GTEST_SKIP() << "no unprivileged user to run the program as: " << run.skipped;
    ASSERT_TRUE(run.result) << "the unprivileged child did not finish";
    EXPECT_EQ(*run.result, "5\n" + c.report);
    EXPECT_EQ(dir_.ReadFile("OMBPLAY.DAT"), database_);
  }
}

}  // namespace

// The editor never edits a file other than the one its configuration names,
// and a database it may not write is reported with the way to look at it
// all the same.
#include <gtest/gtest.h>

#include "editor/state.h"
#include "platform/headless.h"
#include "platform/keys.h"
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
    EXPECT_EQ(result.code, 0) << result.report;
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

}  // namespace

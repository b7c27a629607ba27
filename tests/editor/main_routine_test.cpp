// The main routine around the editor screen: the missing-database notice in
// its colours and the command loop on the normal path.
#include <gtest/gtest.h>

#include <string>

#include "editor/state.h"
#include "platform/headless.h"
#include "platform/pc.h"
#include "tests/support/temp_dir.h"
#include "tools/sample/sample_players.h"

namespace {

// Each test gets a restarted headless screen and its own temporary directory. Files and keys must
// be in place before RunProgram, because the whole run happens inside that call.
class MainRoutine : public ::testing::Test {
 protected:
  void SetUp() override { headless::Start(); }
  testsupport::TempDir dir_;
};

TEST_F(MainRoutine, TheMissingDatabaseNoticeShowsInItsColours) {
  dir_.WriteFile("ROVADOD.CFG", "\r\n");
  auto result = testsupport::RunProgram();
  EXPECT_EQ(result.code, 2);
  // The host path looked for, for standard error after the terminal is back.
  EXPECT_EQ(result.report, "rovadod: the player database was not found: " + dir_.HostPath("OMBPLAY.DAT") + "\n");
  EXPECT_EQ(headless::RowText(2, 1, 19), "  ERROR:  ROVADOD c");
  EXPECT_EQ(headless::AttrAt(3, 2), 0x0C);
  EXPECT_EQ(headless::AttrAt(11, 2), 0x0A);
  EXPECT_EQ(headless::AttrAt(19, 2), 0x0B);
  EXPECT_EQ(headless::RowText(7, 1, 15), "    OMBPLAY.DAT");
  EXPECT_EQ(headless::AttrAt(5, 7), 0x0E);
  EXPECT_EQ(headless::RowText(3, 3, 13), "OMBPLAY.DAT");
  EXPECT_EQ(headless::AttrAt(3, 3), 0x0D);
}

TEST_F(MainRoutine, TheMissingDatabasePathIsShownAsItIsWithoutMarkup) {
  // A tilde command and a backtick code inside the path.
  dir_.WriteFile("ROVADOD.CFG", "~cas`2ino~/\r\n");
  auto result = testsupport::RunProgram();
  EXPECT_EQ(result.code, 2);
  EXPECT_EQ(editor::DatabasePath, "~CAS`2INO~/OMBPLAY.DAT");
  EXPECT_EQ(result.report, "rovadod: the player database was not found: ~CAS`2INO~/OMBPLAY.DAT (its directory does "
                           "not exist)\n");
  EXPECT_EQ(headless::RowText(7, 1, 27), "    ~CAS`2INO~/OMBPLAY.DAT ");
  for (int col = 5; col <= 26; ++col) EXPECT_EQ(headless::AttrAt(col, 7), 0x0E) << "column " << col;
  EXPECT_EQ(headless::RowText(9, 1, 14), "  Terminating ");
}

TEST_F(MainRoutine, TheNormalPathRunsTheCommandLoopUntilQ) {
  dir_.WriteFile("ROVADOD.CFG", "\r\n");
  dir_.WriteFile("OMBPLAY.DAT", testsupport::DatabaseBytes(sample::SamplePlayers(4)));
  const std::string file = dir_.ReadFile("OMBPLAY.DAT");
  // Paging wraps: from index 0 of four records, [ leads to 3 and the two ] to 0 and then 1.
  // Stopping at the first record would end at 2.
  headless::Type("[]]Q");
  headless::Key(platform::Key::Enter);  // closes the credits
  auto result = testsupport::RunProgram();
  EXPECT_EQ(result.code, 0);
  EXPECT_EQ(result.report, "");
  EXPECT_EQ(editor::CurrentRecordIndex, 1);
  EXPECT_FALSE(platform::KeyWaiting());
  EXPECT_EQ(dir_.ReadFile("OMBPLAY.DAT"), file);
}

}  // namespace

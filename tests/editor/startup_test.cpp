/*
 * Runs the whole program against a headless screen, clock and keyboard, and checks what a user or
 * a script would see: exit code, error report, screen rows and the bytes left on disk. The fixture
 * starts the headless platform and prepares a database image in memory, which a test puts on disk
 * only if it needs one. Files and scripted keys have to be in place before RunProgram is called.
 * The run then either ends with a code or stops with waitingForInput set, leaving the screen to be
 * read. A test that runs the program again calls headless::Start() first.
 */
#include <gtest/gtest.h>

#include "editor/database.h"
#include "editor/state.h"
#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/pc.h"
#include "tests/support/temp_dir.h"
#include "tools/sample/sample_players.h"

namespace {

using testsupport::DatabaseBytes;
using testsupport::RunProgram;
using testsupport::ScopedEnv;
using testsupport::TempDir;

std::string Trimmed(std::string row) {
  // For a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row is
  // erased and "" comes back.
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

// Shared ground for the tests: a temporary directory, drive C: without a mapping, and the bytes of
// a three-player database.
class StartUp : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Start();
    // The 40 extra bytes are fewer than the 86 a record takes, and the screen is still expected to
    // count 3 records.
    database_ = DatabaseBytes(sample::SamplePlayers(3), std::string(40, '\x7F'));
  }
  void WriteDatabase() { dir_.WriteFile("OMBPLAY.DAT", database_); }
  // Compares the whole file, so a change to a single byte fails, even outside the three records.
  void ExpectDatabaseUnchanged() { EXPECT_EQ(dir_.ReadFile("OMBPLAY.DAT"), database_); }

  TempDir dir_;
  // Takes away a mapping set in the environment of whoever runs the tests; with one, the notice
  // would lose its line about drive C:.
  ScopedEnv noDrive_{"ROVADOD_DRIVE_C", std::nullopt};
  std::string database_;
};

// Exit code 2 (file not found) and a line for standard error: a script's
// `rovadod && ...` does not go on as if the run had worked.
TEST_F(StartUp, AMissingDatabaseShowsTheNoticeForThreeSecondsAndEndsWithTwo) {
  // The directory has no trailing backslash. It is upper-cased and joined to the file name as it
  // stands, which gives C:\BBS\CASINOOMBPLAY.DAT below.
  dir_.WriteFile("ROVADOD.CFG", "c:\\bbs\\casino\r\n");
  // Something on the screen before the start: the notice starts on a cleared one.
  platform::VideoMemory()[30 * 80] = 0x1F41;
  auto result = RunProgram();
  EXPECT_EQ(result.code, 2);
  EXPECT_EQ(result.report,
            "rovadod: the player database was not found: C:\\BBS\\CASINOOMBPLAY.DAT (set ROVADOD_DRIVE_C to map "
            "the drive)\n");
  const char* const lines[] = {
      "",
      "  ERROR:  ROVADOD could not locate the Ombervale's",
      "  OMBPLAY.DAT file, which is REQUIRED for you to edit",
      "  the IGM's database records.",
      "",
      "  ROVADOD looked for this file, which was not found:",
      "    C:\\BBS\\CASINOOMBPLAY.DAT",
      "",
      "  Terminating ROVADOD after 3 seconds delay.",
      "  Drive C: is not mapped: set ROVADOD_DRIVE_C to its host directory.",
  };
  // Walks all 25 rows. The array has ten lines, so rows 11 to 25 are compared with "" and never
  // index it.
  for (int row = 1; row <= 25; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(Trimmed(headless::RowText(row)), row <= 10 ? lines[row - 1] : "");
  }
  // The delay is measured on the headless clock: at least the three seconds announced, and less
  // than 100 ms more.
  EXPECT_GE(headless::NowMs(), 3000u);
  EXPECT_LT(headless::NowMs(), 3100u);
  // The notice must stay readable after the program has gone; a normal quit with Q expects the
  // opposite.
  EXPECT_TRUE(platform::ScreenKeptAfterExit());
  EXPECT_EQ(editor::DatabasePath, "C:\\BBS\\CASINOOMBPLAY.DAT");
  // Looking for the database must not create an empty one.
  EXPECT_FALSE(dir_.Exists("OMBPLAY.DAT"));
}

TEST_F(StartUp, OnlyAnUnmappedDriveAddsALineToTheNotice) {
  struct Case {
    const char* config;
    bool mapped;
    // Row 10 of the notice, "" where no drive is to blame: a mapped drive without that directory,
    // a relative path, or a path starting with a slash.
    const char* tenth;
  } cases[] = {
      {"d:\\casino\\\r\n", false, "  Drive D: is not mapped: set ROVADOD_DRIVE_D to its host directory."},
      {"c:\\nowhere\\\r\n", true, ""},
      {"nowhere\\\r\n", false, ""},
      {"/nowhere/\r\n", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config);
    headless::Start();
    dir_.WriteFile("ROVADOD.CFG", c.config);
    // Only the c:\nowhere case maps C:, to a directory that holds no "nowhere", so the drive is
    // known and the file still missing.
    ScopedEnv drive("ROVADOD_DRIVE_C", c.mapped ? std::optional<std::string>(dir_.Path()) : std::nullopt);
    ScopedEnv otherDrive("ROVADOD_DRIVE_D", std::nullopt);
    auto result = RunProgram();
    EXPECT_EQ(result.code, 2);
    EXPECT_EQ(Trimmed(headless::RowText(9)), "  Terminating ROVADOD after 3 seconds delay.");
    EXPECT_EQ(Trimmed(headless::RowText(10)), c.tenth);
  }
}

TEST_F(StartUp, RecordsPastTheLastReachableOneAreToldOfOnce) {
  const std::string first = DatabaseBytes(sample::SamplePlayers(1));
  struct Case {
    std::size_t records;
    const char* count;
    const char* note;
  } cases[] = {
      {65535, "1 of 65535", ""},
      {65536, "1 of 65535", "  The file holds 65,536 records; those past 65,535 cannot be reached."},
      {70000, "1 of 65535", "  The file holds 70,000 records; those past 65,535 cannot be reached."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.records);
    headless::Start();
    dir_.WriteFile("ROVADOD.CFG", "\r\n");
    // One real record followed by zeroed ones of 86 bytes. For 65,536 records that is 86 + 65,535
    // * 86 = 5,636,096 bytes, one record past the last that can be reached.
    dir_.WriteFile("OMBPLAY.DAT", first + std::string((c.records - 1) * 86, '\0'));
    auto shown = RunProgram();
    // No key is scripted, so the run stops at its first wait for one, with the opening screen
    // still up. Without that screen the rows below would mean nothing, hence ASSERT.
    ASSERT_TRUE(shown.waitingForInput);
    EXPECT_NE(headless::RowText(2).find(c.count), std::string::npos) << headless::RowText(2);
    EXPECT_EQ(Trimmed(headless::RowText(24)), c.note);
  }
  // The next key draws the screen again, and the note is gone.
  headless::Start();
  // The 70,000-record file of the last case is still in place, so this run opens with the note on
  // row 24 before "]" is taken.
  headless::Type("]");
  auto paged = RunProgram();
  ASSERT_TRUE(paged.waitingForInput);
  EXPECT_EQ(Trimmed(headless::RowText(24)), "");
}

TEST_F(StartUp, TheDatabaseIsLoadedAndShownUntilQ) {
  WriteDatabase();
  dir_.WriteFile("ROVADOD.CFG", "\r\n");
  auto shown = RunProgram();
  ASSERT_TRUE(shown.waitingForInput);
  // Only trailing blanks are trimmed, so the 23 leading ones fix the column where the text starts.
  EXPECT_EQ(Trimmed(headless::RowText(2)), std::string(23, ' ') + "OMBPLAY.DAT Record Number: 1 of 3");
  EXPECT_EQ(Trimmed(headless::RowText(4)), "  (1) Real Name    : Aldric Thorne");
  // Columns 36 to 60 are 25 cells: 22 of text and three blanks, compared untrimmed.
  EXPECT_EQ(headless::RowText(8, 36, 60), "(9) Gold Coins: 15,000   ");

  headless::Start();
  headless::Type("q");
  headless::Key(platform::Key::Enter);  // closes the credits
  auto result = RunProgram();
  EXPECT_EQ(result.code, 0);
  EXPECT_EQ(result.report, "");
  // Both scripted keys were used, so the program ended on the Enter after the credits and not
  // already on the "q".
  EXPECT_EQ(headless::PendingSteps(), 0u);
  EXPECT_FALSE(platform::ScreenKeptAfterExit());
  ExpectDatabaseUnchanged();
}

// "/DEBUGX" and "/DEBU" rule out a prefix match in either direction, and the case with "x" in
// front rules out a search through later arguments.
TEST_F(StartUp, TheDebugSwitchCountsOnlyAsTheWholeFirstArgumentInAnyCase) {
  struct Case {
    std::vector<std::string> arguments;
    bool debug;
  } cases[] = {
      {{}, false},
      {{"/DEBUG"}, true},
      {{"/debug"}, true},
      {{"/DeBuG", "more"}, true},
      {{"/DEBUGX"}, false},
      {{"/DEBU"}, false},
      {{"-DEBUG"}, false},
      {{"\\DEBUG"}, false},
      {{" /DEBUG"}, false},
      {{"x", "/DEBUG"}, false},
      {{""}, false},
  };
  dir_.WriteFile("ROVADOD.CFG", "\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    headless::Start();
    // Starts from the opposite of the expected value, so a run that leaves the flag alone fails in
    // every case.
    editor::DebugMode = !c.debug;
    auto result = RunProgram(c.arguments);  // no database: the notice, then the end
    EXPECT_EQ(result.code, 2);
    EXPECT_EQ(editor::DebugMode, c.debug);
  }
}

TEST_F(StartUp, FileFailuresEndWithTheRunTimeErrorAndLeaveTheDatabaseAsItWas) {
  struct Case {
    const char* what;
    std::function<void(TempDir&, const std::string&)> prepare;
    // Expected twice: as the exit code and as the number in the "Runtime error" line.
    int code;
    // Null for the censor list, whose message names the full host path; that is known only once
    // the case has its directory.
    const char* place;
  } cases[] = {
      {"an empty database", [](TempDir& d, const std::string&) { d.WriteFile("OMBPLAY.DAT", ""); }, 100,
       "read OMBPLAY.DAT"},
      {"a read-only database",
       [](TempDir& d, const std::string& db) {
         d.WriteFile("OMBPLAY.DAT", db);
         d.MakeReadOnly("OMBPLAY.DAT");
       },
       5, "open OMBPLAY.DAT"},
      {"a directory for the database", [](TempDir& d, const std::string&) { d.MakeDir("OMBPLAY.DAT"); }, 5,
       "open OMBPLAY.DAT"},
      {"a directory for the configuration",
       [](TempDir& d, const std::string& db) {
         d.WriteFile("OMBPLAY.DAT", db);
         d.MakeDir("ROVADOD.CFG");
       },
       5, "open ROVADOD.CFG"},
      {"a directory for the censor list",
       [](TempDir& d, const std::string& db) {
         d.WriteFile("OMBPLAY.DAT", db);
         d.MakeDir("censor.dat");
       },
       5, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A directory of its own for each case, so that a read-only file or a directory in a file's
    // place does not reach the next one.
    TempDir dir;
    headless::Start();
    c.prepare(dir, database_);
    // A case that made ROVADOD.CFG a directory keeps it; the others get an empty first line, which
    // puts the database in the current directory.
    if (!dir.Exists("ROVADOD.CFG")) dir.WriteFile("ROVADOD.CFG", "\r\n");
    std::string before = dir.ReadFile("OMBPLAY.DAT");
    auto result = RunProgram();
    EXPECT_EQ(result.code, c.code);
    std::string expected = "Runtime error " + std::to_string(c.code) + " at " +
                           (c.place ? c.place : "open " + dir.Path() + "/censor.dat") + ".";
    // Only the first line is compared in full. The detail after it just has to contain the host
    // path.
    EXPECT_EQ(result.report.substr(0, result.report.find('\n')), expected) << result.report;
    EXPECT_NE(result.report.find(dir.Path()), std::string::npos) << "the detail names the host path";
    EXPECT_EQ(dir.ReadFile("OMBPLAY.DAT"), before);
  }
}

TEST_F(StartUp, ACensorListThatCannotBeReadEndsTheProgramBeforeTheScreenIsCleared) {
  WriteDatabase();
  dir_.MakeDir("censor.dat");
  // The low byte, 0x41, is the "A" looked for below at column 1 of row 1; it survives only if the
  // program ends before clearing the screen.
  platform::VideoMemory()[0] = 0x1F41;
  EXPECT_EQ(RunProgram().code, 5);
  EXPECT_EQ(headless::CharAt(1, 1), 'A');
}

TEST_F(StartUp, ADatabaseHeldByAnotherProgramIsDeniedAfterTheRetries) {
  WriteDatabase();
  dir_.WriteFile("ROVADOD.CFG", "\r\n");
  testsupport::LockHolder holder(dir_.HostPath("OMBPLAY.DAT"));
  // Without the lock the run would load the database and wait for a key, and the test would say
  // nothing about retries.
  ASSERT_TRUE(holder.Holding());
  auto result = RunProgram();
  EXPECT_EQ(result.code, 5);
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(result.report.rfind("Runtime error 5 at open OMBPLAY.DAT.\n", 0), 0u) << result.report;
  EXPECT_GE(headless::NowMs(), 300u);
  ExpectDatabaseUnchanged();
}

TEST_F(StartUp, TheConfigurationsFirstLineNamesTheDatabaseDirectory) {
  dir_.MakeDir("Casino");
  // Stored in mixed and lower case while the program asks for CASINO and OMBPLAY.DAT, so the found
  // cases also need a lookup that ignores case.
  dir_.WriteFile("Casino/ombplay.dat", database_);
  std::string longLine = std::string(300, 'z');
  struct Case {
    const char* what;
    std::optional<std::string> config;
    // The first line as the program keeps it: upper-cased, cut to 255 characters, its own slash or
    // backslash kept and none added.
    std::string databaseDir;
    bool found;
  } cases[] = {
      {"empty", "", "", false},
      {"CR LF", "casino\\\r\nignored\\\r\n", "CASINO\\", true},
      {"LF line ends", "casino/\nignored\\\n", "CASINO/", true},
      {"no final line end", "casino\\", "CASINO\\", true},
      {"a lone CR", "casino\\\rignored", "CASINO\\", true},
      {"no trailing backslash", "casino", "CASINO", false},
      {"a line of 300 characters", longLine + "\r\n", std::string(255, 'Z'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    headless::Start();
    if (c.config)
      dir_.WriteFile("ROVADOD.CFG", *c.config);
    else
      std::remove(dir_.HostPath("ROVADOD.CFG").c_str());
    auto result = RunProgram();
    EXPECT_EQ(result.waitingForInput, c.found);
    if (!c.found) {
      EXPECT_EQ(result.code, 2) << result.report;
    }
    EXPECT_EQ(editor::DatabaseDir, c.databaseDir);
    // Plain joining: "casino" gives CASINOOMBPLAY.DAT, which does not exist, while "casino\" gives
    // the file in the directory.
    EXPECT_EQ(editor::DatabasePath, c.databaseDir + "OMBPLAY.DAT");
    EXPECT_EQ(headless::RowText(2).find("Record Number: 1 of 3") != std::string::npos, c.found)
        << headless::RowText(2);
    EXPECT_EQ(dir_.Exists("ROVADOD.CFG"), c.config.has_value()) << "nothing is written";
    EXPECT_EQ(dir_.ReadFile("Casino/ombplay.dat"), database_);
  }
}

TEST_F(StartUp, ALeftoverIndexFileIsDeletedUnlessItIsReadOnly) {
  dir_.WriteFile("ROVADOD.CFG", "\r\n");
  dir_.WriteFile("ombplay.dax", "old index");
  EXPECT_EQ(RunProgram().code, 2);  // deleted though the database is then not found
  EXPECT_FALSE(dir_.Exists("ombplay.dax"));

  headless::Start();
  // Now the database is there, so the run can show that an index file it cannot delete does not
  // keep it from reaching record 1.
  WriteDatabase();
  dir_.WriteFile("OMBPLAY.DAX", "kept index");
  dir_.MakeReadOnly("OMBPLAY.DAX");
  auto result = RunProgram();
  EXPECT_TRUE(result.waitingForInput);
  EXPECT_EQ(result.report, "");
  EXPECT_EQ(dir_.ReadFile("OMBPLAY.DAX"), "kept index");
  EXPECT_NE(headless::RowText(2).find("Record Number: 1 of 3"), std::string::npos)
      << "nothing is said about it";
  ExpectDatabaseUnchanged();
}

}  // namespace

// The first run (no ROVADOD.CFG: the operator is asked for the directory)
// and the credits box at the end of a run.
#include "editor/credits.h"
#include "editor/setup.h"

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor/state.h"
#include "platform/headless.h"
#include "tests/editor/editing_fixture.h"
#include "tests/support/temp_dir.h"
#include "toolkit/forms/prompts.h"
#include "toolkit/windows/windows.h"
#include "tools/sample/sample_players.h"

namespace {

using editingtest::EditorTest;
using editingtest::SeenScreens;
using platform::Key;

// Splits a captured screen at its line ends. A line end after the last row adds no empty row,
// because getline then has nothing left to read, so a 25-row screen gives 25 entries whether or
// not it ends in one.
std::vector<std::string> Rows(const std::string& screen) {
  std::vector<std::string> rows;
  std::istringstream in(screen);
  std::string line;
  while (std::getline(in, line)) rows.push_back(line);
  return rows;
}

// find_first_not_of gives npos when nothing but spaces is left, so an empty row counts as blank
// too, while a frame character or a tab does not.
bool Blank(const std::string& row) { return row.find_first_not_of(' ') == std::string::npos; }

using FirstRunTest = EditorTest;

// The rule behind the table: letters go to upper case, and a backslash is added unless the answer
// already ends in a backslash, a slash or a colon. So "c:\games\casino" gains one, while "e:" and
// "bbs/casino/" stay as long as they were.
TEST_F(FirstRunTest, TheAnswerIsWrittenAsOneUpperCaseLineEndingInASeparator) {
  struct Case {
    const char* what;
    std::string typed;  // empty: Esc
    std::string line;
    bool full = false;  // the field says it is full, in a box that takes an Enter
  } cases[] = {
      {"a plain directory", "c:\\games\\casino", "C:\\GAMES\\CASINO\\"},
      {"a trailing backslash", "d:\\bbs\\", "D:\\BBS\\"},
      {"a drive alone", "e:", "E:"},
      {"a trailing slash", "bbs/casino/", "BBS/CASINO/"},
      {"a host path gets the DOS separator", "/srv/bbs/casino", "/SRV/BBS/CASINO\\"},
      // The field holds 60 characters; what is typed beyond them is lost.
      {"61 characters", "/" + std::string(60, 'x'), "/" + std::string(59, 'X') + "\\", true},
      {"Esc", "", ""},
  };
  // The cases share one directory, so from the second case on the setup runs with a ROVADOD.CFG
  // already there and has to replace its content rather than add to it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SeenScreens().clear();
    if (c.typed.empty()) {
      headless::Key(Key::Esc);
    } else {
      // Keys are queued before the call, since the setup takes them from the queue while it runs.
      headless::Type(c.typed);
      if (c.full) headless::Key(Key::Enter);
      headless::Key(Key::Enter);
    }
    editor::RunFirstTimeSetup();
    // The whole file is compared, so a second line or a missing CR LF fails. After Esc the file is
    // still written, holding just the line end.
    EXPECT_EQ(dir_.ReadFile("ROVADOD.CFG"), c.line + "\r\n");
    EXPECT_EQ(dir_.List(), (std::vector<std::string>{"ROVADOD.CFG"}));
    // A key left over would mean that the prompt closed too early, and it would then answer the
    // prompt of the next case.
    EXPECT_EQ(headless::PendingSteps(), 0u);
  }
}

TEST_F(FirstRunTest, TheInstallationPromptStandsAloneWithoutHelpOrCloseIcon) {
  headless::Key(Key::Esc);
  editor::RunFirstTimeSetup();
  ASSERT_FALSE(SeenScreens().empty());
  // The first screen seen shows the prompt while it is open; by the time the call returns, the
  // dialog has been taken off the screen again.
  const std::string& screen = SeenScreens().front();
  EXPECT_NE(screen.find(" Installation "), std::string::npos) << screen;
  EXPECT_NE(screen.find("Enter dir. path to Ombervale IGM"), std::string::npos);
  EXPECT_EQ(screen.find("Help"), std::string::npos);
  EXPECT_EQ(screen.find(static_cast<char>(toolkit::CloseGlyph)), std::string::npos);
  const auto rows = Rows(screen);
  ASSERT_EQ(rows.size(), 25u);
  // The indices count from 0 and the message from 1. Rows 1 to 5 and 21 to 25 must be empty, which
  // leaves rows 6 to 20 for the dialog.
  for (int r : {0, 1, 2, 3, 4, 20, 21, 22, 23, 24}) EXPECT_TRUE(Blank(rows[r])) << "row " << r + 1;
  // The dialog leaves the screen as it found it.
  for (int r = 1; r <= 25; ++r) EXPECT_TRUE(Blank(headless::RowText(r))) << "row " << r;
}

// ---- Whole runs ---------------------------------------------------------------

class FirstRun : public ::testing::Test {
 protected:
  void SetUp() override { headless::Start(); }
  testsupport::TempDir dir_;
  // Takes away a mapping of drive C: that the environment of the test run may hold; with one,
  // "c:\..." could lead to a real directory.
  testsupport::ScopedEnv noDrive_{"ROVADOD_DRIVE_C", std::nullopt};
};

TEST_F(FirstRun, AWrongDirectoryLeadsToTheMissingDatabaseNotice) {
  headless::Type("c:\\games\\casino");
  headless::Key(Key::Enter);
  auto result = testsupport::RunProgram();
  EXPECT_EQ(result.code, 2);
  EXPECT_EQ(dir_.ReadFile("ROVADOD.CFG"), "C:\\GAMES\\CASINO\\\r\n");
  EXPECT_EQ(editor::DatabasePath, "C:\\GAMES\\CASINO\\OMBPLAY.DAT");
  EXPECT_EQ(headless::RowText(7, 1, 31), "    C:\\GAMES\\CASINO\\OMBPLAY.DAT");
}

// The full path of a first run: the answer is written to ROVADOD.CFG, read back, joined with the
// file name and translated through the mapped drive. The host names are in lower case and the DOS
// path in upper case, so the lookup has to ignore case.
TEST_F(FirstRun, TheDirectoryGivenIsReadBackAndItsDatabaseEdited) {
  dir_.MakeDir("drive/casino");
  const std::string database = testsupport::DatabaseBytes(sample::SamplePlayers(3));
  dir_.WriteFile("drive/casino/ombplay.dat", database);
  testsupport::ScopedEnv drive("ROVADOD_DRIVE_C", dir_.HostPath("drive"));
  headless::Type("c:\\casino");
  headless::Key(Key::Enter);
  headless::Type("q");
  headless::Key(Key::Enter);  // the credits
  auto result = testsupport::RunProgram();
  EXPECT_EQ(result.code, 0) << result.report;
  EXPECT_EQ(headless::PendingSteps(), 0u);
  EXPECT_EQ(dir_.ReadFile("ROVADOD.CFG"), "C:\\CASINO\\\r\n");
  EXPECT_EQ(editor::DatabasePath, "C:\\CASINO\\OMBPLAY.DAT");
  // Looking at the records and leaving with Q must not change a byte of the database.
  EXPECT_EQ(dir_.ReadFile("drive/casino/ombplay.dat"), database);
}

// Esc leaves an empty line in the configuration, so the directory is empty and the path is the
// bare file name, looked up in the current directory.
TEST_F(FirstRun, EscAtThePromptLooksInTheCurrentDirectory) {
  dir_.WriteFile("OMBPLAY.DAT", testsupport::DatabaseBytes(sample::SamplePlayers(2)));
  headless::Key(Key::Esc);
  headless::Type("q");
  headless::Key(Key::Enter);
  auto result = testsupport::RunProgram();
  EXPECT_EQ(result.code, 0) << result.report;
  EXPECT_EQ(dir_.ReadFile("ROVADOD.CFG"), "\r\n");
  EXPECT_EQ(editor::DatabasePath, "OMBPLAY.DAT");
}

TEST_F(FirstRun, AnExistingConfigurationAsksNothingAndTheCreditsEndTheRun) {
  dir_.WriteFile("ROVADOD.CFG", "\r\n");
  dir_.WriteFile("OMBPLAY.DAT", testsupport::DatabaseBytes(sample::SamplePlayers(2)));
  // Without an Enter after the Q, the run stops at the credits with the queue empty, which is how
  // the test gets to see them.
  headless::Type("q");
  auto waiting = testsupport::RunProgram();
  EXPECT_TRUE(waiting.waitingForInput) << "the credits wait for OK";
  EXPECT_NE(waiting.screen.find(" Ombervale's Player Database Editor Credits: "), std::string::npos)
      << waiting.screen;

  // The second run starts afresh with the Enter that closes the credits, so this time the program
  // reaches its end.
  headless::Start();
  headless::Type("q");
  headless::Key(Key::Enter);
  auto result = testsupport::RunProgram();
  EXPECT_EQ(result.code, 0);
  EXPECT_EQ(result.report, "");
  EXPECT_EQ(headless::PendingSteps(), 0u);
  EXPECT_EQ(dir_.ReadFile("ROVADOD.CFG"), "\r\n");
  // The start-up's two toolkit settings.
  EXPECT_EQ(toolkit::PromptHelpHook, nullptr);
  EXPECT_TRUE(toolkit::HideCloseIcon);
}

// ---- Credits ------------------------------------------------------------------

using CreditsTest = EditorTest;

TEST_F(CreditsTest, TheBoxShowsVersionReleaseAndDatabasePathOnTheirLines) {
  editor::DatabasePath = "C:\\BBS\\CASINO\\OMBPLAY.DAT";
  // The box waits for a key, so the Enter has to be queued before it is shown.
  headless::Key(Key::Enter);
  editor::ShowCredits();

  ASSERT_EQ(SeenScreens().size(), 1u);
  const auto rows = Rows(SeenScreens().front());
  // The row count stands for "not found": the check of first + 5 below then fails for a missing
  // line as well as for one too near the bottom.
  std::size_t first = rows.size();
  for (std::size_t r = 0; r < rows.size(); ++r)
    if (rows[r].find("ROVADOD.EXE v1.10 - written by the ROVADOD authors") != std::string::npos) first = r;
  ASSERT_LT(first + 5, rows.size()) << SeenScreens().front();
  // The index is unsigned, so first - 2 would wrap round to a huge number if the line stood in one
  // of the top two rows.
  ASSERT_GE(first, 2u);
  EXPECT_NE(rows[first - 2].find(" Ombervale's Player Database Editor Credits: "), std::string::npos);
  EXPECT_NE(rows[first + 1].find("Dedicated to the operators who keep their boards running."), std::string::npos);
  // The rows between the texts may still hold the box's frame, so they are checked for lower-case
  // letters instead of for being blank.
  EXPECT_EQ(rows[first + 2].find_first_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos);
  EXPECT_NE(rows[first + 3].find("v1.10 released officially on:  September 04th, 2008."), std::string::npos);
  EXPECT_EQ(rows[first + 4].find_first_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos);
  EXPECT_NE(rows[first + 5].find("Database Path: C:\\BBS\\CASINO\\OMBPLAY.DAT"), std::string::npos);
  EXPECT_EQ(headless::PendingSteps(), 0u);
}

}  // namespace

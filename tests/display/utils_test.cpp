/*
 * Checks the display helpers for text, paths, files and keys through their results. The text and
 * path tests are tables run row by row, so a new edge case is a new row. The file tests work on
 * real files in a temporary directory and look at the disk after each call. The console tests
 * start the headless console, queue keys on it or place the cursor, and then read back what the
 * helper consumed or moved.
 */
#include <gtest/gtest.h>

#include "display/utils.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "platform/pc.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace display;
namespace dos = platform::dos;

// The backtick sits just before 'a' in ASCII, so a range that began one too early would turn it
// into '@'. The 300-character text must come back as 255, the most a counted string holds.
TEST(TextUtilities, UpperCaseChangesOnlyAsciiLettersAndCutsAt255) {
  EXPECT_EQ(UpperCase("c:\\bbs\\casino"), "C:\\BBS\\CASINO");
  EXPECT_EQ(UpperCase("Mixed 123 `a~z"), "MIXED 123 `A~Z");
  EXPECT_EQ(UpperCase("caf\x82 \x84"), "CAF\x82 \x84");  // accented letters stay
  EXPECT_EQ(UpperCase(""), "");
  EXPECT_EQ(UpperCase(std::string(300, 'q')), std::string(255, 'Q'));
}

TEST(TextUtilities, RepeatCharAndNumberText) {
  EXPECT_EQ(RepeatChar(0, '*'), "");
  EXPECT_EQ(RepeatChar(50, ' '), std::string(50, ' '));
  EXPECT_EQ(RepeatChar(255, '\xC4'), std::string(255, '\xC4'));
  // The least value is written as -2147483647 - 1 because 2147483648 does not fit a 32-bit int,
  // and the minus is not part of a C++ literal.
  struct Case {
    std::int32_t value;
    const char* text;
  } cases[] = {{0, "0"}, {-1, "-1"}, {16000, "16000"}, {2147483647, "2147483647"},
               {-2147483647 - 1, "-2147483648"}};
  for (const Case& c : cases) EXPECT_EQ(NumberText(c.value), c.text) << c.value;
}

// The sign must not count as a digit when the groups are formed: -123456 has six digits and gives
// "-123,456", not "-,123,456".
TEST(TextUtilities, ThousandsTextGroupsByThreeAndKeepsTheSignBeforeTheFirstGroup) {
  struct Case {
    std::int32_t value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {7, "7"},
      {999, "999"},
      {1000, "1,000"},
      {16000, "16,000"},
      {100000, "100,000"},
      {1234567, "1,234,567"},
      {2000000000, "2,000,000,000"},
      {2147483647, "2,147,483,647"},
      {-123, "-123"},
      {-1000, "-1,000"},
      {-123456, "-123,456"},
      {-1234567, "-1,234,567"},
      {-2147483647 - 1, "-2,147,483,648"},
  };
  for (const Case& c : cases) EXPECT_EQ(ThousandsText(c.value), c.text) << c.value;
}

// Leading blanks are skipped, then an optional sign and an optional $ for hexadecimal are read. A
// digit that would overflow counts as a bad character too: "2147483648" stops before its 8 and
// gives 214748364. Hexadecimal may fill all 32 bits, so $FFFFFFFF is -1.
TEST(TextUtilities, LenientNumberKeepsWhatConvertsBeforeTheFirstBadCharacter) {
  struct Case {
    const char* text;
    std::int32_t value;
  } cases[] = {
      {"12", 12},       {"7x", 7},          {"x7", 0},         {"", 0},
      {" 5", 5},        {"-", 0},           {"+", 0},          {"-3", -3},
      {"+4", 4},        {"05", 5},          {"5 ", 5},         {"  ", 0},
      {"$1F", 31},      {"$", 0},           {"$G", 0},         {"-$10", -16},
      {"1-", 1},        {"12x34", 12},      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},     {"2147483648", 214748364},
      {"$FFFFFFFF", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(LenientNumber(c.text), c.value) << '"' << c.text << '"';
}

// "" and "C:" get no backslash, since it would turn the current directory, or the drive's current
// directory, into a root. A path that ends in a slash is left alone both ways, and only one
// backslash is removed at a time.
TEST(PathUtilities, AddAndRemoveBackslash) {
  struct Case {
    const char* path;
    const char* added;
    const char* removed;
  } cases[] = {
      {"", "", ""},
      {"C:", "C:", "C:"},
      {"C:\\BBS", "C:\\BBS\\", "C:\\BBS"},
      {"C:\\BBS\\", "C:\\BBS\\", "C:\\BBS"},
      {"/srv/bbs/", "/srv/bbs/", "/srv/bbs/"},
      {"C:\\BBS\\\\", "C:\\BBS\\\\", "C:\\BBS\\"},
      {"casino", "casino\\", "casino"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(AddBackslash(c.path), c.added);
    EXPECT_EQ(RemoveBackslash(c.path), c.removed);
  }
  // Even a path that already has 255 characters may not grow past that length.
  EXPECT_EQ(AddBackslash(std::string(255, 'd')).size(), 255u);
}

// A DOS path loses its last backslash, even at the root, where C:\ROVADOD.EXE gives "C:". A path
// with slashes keeps its last one, so /rovadod gives "/".
TEST(PathUtilities, ProgramDirIsTheDirectoryOfTheProgramFile) {
  struct Case {
    const char* program;
    const char* dir;
  } cases[] = {
      {"C:\\BBS\\DOORS\\ROVADOD.EXE", "C:\\BBS\\DOORS"},
      {"C:\\ROVADOD.EXE", "C:"},
      {"C:ROVADOD.EXE", "C:"},
      {"/usr/local/bin/rovadod", "/usr/local/bin/"},
      {"/rovadod", "/"},
      {"rovadod", ""},
  };
  for (const Case& c : cases) {
    platform::OverrideProgramPath(std::string(c.program));
    EXPECT_EQ(ProgramDir(), c.dir) << c.program;
  }
  // Ends the override, so the last check runs on this test program's real path and no made-up one
  // stays behind for later tests.
  platform::OverrideProgramPath(std::nullopt);
  std::string own = platform::ProgramArgument(0);
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the expected directory is empty,
  // as for the bare "rovadod" above.
  EXPECT_EQ(ProgramDir(), own.substr(0, own.rfind('/') + 1));
}

class FileUtilities : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Start();
    dos::InitDosServices();
  }
  // Built with the fixture object, so it exists before SetUp runs and is new for each test. The
  // tests pass bare names, which have to resolve to files in here.
  testsupport::TempDir dir_;
};

// Names match whatever their case, and a directory counts as existing. A missing directory in the
// path or an empty name gives false, not an error.
TEST_F(FileUtilities, FileExistsFindsFilesDirectoriesHiddenFilesAndWildcards) {
  dir_.WriteFile("OmbPlay.Dat", "");
  dir_.WriteFile(".secret", "");
  dir_.MakeDir("casino");
  EXPECT_TRUE(FileExists("OMBPLAY.DAT"));
  EXPECT_TRUE(FileExists(".SECRET"));
  EXPECT_TRUE(FileExists("CASINO"));
  EXPECT_TRUE(FileExists("OMB*.*"));
  EXPECT_TRUE(FileExists("*.DAT"));
  EXPECT_FALSE(FileExists("*.DAX"));
  EXPECT_FALSE(FileExists("NOWHERE\\OMBPLAY.DAT"));
  EXPECT_FALSE(FileExists(""));
}

// The three results are 255 for nothing there, 0 for erased and 1 for there but not erased.
TEST_F(FileUtilities, EraseFileReportsMissingDeletedAndFailed) {
  dir_.WriteFile("gone.dax", "g");
  dir_.WriteFile("kept.dax", "k");
  dir_.MakeReadOnly("kept.dax");
  dir_.MakeDir("dir.dax");
  EXPECT_EQ(EraseFile("MISSING.DAX"), 255);
  EXPECT_EQ(EraseFile("GONE.DAX"), 0);
  EXPECT_FALSE(dir_.Exists("gone.dax"));
  EXPECT_EQ(EraseFile("KEPT.DAX"), 1);
  EXPECT_TRUE(dir_.Exists("kept.dax"));
  EXPECT_EQ(EraseFile("DIR.DAX"), 1);
  // Both kept.dax and dir.dax match this pattern, but it is not expanded: the call fails and the
  // listing below still has both.
  EXPECT_EQ(EraseFile("*.DAX"), 1);
  EXPECT_EQ(dir_.List(), (std::vector<std::string>{"dir.dax", "kept.dax"}));
}

TEST_F(FileUtilities, AppendLineCreatesAppendsAndWithDeleteFirstLeavesOneLine) {
  AppendLine("first", "log.txt", false);
  // Another spelling of the same name must reach log.txt and not start a second file.
  AppendLine("second", "LOG.TXT", false);
  EXPECT_EQ(dir_.ReadFile("log.txt"), "first\r\nsecond\r\n");
  AppendLine("only", "Log.Txt", true);
  // Erased first, so created afresh under the name as given this time.
  EXPECT_EQ(dir_.List(), (std::vector<std::string>{"Log.Txt"}));
  EXPECT_EQ(dir_.ReadFile("Log.Txt"), "only\r\n");
}

TEST_F(FileUtilities, AppendLineEndsTheProgramWhenTheFileCannotBeWritten) {
  dir_.WriteFile("ro.txt", "old\r\n");
  dir_.MakeReadOnly("ro.txt");
  // The end of the program arrives here as an exception, which lets the test read the exit code
  // and go on to check that the file is unchanged.
  try {
    AppendLine("new", "RO.TXT", false);
    FAIL() << "the program went on";
  } catch (const platform::ProgramEnded& ended) {
    EXPECT_EQ(ended.code, 5);
  }
  EXPECT_EQ(dir_.ReadFile("ro.txt"), "old\r\n");
  // rfind with position 0 can match only at the start, so this tests the beginning of the report
  // and leaves the rest open.
  EXPECT_EQ(platform::LastRunTimeErrorReport().rfind("Runtime error 5 at append RO.TXT.", 0), 0u);
}

TEST(ConsoleUtilities, WaitForKeyIgnoresKeysOutsideTheSetAndUpperCases) {
  headless::Start();
  platform::console::InitConsole();
  headless::Key(platform::Key::F1);  // 0 then 59, a semicolon: not in the set
  headless::Type("zq");
  EXPECT_EQ(WaitForKey("123456789QX][*"), 'Q');
  // The refused keys must have been consumed along with the accepted one, with nothing left to
  // answer the next question by accident.
  EXPECT_EQ(headless::PendingSteps(), 0u);
  EXPECT_FALSE(platform::console::ConsoleKeyWaiting());

  headless::Key(platform::Key::PgDn);  // 0 then 81, the code of Q
  // The second code of an extended key counts like a typed character unless the caller excludes
  // it, so PgDn answers Q here.
  EXPECT_EQ(WaitForKey("Q"), 'Q');
  headless::Type("[");
  EXPECT_EQ(WaitForKey("123456789QX][*"), '[');

  // Up is 0 then 72, the code of H, and Shift+F2 0 then 85, of U: not
  // counted for the keys that must be typed, which still count when typed.
  headless::Key(platform::Key::Up);
  headless::Key(platform::Key::F2, {.shift = true});
  headless::Type("u");
  // Counting Up would return H. Counting Shift+F2 would return the same U as the typed letter, and
  // only the check for leftover steps below can tell the two apart.
  EXPECT_EQ(WaitForKey("QUH", "UH"), 'U');
  EXPECT_EQ(headless::PendingSteps(), 0u);
  headless::Key(platform::Key::Up);
  EXPECT_EQ(WaitForKey("QUH"), 'H');
}

// Zero lines must leave even the column alone, while four line ends take row 3 to row 7 and the
// column to 1.
TEST(ConsoleUtilities, BlankLinesWritesOneLineEndEach) {
  headless::Start();
  platform::console::InitConsole();
  platform::console::MoveCursor(5, 3);
  BlankLines(0);
  EXPECT_EQ(platform::console::CursorRow(), 3);
  EXPECT_EQ(platform::console::CursorColumn(), 5);
  BlankLines(4);
  EXPECT_EQ(platform::console::CursorRow(), 7);
  EXPECT_EQ(platform::console::CursorColumn(), 1);
}

}  // namespace

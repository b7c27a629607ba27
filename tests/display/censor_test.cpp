/*
 * Checks how InitDisplayLibrary loads censor.dat into the global CensorWords and how Censored then
 * stars those words out. Each test lays out files in a temporary program directory, runs the
 * start-up and looks at the list, often several times in one test. The list and the directory
 * outlast a single case, so the loops clear away what the case before left. A start-up that must
 * fail is seen as a ProgramEnded exception carrying the exit code.
 */
#include <gtest/gtest.h>

#include "display/censor.h"
#include "display/markup_state.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "platform/pc.h"
#include "tests/support/temp_dir.h"

namespace {

using display::CensorWords;
using Words = std::array<std::string, display::kCensorWordCount>;

// The test framework builds a new fixture for each test, so files do not pass from one test to
// another, only between the cases inside one.
class Censor : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Start();
    platform::dos::InitDosServices();
  }
  testsupport::TempDir dir_;  // the program's own directory
};

// Three words are built in, so the file's first line lands at index 3 and its eighth line and
// later ones are dropped. A line is cut to ten characters: "fifteen letters" becomes "fifteen le".
// An empty line still uses up an entry.
TEST_F(Censor, TheFileFillsEntriesFourToTen) {
  struct Case {
    const char* what;
    std::optional<std::string> file;
    Words words;
  } cases[] = {
      {"no file", std::nullopt, {"FUCK", "SHIT", "CUNT", "", "", "", "", "", "", ""}},
      {"empty file", "", {"FUCK", "SHIT", "CUNT", "", "", "", "", "", "", ""}},
      {"two words, small letters kept", "darn\r\nheck\r\n",
       {"FUCK", "SHIT", "CUNT", "darn", "heck", "", "", "", "", ""}},
      {"ten lines", "w1\r\nw2\r\nw3\r\nw4\r\nw5\r\nw6\r\nw7\r\nw8\r\nw9\r\nw10\r\n",
       {"FUCK", "SHIT", "CUNT", "w1", "w2", "w3", "w4", "w5", "w6", "w7"}},
      {"a long line", "fifteen letters\nx", {"FUCK", "SHIT", "CUNT", "fifteen le", "x", "", "", "", "", ""}},
      {"an empty line between", "a\r\n\r\nb", {"FUCK", "SHIT", "CUNT", "a", "", "b", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.file)
      dir_.WriteFile("censor.dat", *c.file);
    else if (dir_.Exists("censor.dat"))
      std::remove(dir_.HostPath("censor.dat").c_str());
    // Wrong values go in first, so that a pass proves the start-up wrote every entry and cleared
    // the flag.
    CensorWords.fill("stale");
    display::BacktickTranslation = true;
    display::InitDisplayLibrary();
    EXPECT_EQ(CensorWords, c.words);
    EXPECT_FALSE(display::BacktickTranslation);
  }
}

TEST_F(Censor, TheFileIsFoundWithoutRegardToCase) {
  dir_.WriteFile("CENSOR.DAT", "gosh\r\n");
  display::InitDisplayLibrary();
  EXPECT_EQ(CensorWords[3], "gosh");
}

// Index 3 holds the file's first word. The last case expects it empty, which also shows that the
// word of the case before is gone.
TEST_F(Censor, BesideTheProgramComesFirstThenTheSystemSettings) {
  struct Case {
    const char* what;
    bool beside;
    bool system;
    const char* word;
  } cases[] = {
      {"beside only", true, false, "beside"},
      {"system only", false, true, "system"},
      {"both: beside wins", true, true, "beside"},
      {"neither", false, false, ""},
  };
  dir_.MakeDir("etc");
  dir_.MakeDir("etc/rovadod");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(dir_.HostPath("censor.dat").c_str());
    std::remove(dir_.HostPath("etc/rovadod/censor.dat").c_str());
    if (c.beside) dir_.WriteFile("censor.dat", "beside\r\n");
    if (c.system) dir_.WriteFile("etc/rovadod/censor.dat", "system\r\n");
    display::InitDisplayLibrary();
    EXPECT_EQ(CensorWords[3], c.word);
  }
}

// A directory in the file's place exists but cannot be opened as a file, unlike a missing one,
// which is simply passed over.
TEST_F(Censor, AnUnreadableSystemListEndsTheStartUpToo) {
  dir_.MakeDir("etc");
  dir_.MakeDir("etc/rovadod");
  dir_.MakeDir("etc/rovadod/censor.dat");
  try {
    display::InitDisplayLibrary();
    FAIL() << "the start-up went on";
  } catch (const platform::ProgramEnded& ended) {
    EXPECT_EQ(ended.code, 5);
  }
}

// Drive C is mapped to the temporary directory, so a program path in the drive's root must lead to
// the file there.
TEST_F(Censor, FromARootDirectoryTheFileIsLookedForInTheDrivesDirectory) {
  testsupport::ScopedEnv drive("ROVADOD_DRIVE_C", dir_.Path());
  platform::OverrideProgramPath(std::string("C:\\ROVADOD.EXE"));
  dir_.WriteFile("censor.dat", "rats\r\n");
  display::InitDisplayLibrary();
  EXPECT_EQ(CensorWords[3], "rats");
}

TEST_F(Censor, ADirectoryOfThatNameEndsTheStartUpWithTheRunTimeError) {
  dir_.MakeDir("censor.dat");
  try {
    display::InitDisplayLibrary();
    FAIL() << "the start-up went on";
  } catch (const platform::ProgramEnded& ended) {
    EXPECT_EQ(ended.code, 5);
  }
  // Searching backwards from position 0 can match only at the start, so this checks the report's
  // beginning and leaves the rest open.
  EXPECT_EQ(platform::LastRunTimeErrorReport().rfind("Runtime error 5 at open " + dir_.Path() + "/censor.dat.", 0),
            0u)
      << platform::LastRunTimeErrorReport();
}

// The blank second line leaves an empty entry in the middle of the list; it must match nothing and
// not stop "os" from being found. In "gOsHoS" the first word covers letters 1 to 4 and "os" covers
// 2 to 3 and 5 to 6, so all six are hidden.
TEST_F(Censor, CensoredHidesEachWordOfTheListInEitherCase) {
  dir_.WriteFile("censor.dat", "gosh\r\n\r\nos\r\n");
  display::InitDisplayLibrary();
  struct Case {
    const char* text;
    const char* censored;
  } cases[] = {
      {"Shitake", "****ake"}, {"my GOSH", "my ****"}, {"gOsHoS", "******"},  // overlapping words
      {"clean", "clean"},     {"", ""},               {"sh it", "sh it"},
  };
  for (const Case& c : cases) EXPECT_EQ(display::Censored(c.text), c.censored) << c.text;
}

}  // namespace

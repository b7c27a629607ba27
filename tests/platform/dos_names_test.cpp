/*
 * Checks how DOS-style names become host paths, and what the finding, creating, opening and
 * deleting calls make of them. Tests in the fixture build a small tree of mixed-case entries on
 * disk, ask for them in other spellings, and compare the answer with the spelling on disk.
 * Wildcard matching is tested on bare strings, without files. The last test follows one name
 * through a scope in which a path already found is kept, and then past its end, where the
 * directory is read again.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/dos.h"
#include "platform/dos/names.h"
#include "platform/headless.h"
#include "tests/support/temp_dir.h"

namespace {

namespace dos = platform::dos;
using testsupport::ScopedEnv;
using testsupport::TempDir;

// The entries differ in case from the names the tests ask for, so a lookup that merely joined the
// strings would fail. Names without a drive or a leading separator are expected to resolve inside
// dir_.
class DosNames : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Start();
    dos::InitDosServices();
    dir_.MakeDir("Casino/Sub");
    dir_.WriteFile("Casino/OmbPlay.dat", "x");
    dir_.WriteFile("Casino/Sub/notes.TXT", "y");
    dir_.WriteFile("readme", "r");
  }
  TempDir dir_;
};

// Only the last component may be missing: "CASINO\NEW.DAT" still gets its directory corrected to
// "Casino" and keeps "NEW.DAT" as given, while a missing directory gives no path at all. Two
// separators in a row count as one.
TEST_F(DosNames, ComponentsAreFoundWithoutRegardToCaseThroughEitherSeparator) {
  struct Case {
    const char* name;
    const char* host;  // relative to the directory; nullptr: not mappable
  } cases[] = {
      {"CASINO\\OMBPLAY.DAT", "Casino/OmbPlay.dat"},
      {"casino/ombplay.dat", "Casino/OmbPlay.dat"},
      {"Casino\\Sub/NOTES.txt", "Casino/Sub/notes.TXT"},
      {"casino\\\\sub\\notes.txt", "Casino/Sub/notes.TXT"},
      {"CASINO\\NEW.DAT", "Casino/NEW.DAT"},  // missing: the name as given
      {"README", "readme"},
      {"NOWHERE\\OMBPLAY.DAT", nullptr},
      {"README\\X", nullptr},  // a file in the way of a directory
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto host = dos::HostPath(c.name);
    if (!c.host) {
      EXPECT_FALSE(host.has_value());
    } else {
      // An assertion rather than an expectation, because the next line dereferences the optional.
      ASSERT_TRUE(host.has_value());
      EXPECT_EQ(*host, dir_.HostPath(c.host));
    }
  }
}

// Both files must exist side by side, so this relies on a host file system that tells case apart.
TEST_F(DosNames, AnExactMatchWinsOverOneThatDiffersInCase) {
  dir_.WriteFile("DATA.TXT", "upper");
  dir_.WriteFile("Data.txt", "mixed");
  EXPECT_EQ(*dos::HostPath("Data.txt"), dir_.HostPath("Data.txt"));
  EXPECT_EQ(*dos::HostPath("DATA.TXT"), dir_.HostPath("DATA.TXT"));
  // Neither entry is spelled "data.txt", so both match only case-blind. They part at the second
  // byte, where 'A' (0x41) sorts before 'a' (0x61), and DATA.TXT is taken.
  EXPECT_EQ(*dos::HostPath("data.txt"), dir_.HostPath("DATA.TXT"));  // first in byte order
}

TEST_F(DosNames, DrivesMapThroughTheEnvironmentAndAnUnmappedDriveDoesNotExist) {
  ScopedEnv drive("ROVADOD_DRIVE_C", dir_.Path());
  // Without a value the variable is unset, so a mapping in the tester's own environment cannot
  // make drive Q exist.
  ScopedEnv unmapped("ROVADOD_DRIVE_Q", std::nullopt);
  EXPECT_EQ(*dos::HostPath("C:\\CASINO\\OMBPLAY.DAT"), dir_.HostPath("Casino/OmbPlay.dat"));
  // A drive name without a separator after the colon starts at the mapped directory too, just like
  // "C:\".
  EXPECT_EQ(*dos::HostPath("c:casino\\ombplay.dat"), dir_.HostPath("Casino/OmbPlay.dat"));
  EXPECT_EQ(*dos::HostPath("C:README"), dir_.HostPath("readme"));
  EXPECT_FALSE(dos::HostPath("Q:\\CASINO\\OMBPLAY.DAT").has_value());
  EXPECT_EQ(dos::FindFirst("Q:\\README", dos::kAnyEntry), dos::kPathNotFound);
}

TEST_F(DosNames, ALeadingSeparatorIsAnAbsoluteHostPath) {
  // The joined path keeps the upper-case spelling, which does not exist on disk, so the lookup has
  // to correct components of an absolute path as well.
  std::string absolute = dir_.HostPath("CASINO/OMBPLAY.DAT");
  EXPECT_EQ(*dos::HostPath(absolute), dir_.HostPath("Casino/OmbPlay.dat"));
  std::string backslashed = absolute;
  for (char& c : backslashed)
    if (c == '/') c = '\\';
  EXPECT_EQ(*dos::HostPath(backslashed), dir_.HostPath("Casino/OmbPlay.dat"));
}

TEST_F(DosNames, ACreatedFileGetsTheNameAsGivenInTheDirectoryFound) {
  dos::TextFile file;
  ASSERT_EQ(dos::CreateTextFile(file, "CASINO\\SUB\\New.Cfg"), 0);
  ASSERT_EQ(dos::CloseTextFile(file), 0);
  EXPECT_TRUE(dir_.Exists("Casino/Sub/New.Cfg"));
  EXPECT_EQ(dos::CreateTextFile(file, "NOWHERE\\New.Cfg"), dos::kPathNotFound);
}

// The part after the dot is matched on its own: "*" has none and so refuses "OMBPLAY.DAT", while
// "*.*" accepts "readme" with an empty one. A ? inside a name must use up a character: in "R?ADME"
// against "rADME" it takes the A, and the pattern's own A then meets D and fails.
TEST(DosWildcards, MatchAsOnDosWithoutRegardToCase) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "OMBPLAY.DAT", true},    {"*.*", "readme", true},
      {"*.*", ".profile", true},       {"*", "readme", true},
      {"*", "OMBPLAY.DAT", false},     {"*.DAT", "ombplay.dat", true},
      {"*.DAT", "ombplay.dax", false}, {"OMB*.DA?", "ombplay.dax", true},
      {"OMBPLAY.DA?", "OMBPLAY.DA", true},  // a trailing ? may match nothing
      {"R?ADME", "readme", true},      {"R?ADME", "rADME", false},
      {"README??", "readme", true},
      {"A*Z.TXT", "abcz.txt", true},   {"A*Z.TXT", "abc.txt", false},
      {"OMBPLAY.*", "OMBPLAY", true},  {"OMBPLAY.*", "OMBPLAY.DAT.BAK", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " / " + c.name);
    EXPECT_EQ(dos::WildcardMatch(c.pattern, c.name), c.match);
  }
}

// Hidden entries and directories are found only when the mask names them; the read-only and
// archive bits are reported whatever the mask. The failures differ too: a plain name without a
// match is kFileNotFound, a pattern without one is kNoMoreFiles, and a missing directory is
// kPathNotFound.
TEST_F(DosNames, FindFirstHonoursTheAttributeMask) {
  dir_.WriteFile(".hidden", "h");
  dir_.WriteFile("locked.dat", "l");
  dir_.MakeReadOnly("locked.dat");
  struct Case {
    const char* name;
    std::uint8_t mask;
    int result;
    const char* found;
    std::uint8_t attributes;
  } cases[] = {
      {"README", 0, 0, "readme", dos::kArchive},
      {"CASINO", 0, dos::kFileNotFound, "", 0},
      {"CASINO", dos::kDirectory, 0, "Casino", dos::kDirectory},
      {".HIDDEN", 0, dos::kFileNotFound, "", 0},
      {".HIDDEN", dos::kHidden, 0, ".hidden", dos::kHidden | dos::kArchive},
      {"LOCKED.DAT", 0, 0, "locked.dat", dos::kReadOnly | dos::kArchive},
      {"CASINO\\*.DAT", 0, 0, "OmbPlay.dat", dos::kArchive},
      {"CASINO\\S*", 0, dos::kNoMoreFiles, "", 0},
      {"CASINO\\S*", dos::kAnyEntry, 0, "Sub", dos::kDirectory},
      {"CASINO\\*.XYZ", dos::kAnyEntry, dos::kNoMoreFiles, "", 0},
      {"MISSING", dos::kAnyEntry, dos::kFileNotFound, "", 0},
      {"MISSING\\*.*", dos::kAnyEntry, dos::kPathNotFound, "", 0},
      {"", dos::kAnyEntry, dos::kFileNotFound, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " mask " + std::to_string(c.mask));
    dos::FoundEntry entry;
    EXPECT_EQ(dos::FindFirst(c.name, c.mask, &entry), c.result);
    if (c.result == 0) {
      EXPECT_EQ(entry.name, c.found);
      EXPECT_EQ(entry.attributes, c.attributes);
    }
  }
}

TEST_F(DosNames, DeleteReportsItsFailureAndLeavesTheEntry) {
  dir_.WriteFile("gone.dat", "g");
  dir_.WriteFile("kept.dat", "k");
  // On a POSIX host, removing a file depends on the permissions of its directory, not its own, so
  // the refusal expected below has to come from the DOS layer itself.
  dir_.MakeReadOnly("kept.dat");
  EXPECT_EQ(dos::DeleteFile("GONE.DAT"), 0);
  EXPECT_FALSE(dir_.Exists("gone.dat"));
  EXPECT_EQ(dos::DeleteFile("GONE.DAT"), dos::kFileNotFound);
  EXPECT_EQ(dos::DeleteFile("KEPT.DAT"), dos::kAccessDenied);
  EXPECT_TRUE(dir_.Exists("kept.dat"));
  EXPECT_EQ(dos::DeleteFile("CASINO"), dos::kAccessDenied);
  EXPECT_TRUE(dir_.Exists("Casino"));
  // A pattern is not expanded for deletion; readme, which "*.*" would match, must still be there.
  EXPECT_NE(dos::DeleteFile("*.*"), 0);
  EXPECT_TRUE(dir_.Exists("readme"));
  EXPECT_EQ(dos::LastFileResult(), 0);  // results only: nothing for the check to end on
}

}  // namespace

namespace {

TEST_F(DosNames, WithinOneOperationAFoundNameIsLookedUpOnceAndAGoneFileStillFails) {
  const std::string name = "CASINO\\OMBPLAY.DAT";
  {
    // Lives until the end of the block; the lookup after the block depends on its being gone.
    dos::ResolvedOnce once;
    ASSERT_EQ(dos::HostPath(name), dir_.HostPath("Casino/OmbPlay.dat"));
    // Renamed meanwhile: the operation keeps the path it found, and opening
    // it fails as for any file that has gone.
    std::filesystem::rename(dir_.HostPath("Casino/OmbPlay.dat"), dir_.HostPath("Casino/OMBPLAY.DAT"));
    // The old spelling no longer exists on disk, so this answer can only come from what the first
    // lookup kept.
    EXPECT_EQ(dos::HostPath(name), dir_.HostPath("Casino/OmbPlay.dat"));
    dos::SetOpenMode(dos::kExclusiveMode);
    dos::RecordFile f;
    EXPECT_EQ(dos::OpenRecordFile(f, name, 1), dos::kFileNotFound);
    // A name not found is not held on to: the file is found once it is there.
    EXPECT_EQ(dos::HostPath("CASINO\\NEW.DAT"), dir_.HostPath("Casino/NEW.DAT"));
    dir_.WriteFile("Casino/new.dat", "n");
    EXPECT_EQ(dos::HostPath("CASINO\\NEW.DAT"), dir_.HostPath("Casino/new.dat"));
  }
  // After the operation the name is looked up afresh.
  EXPECT_EQ(dos::HostPath(name), dir_.HostPath("Casino/OMBPLAY.DAT"));
}

}  // namespace

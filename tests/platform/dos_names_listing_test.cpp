// Case-blind lookups remember the directories they read. Whatever is done
// to a directory between two lookups (entries added, renamed, removed, a
// directory put in another's place), also within the same instant as the
// reading and also for a directory that has not changed for a long time,
// the second lookup must see the directory as it is now.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "platform/dos.h"
#include "platform/headless.h"
#include "tests/support/temp_dir.h"

namespace {

namespace dos = platform::dos;
using testsupport::TempDir;

std::string Found(const std::string& name) {
  auto host = dos::HostPath(name);
  return host ? *host : std::string("(none)");
}

// Makes the directory look untouched since 2020, so that what was read of
// it counts as settled.
void Age(const std::string& hostDir) {
  struct timespec times[2] = {{1577836800, 0}, {1577836800, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, hostDir.c_str(), times, 0), 0);
}

class DirectoryListings : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    headless::Start();
    dos::InitDosServices();
    dir_.MakeDir("casino");
    dir_.WriteFile("casino/ombplay.dat", "x");
    if (GetParam()) Age(dir_.HostPath("casino"));
    // Read the directory once: the listing is now remembered.
    ASSERT_EQ(Found("CASINO\\OMBPLAY.DAT"), dir_.HostPath("casino/ombplay.dat"));
  }
  TempDir dir_;
};

TEST_P(DirectoryListings, AnEntryAddedAfterTheReadingIsFound) {
  dir_.WriteFile("casino/censor.dat", "w");
  EXPECT_EQ(Found("CASINO\\CENSOR.DAT"), dir_.HostPath("casino/censor.dat"));
}

TEST_P(DirectoryListings, ARenamedEntryIsFoundUnderItsNewNameOnly) {
  std::filesystem::rename(dir_.HostPath("casino/ombplay.dat"), dir_.HostPath("casino/OmbPlay.Dat"));
  EXPECT_EQ(Found("CASINO\\OMBPLAY.DAT"), dir_.HostPath("casino/OmbPlay.Dat"));
  std::filesystem::rename(dir_.HostPath("casino/OmbPlay.Dat"), dir_.HostPath("casino/other.dat"));
  EXPECT_EQ(Found("CASINO\\OMBPLAY.DAT"), dir_.HostPath("casino/OMBPLAY.DAT"));  // missing: as given
  EXPECT_FALSE(dos::FindFirst("CASINO\\OMBPLAY.DAT", dos::kAnyEntry) == 0);
}

TEST_P(DirectoryListings, ACaseVariantThatSortsFirstTakesOver) {
  // "OMBPLAY.DAT" sorts before "ombplay.dat": of two case-blind matches the
  // first in byte order is taken, as on a fresh reading.
  dir_.WriteFile("casino/OMBPLAY.DAT", "y");
  EXPECT_EQ(Found("CASINO\\OmbPlay.dat"), dir_.HostPath("casino/OMBPLAY.DAT"));
}

TEST_P(DirectoryListings, ADirectoryPutInAnothersPlaceIsReadAfresh) {
  std::filesystem::rename(dir_.HostPath("casino"), dir_.HostPath("old"));
  dir_.MakeDir("casino");
  dir_.WriteFile("casino/OmbPlay.DAT", "z");
  if (GetParam()) Age(dir_.HostPath("casino"));
  EXPECT_EQ(Found("CASINO\\OMBPLAY.DAT"), dir_.HostPath("casino/OmbPlay.DAT"));
}

// Put back to the very time it had, a settled directory cannot be told
// from the one that was read: only the start-up's forgetting shows that an
// entry of the exact name has come beside the case-blind match.
TEST(DirectoryListing, TheStartUpOfTheFileServicesForgetsWhatWasRead) {
  headless::Start();
  dos::InitDosServices();
  TempDir dir;
  dir.MakeDir("casino");
  dir.WriteFile("casino/ombplay.dat", "x");
  Age(dir.HostPath("casino"));
  ASSERT_EQ(Found("CASINO\\OMBPLAY.DAT"), dir.HostPath("casino/ombplay.dat"));
  dir.WriteFile("casino/OMBPLAY.DAT", "w");
  Age(dir.HostPath("casino"));
  dos::InitDosServices();
  EXPECT_EQ(Found("CASINO\\OMBPLAY.DAT"), dir.HostPath("casino/OMBPLAY.DAT"));
}

INSTANTIATE_TEST_SUITE_P(FreshAndSettled, DirectoryListings, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Settled" : "JustChanged"; });

}  // namespace

namespace {

// Whole names are remembered too; what may change between two lookups is
// then anywhere on the way.
class RememberedNames : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    headless::Start();
    dos::InitDosServices();
    dir_.MakeDir("bbs/casino");
    dir_.WriteFile("bbs/casino/ombplay.dat", "x");
    if (GetParam()) {
      Age(dir_.HostPath("bbs/casino"));
      Age(dir_.HostPath("bbs"));
    }
    ASSERT_EQ(Found("BBS\\CASINO\\OMBPLAY.DAT"), dir_.HostPath("bbs/casino/ombplay.dat"));
    ASSERT_NE(dos::FindFirst("BBS\\CASINO\\OMBPLAY.DAX", dos::kAnyEntry), 0);
  }
  TempDir dir_;
};

TEST_P(RememberedNames, ADirectoryOnTheWayRenamedAndReplacedIsFollowed) {
  std::filesystem::rename(dir_.HostPath("bbs"), dir_.HostPath("old-bbs"));
  dir_.MakeDir("Bbs/CASINO");
  dir_.WriteFile("Bbs/CASINO/OmbPlay.dat", "y");
  if (GetParam()) {
    Age(dir_.HostPath("Bbs/CASINO"));
    Age(dir_.HostPath("Bbs"));
  }
  EXPECT_EQ(Found("BBS\\CASINO\\OMBPLAY.DAT"), dir_.HostPath("Bbs/CASINO/OmbPlay.dat"));
}

TEST_P(RememberedNames, AFileThatWasMissingIsFoundOnceItIsThere) {
  dir_.WriteFile("bbs/casino/ombplay.dax", "z");
  EXPECT_EQ(dos::FindFirst("BBS\\CASINO\\OMBPLAY.DAX", dos::kAnyEntry), 0);
}

TEST_P(RememberedNames, AFileRemovedAndMadeAgainInAnotherCaseIsFoundAgain) {
  std::filesystem::remove(dir_.HostPath("bbs/casino/ombplay.dat"));
  EXPECT_NE(dos::FindFirst("BBS\\CASINO\\OMBPLAY.DAT", dos::kAnyEntry), 0);
  dir_.WriteFile("bbs/casino/OMBPLAY.dat", "w");
  EXPECT_EQ(Found("BBS\\CASINO\\OMBPLAY.DAT"), dir_.HostPath("bbs/casino/OMBPLAY.dat"));
}

// The directories on the way were matched without regard to case; one of
// the exact name made beside them is what a fresh lookup finds first, so
// it wins from then on, whether the file's own name was matched exactly or
// not, and however long the directories on the old way have been settled.
TEST_P(RememberedNames, AnExactCaseDirectoryMadeBesideACaseBlindMatchTakesOver) {
  ASSERT_EQ(Found("BBS\\CASINO\\ombplay.dat"), dir_.HostPath("bbs/casino/ombplay.dat"));
  for (const char* made : {"bbs/CASINO", "BBS/CASINO"}) {
    SCOPED_TRACE(made);
    dir_.MakeDir(made);
    dir_.WriteFile(std::string(made) + "/OMBPLAY.DAT", "e");
    dir_.WriteFile(std::string(made) + "/ombplay.dat", "e");
    if (GetParam()) {
      Age(dir_.HostPath(made));
      Age(dir_.HostPath("bbs/casino"));
    }
    EXPECT_EQ(Found("BBS\\CASINO\\OMBPLAY.DAT"), dir_.HostPath(std::string(made) + "/OMBPLAY.DAT"));
    EXPECT_EQ(Found("BBS\\CASINO\\ombplay.dat"), dir_.HostPath(std::string(made) + "/ombplay.dat"));
  }
}

TEST_P(RememberedNames, TheSameNameFromAnotherCurrentDirectoryIsAnotherFile) {
  dir_.MakeDir("elsewhere/bbs/casino");
  dir_.WriteFile("elsewhere/bbs/casino/ombplay.dat", "v");
  std::filesystem::current_path(dir_.HostPath("elsewhere"));
  EXPECT_EQ(Found("BBS\\CASINO\\OMBPLAY.DAT"), dir_.HostPath("elsewhere/bbs/casino/ombplay.dat"));
  std::filesystem::current_path(dir_.Path());
}

INSTANTIATE_TEST_SUITE_P(FreshAndSettled, RememberedNames, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Settled" : "JustChanged"; });

}  // namespace

// New files put in place whole on Windows: named only once whole and only
// where nothing has that name, the temporary gone after every failure, and
// only abandoned temporaries cleaned up, never one another process holds;
// a replacing one takes the place of a regular file only.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/dos/new_file.h"
#include "platform/headless.h"
#include "platform/win32/windows_api.h"
#include "tests/windows/hold.h"

namespace dos = platform::dos;

namespace {

// No process has a number this high: Windows counts them in fours from far
// below it.
constexpr std::uint32_t kGoneProcess = 0xFFFFFFFCu;

// The scratch directory starts empty and is the current one, so a test can compare List with the
// exact set of names it expects, and a temporary left behind shows up as an extra entry.
class WinNewFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Start();
    dos::InitDosServices();
  }
  void TearDown() override { dos::InitDosServices(); }

  // The directory's entries, sorted.
  std::vector<std::string> List() const {
    // Directories and temporaries are listed too. A search that can't start gives an empty list.
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((dir.Path() + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
      std::string n = found.cFileName;
      if (n != "." && n != "..") names.push_back(n);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    // The order of a directory search depends on the file system, so the names are sorted for
    // comparing.
    std::sort(names.begin(), names.end());
    return names;
  }

  int Write(dos::NewFile& file, const std::string& bytes) {
    return dos::AppendNewFile(file, bytes.data(), bytes.size());
  }

  wintest::TempDir dir;
};

TEST_F(WinNewFiles, TheFileHasItsNameOnlyOnceItIsWhole) {
  dos::NewFile file;
  ASSERT_EQ(dos::CreateNewFile(file, "COPY.DAT"), 0);
  // The length is given so that all 5 bytes go in as they are, with the line break and Ctrl+Z
  // among them.
  ASSERT_EQ(Write(file, std::string("a\r\nb\x1a", 5)), 0);
  ASSERT_EQ(Write(file, "tail, cut"), 0);
  // The two writes make 5 + 9 = 14 bytes. Cutting to 9 keeps the first 5 and "tail" and drops ",
  // cut".
  ASSERT_EQ(dos::CutNewFile(file, 9), 0);
  const std::vector<std::string> during = List();
  ASSERT_EQ(during.size(), 1u);
  // The one entry is the temporary, not COPY.DAT. Its name carries the number of the process that
  // made it, and TemporaryOwner reads that back.
  EXPECT_EQ(dos::TemporaryOwner(during[0]), std::optional<std::uint32_t>(GetCurrentProcessId())) << during[0];
  ASSERT_EQ(dos::PlaceNewFile(file), 0);
  EXPECT_EQ(List(), std::vector<std::string>{"COPY.DAT"});
  EXPECT_EQ(dir.Read("COPY.DAT"), std::string("a\r\nb\x1atail", 9));
}

TEST_F(WinNewFiles, ANameTakenBeforeOrMeanwhileIsLeftAsItIs) {
  dir.Write("TAKEN.DAT", "theirs");
  {
    dos::NewFile file;
    // The taken name is found in another case, and already at creation. The same object can be
    // tried again after the failure.
    EXPECT_EQ(dos::CreateNewFile(file, "taken.dat"), dos::kFileExists);
    EXPECT_EQ(dos::CreateNewFile(file, "NODIR\\COPY.DAT"), dos::kPathNotFound);
  }
  {
    dos::NewFile file;
    ASSERT_EQ(dos::CreateNewFile(file, "COPY.DAT"), 0);
    ASSERT_EQ(Write(file, "ours"), 0);
    // The name is free at creation and taken before the placing, so the placing has to find that
    // out for itself.
    dir.Write("COPY.DAT", "theirs too");
    EXPECT_EQ(dos::PlaceNewFile(file), dos::kFileExists);
  }
  EXPECT_EQ(List(), (std::vector<std::string>{"COPY.DAT", "TAKEN.DAT"}));
  EXPECT_EQ(dir.Read("TAKEN.DAT"), "theirs");
  EXPECT_EQ(dir.Read("COPY.DAT"), "theirs too");
}

// A bulletin made again every hour replaces the last one in one step; a
// directory of the name is refused.
TEST_F(WinNewFiles, AReplacingFileReplacesOnlyARegularFile) {
  dir.Write("SCORES.ANS", "last hour's");
  {
    dos::NewFile file;
    ASSERT_EQ(dos::CreateReplacingFile(file, "scores.ans"), 0);
    ASSERT_EQ(Write(file, "new"), 0);
    // The old file may change after the creation. The placing still replaces it, so this text has
    // to be gone afterwards.
    dir.Write("SCORES.ANS", "written meanwhile");
    ASSERT_EQ(dos::PlaceNewFile(file), 0);
  }
  // The name keeps its stored upper case although the file was asked for as scores.ans.
  EXPECT_EQ(List(), std::vector<std::string>{"SCORES.ANS"});
  EXPECT_EQ(dir.Read("SCORES.ANS"), "new");
  CreateDirectoryA((dir.Path() + "A.DIR").c_str(), nullptr);
  dos::NewFile file;
  EXPECT_EQ(dos::CreateReplacingFile(file, "A.DIR"), dos::kFileExists);
}

TEST_F(WinNewFiles, AFullDiskLeavesNothing) {
  dos::NewFile file;
  ASSERT_EQ(dos::CreateNewFile(file, "COPY.DAT"), 0);
  dos::FailNext(dos::Call::Write, dos::kWriteError);
  EXPECT_EQ(Write(file, "refused"), dos::kWriteError);
  // The file object is still alive here, so the temporary was removed by the failed append and not
  // by the object's end.
  EXPECT_TRUE(List().empty());
}

TEST_F(WinNewFiles, OnlyAbandonedTemporariesAreCleanedUp) {
  const std::string gone = std::to_string(kGoneProcess);
  // The name is a dot, the final name, the marker, the owner's process number and eight hex
  // digits. The entries below each differ in one respect that matters: the owner still runs,
  // another process has the file open, the leading dot is missing, or the entry is a directory.
  const std::string abandoned = ".COPY.DAT.ombplay-tmp-" + gone + "-0000abcd";
  const std::string running = ".COPY.DAT.ombplay-tmp-" + std::to_string(GetCurrentProcessId()) + "-0000abcd";
  const std::string held = ".HELD.DAT.ombplay-tmp-" + gone + "-0000abcd";
  const std::string notOurs = "COPY.DAT.ombplay-tmp-" + gone + "-0000abcd";
  for (const std::string& name : {abandoned, running, held, notOurs}) dir.Write(name, "left");
  CreateDirectoryA((dir.Path() + ".DIR.DAT.ombplay-tmp-" + gone + "-0000abcd").c_str(), nullptr);
  wintest::Holder writer(held, dos::kReadAccess | dos::kDenyNone);
  // Started is filled only after the child's open, so the file is known to be held before any
  // cleaning up can run.
  ASSERT_EQ(writer.Started(), "held");

  dos::NewFile file;
  ASSERT_EQ(dos::CreateNewFile(file, "COPY.DAT"), 0);
  ASSERT_EQ(dos::PlaceNewFile(file), 0);
  // The creation and the placing are both over by now; the test does not depend on which of them
  // cleans up.
  EXPECT_FALSE(dir.Exists(abandoned));
  EXPECT_TRUE(dir.Exists(running));
  EXPECT_TRUE(dir.Exists(held));
  EXPECT_TRUE(dir.Exists(notOurs));
  EXPECT_TRUE(dir.Exists(".DIR.DAT.ombplay-tmp-" + gone + "-0000abcd"));
  EXPECT_TRUE(dir.Exists("COPY.DAT"));
  // The held file has to be let go before the fixture removes the directory.
  writer.Release();
}

}  // namespace

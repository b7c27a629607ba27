// New files put in place whole, on real directories: the file gets its
// name only when it is whole and only while nothing else has that name;
// every failure takes the temporary away again; and the clean-up removes
// only abandoned temporaries, never a running writer's, a link or a
// directory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/dos/new_file.h"
#include "platform/headless.h"
#include "tests/support/temp_dir.h"

namespace {

namespace dos = platform::dos;
namespace fs = std::filesystem;

// A process that has ended, so that its number names no running one.
std::uint32_t GoneProcess() {
  // A fork gives a process number that was really in use on this host, which an invented number
  // would not guarantee.
  const pid_t child = ::fork();
  // _exit skips the exit handlers and the flushing of buffers that the child copied from the test
  // program.
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  // The number is handed out only after the wait, because an ended child that has not been waited
  // for still occupies its process number.
  return static_cast<std::uint32_t>(child);
}

// Each test works in its own directory, and the file services are started again on both sides of
// it, so nothing they remembered about one test's directory reaches the next.
class NewFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Start();
    dos::InitDosServices();
  }
  void TearDown() override { dos::InitDosServices(); }

  int Write(dos::NewFile& file, const std::string& bytes) {
    return dos::AppendNewFile(file, bytes.data(), bytes.size());
  }

  testsupport::TempDir dir_;
};

// Follows one file through its whole life: created, appended to, cut, appended to again and
// placed. The directory is listed just before and just after the placing, the step that gives the
// file its name.
TEST_F(NewFiles, TheFileHasItsNameOnlyOnceItIsWhole) {
  dos::NewFile file;
  ASSERT_EQ(dos::CreateNewFile(file, "copy.dat"), 0);
  // The host path is that of the final name, although the bytes go to a temporary beside it.
  EXPECT_EQ(file.host, dir_.Path() + "/copy.dat");
  ASSERT_EQ(Write(file, "first run "), 0);
  ASSERT_EQ(Write(file, "second run, too long"), 0);
  // 10 bytes and then 20 make 30; cutting to 20 leaves "first run second run". The next append
  // must go on at the new end, not at offset 30, which gives the 23 bytes checked at the end.
  ASSERT_EQ(dos::CutNewFile(file, 20), 0);
  ASSERT_EQ(Write(file, "end"), 0);
  // Until then only the temporary is there.
  std::vector<std::string> entries = dir_.List();
  ASSERT_EQ(entries.size(), 1u);
  // The temporary carries this process's number, by which a clean-up can tell that its writer is
  // still running.
  EXPECT_EQ(dos::TemporaryOwner(entries[0]), std::optional<std::uint32_t>(::getpid())) << entries[0];
  EXPECT_EQ(dir_.ReadFile(entries[0]), "first run second runend");

  ASSERT_EQ(dos::PlaceNewFile(file), 0);
  EXPECT_EQ(dir_.List(), std::vector<std::string>{"copy.dat"});
  EXPECT_EQ(dir_.ReadFile("copy.dat"), "first run second runend");
  EXPECT_EQ(file.size, 23u);
}

// The name is free when the file is created and is taken before it is placed, so a check at
// creation alone would not be enough: the placing itself has to refuse.
TEST_F(NewFiles, ANameTakenMeanwhileIsLeftAsItIsAndTheTemporaryGoes) {
  fs::create_directory(dir_.HostPath("sub"));
  struct Case {
    const char* what;
    std::function<void(const std::string&)> take;
  };
  const Case cases[] = {
      {"a file", [](const std::string& path) { std::ofstream(path) << "theirs"; }},
      {"a link that points nowhere", [](const std::string& path) { fs::create_symlink(path + ".nowhere", path); }},
      {"a directory", [](const std::string& path) { fs::create_directory(path); }},
  };
  for (const Case& c : cases) {
    // Clears what the previous case left under the name, a directory included; otherwise the
    // creation would already be refused.
    fs::remove_all(dir_.HostPath("sub/COPY.DAT"));
    dos::NewFile file;
    ASSERT_EQ(dos::CreateNewFile(file, "sub/COPY.DAT"), 0) << c.what;
    ASSERT_EQ(Write(file, "ours"), 0);
    c.take(dir_.HostPath("sub/COPY.DAT"));
    // symlink_status looks at the link itself. Plain status would follow it and report that
    // nothing is there.
    const auto before = fs::symlink_status(dir_.HostPath("sub/COPY.DAT")).type();
    EXPECT_EQ(dos::PlaceNewFile(file), dos::kFileExists) << c.what;
    EXPECT_EQ(dos::LastFileResult(), dos::kFileExists);
    // A single entry shows that the refused placing also took its temporary away.
    EXPECT_EQ(dir_.List("sub"), std::vector<std::string>{"COPY.DAT"}) << c.what;
    EXPECT_EQ(fs::symlink_status(dir_.HostPath("sub/COPY.DAT")).type(), before) << c.what;
    if (before == fs::file_type::regular) {
      EXPECT_EQ(dir_.ReadFile("sub/COPY.DAT"), "theirs");
    }
  }
  // Had the placing written through the dangling link, this is the file it would have made.
  EXPECT_FALSE(dir_.Exists("sub/COPY.DAT.nowhere"));
}

// A bulletin made again every hour: whatever holds its name when it is
// put in place is replaced in one step, a link too (never followed).
TEST_F(NewFiles, AReplacingFileTakesTheNameFromWhateverHoldsItThen) {
  std::ofstream(dir_.HostPath("target")) << "kept";
  struct Case {
    const char* what;
    std::function<void(const std::string&)> take;
  };
  const Case cases[] = {
      {"nothing", [](const std::string&) {}},
      {"last hour's file", [](const std::string& path) { std::ofstream(path) << "last hour's"; }},
      {"a link put there meanwhile", [&](const std::string& path) { fs::create_symlink(dir_.HostPath("target"), path); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_.HostPath("SCORES.ANS"));
    dos::NewFile file;
    // The name is still free here, so what take puts there next is met by the placing alone.
    ASSERT_EQ(dos::CreateReplacingFile(file, "SCORES.ANS"), 0);
    ASSERT_EQ(Write(file, "new"), 0);
    c.take(dir_.HostPath("SCORES.ANS"));
    ASSERT_EQ(dos::PlaceNewFile(file), 0);
    EXPECT_EQ(fs::symlink_status(dir_.HostPath("SCORES.ANS")).type(), fs::file_type::regular);
    EXPECT_EQ(dir_.ReadFile("SCORES.ANS"), "new");
    // A link that was followed would have put "new" into the target instead of taking the name.
    EXPECT_EQ(dir_.ReadFile("target"), "kept");
    EXPECT_EQ(dir_.List(), (std::vector<std::string>{"SCORES.ANS", "target"}));
  }
  // At the start only a regular file may hold the name.
  fs::remove(dir_.HostPath("SCORES.ANS"));
  fs::create_symlink(dir_.HostPath("target"), dir_.HostPath("SCORES.ANS"));
  dos::NewFile file;
  // The same link that was replaced when it came later is refused when it is there at the start.
  EXPECT_EQ(dos::CreateReplacingFile(file, "SCORES.ANS"), dos::kFileExists);
  EXPECT_EQ(dir_.ReadFile("target"), "kept");
}

TEST_F(NewFiles, EveryFailureTakesTheTemporaryAwayAndLeavesTheNameFree) {
  {
    dos::NewFile file;
    ASSERT_EQ(dos::CreateNewFile(file, "COPY.DAT"), 0);
    // The last argument lets one write through first, so the failure strikes a file that already
    // has bytes in it.
    dos::FailNext(dos::Call::Write, dos::kWriteError, 1);
    ASSERT_EQ(Write(file, "written"), 0);
    EXPECT_EQ(Write(file, "refused"), dos::kWriteError);
    EXPECT_EQ(dos::LastFileResult(), dos::kWriteError);
    // The file object is still in scope, so it is the failed append that removed the temporary,
    // not the end of the object's life.
    EXPECT_TRUE(dir_.List().empty());
    // Nothing more is done with it.
    EXPECT_EQ(dos::PlaceNewFile(file), dos::kFileNotOpen);
    EXPECT_TRUE(dir_.List().empty());
  }
  {
    // A file not put in place is not kept.
    dos::NewFile file;
    ASSERT_EQ(dos::CreateNewFile(file, "COPY.DAT"), 0);
    ASSERT_EQ(Write(file, "abandoned"), 0);
  }
  // The block has ended, and with it the file object, which removes a temporary that was never
  // placed.
  EXPECT_TRUE(dir_.List().empty());
}

// The name is looked up case-blind, so "taken.dat" meets TAKEN.DAT, and a dangling link holds its
// name although nothing is behind it. Patterns and names ending in a separator name no file that
// could be made and are reported as a path not found.
TEST_F(NewFiles, ANameThatHoldsAnythingOrNoDirectoryIsRefusedBeforeAnythingIsMade) {
  std::ofstream(dir_.HostPath("TAKEN.DAT")) << "theirs";
  fs::create_symlink(dir_.HostPath("NOWHERE.DAT"), dir_.HostPath("DANGLING.DAT"));
  struct Case {
    const char* name;
    int error;
  };
  const Case cases[] = {
      {"TAKEN.DAT", dos::kFileExists}, {"taken.dat", dos::kFileExists}, {"DANGLING.DAT", dos::kFileExists},
      {"NODIR/COPY.DAT", dos::kPathNotFound}, {"*.DAT", dos::kPathNotFound}, {"sub/", dos::kPathNotFound},
  };
  for (const Case& c : cases) {
    dos::NewFile file;
    EXPECT_EQ(dos::CreateNewFile(file, c.name), c.error) << c.name;
    EXPECT_EQ(dos::LastFileResult(), c.error) << c.name;
  }
  // No third entry: the refusals came before a temporary was made.
  EXPECT_EQ(dir_.List(), (std::vector<std::string>{"DANGLING.DAT", "TAKEN.DAT"}));
  EXPECT_EQ(dir_.ReadFile("TAKEN.DAT"), "theirs");
}

// To be removed, an entry must have the exact form of a temporary, be a regular file, name a
// process that has ended and not be held by a writer. The kept entries each miss one of these.
TEST_F(NewFiles, OnlyAbandonedTemporariesAreCleanedUp) {
  const std::string gone = std::to_string(GoneProcess());
  const std::string running = std::to_string(::getpid());
  fs::create_directory(dir_.HostPath("elsewhere"));
  std::ofstream(dir_.HostPath("elsewhere/TARGET")) << "kept";
  struct Entry {
    std::string name;
    enum { File, Link, Directory } kind;
    bool removed;
  };
  const std::vector<Entry> entries = {
      {".COPY.DAT.ombplay-tmp-" + gone + "-0000abcd", Entry::File, true},
      {".OTHER.DAT.ombplay-tmp-" + gone + "-12345678", Entry::File, true},
      {".COPY.DAT.ombplay-tmp-" + running + "-0000abcd", Entry::File, false},
      {".LINK.DAT.ombplay-tmp-" + gone + "-0000abcd", Entry::Link, false},
      {".DIR.DAT.ombplay-tmp-" + gone + "-0000abcd", Entry::Directory, false},
      {"COPY.DAT.ombplay-tmp-" + gone + "-0000abcd", Entry::File, false},
      {".COPY.DAT.ombplay-tmp-" + gone + "-0000ABCD", Entry::File, false},
      {".COPY.DAT", Entry::File, false},
  };
  for (const Entry& e : entries) {
    const std::string path = dir_.HostPath(e.name);
    if (e.kind == Entry::File) std::ofstream(path) << "left";
    if (e.kind == Entry::Link) fs::create_symlink(dir_.HostPath("elsewhere/TARGET"), path);
    if (e.kind == Entry::Directory) fs::create_directory(path);
  }
  // The process named is gone, but another still writes it.
  const std::string held = ".HELD.DAT.ombplay-tmp-" + gone + "-0000abcd";
  std::ofstream(dir_.HostPath(held)) << "being written";
  // The process in the name is gone, so this lock alone keeps the file from being removed.
  testsupport::LockHolder writer(dir_.HostPath(held));
  ASSERT_TRUE(writer.Holding());

  dos::NewFile file;
  // The test calls no clean-up itself: making and placing an ordinary file is what sets it off,
  // and OTHER.DAT's leftover goes along with COPY.DAT's.
  ASSERT_EQ(dos::CreateNewFile(file, "COPY.DAT"), 0);
  ASSERT_EQ(dos::PlaceNewFile(file), 0);
  for (const Entry& e : entries) EXPECT_EQ(dir_.Exists(e.name), !e.removed) << e.name;
  EXPECT_TRUE(dir_.Exists(held));
  // Neither the link nor the file it points to may be touched.
  EXPECT_EQ(dir_.ReadFile("elsewhere/TARGET"), "kept");
  EXPECT_TRUE(dir_.Exists("COPY.DAT"));
}

}  // namespace

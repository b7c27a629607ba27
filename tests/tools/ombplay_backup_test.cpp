// ombplay backup as the nightly job meets it: killed while it writes, it
// leaves no copy or a whole one, and the next run in that directory works
// and clears what the killed one left; a name that holds anything (a link
// pointing nowhere too) is never written; a directory takes the copy under
// the database's name; a file of any size and one that changes between
// visits are copied as they are; a full disk leaves nothing behind.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/tools/ombplay_fixture.h"
#include "tools/ombplay/backup.h"

namespace {

namespace dos = platform::dos;
using dos::NewFileStep;
using ombplaytest::OmbplayTest;

std::string DatabaseOf(std::size_t records, std::size_t trailing) {
  std::string bytes;
  bytes.reserve(records * editor::kRecordSize + trailing);
  for (std::size_t i = 0; i < records; ++i) {
    std::string record(editor::kRecordSize, static_cast<char>('A' + i % 26));
    record.replace(0, 8, std::to_string(10'000'000 + i));
    bytes += record;
  }
  return bytes + std::string(trailing, '\x7f');
}

// Records read a run at a time, written a piece at a time.
constexpr std::uint64_t kRun = ombplay::kBackupBatch * editor::kRecordSize;
constexpr std::uint64_t kPiece = ombplay::kBackupWriteRuns * kRun;

// 30,000 records (118 runs, written in three pieces) and the bytes after
// them.
const std::string kDatabase = DatabaseOf(30'000, 40);

// What a backup leaves under a name in the directory: the entries of
// temporaries, by the process that made them.
std::vector<std::string> TemporariesOf(const std::vector<std::string>& entries, pid_t pid) {
  std::vector<std::string> found;
  const std::string prefix = ".COPY.DAT.ombplay-tmp-" + std::to_string(pid) + "-";
  for (const std::string& e : entries)
    if (e.rfind(prefix, 0) == 0) found.push_back(e);
  return found;
}

class WholeBackup : public OmbplayTest {
 protected:
  void SetUp() override {
    OmbplayTest::SetUp();
    dir_.WriteFile("OMBPLAY.DAT", kDatabase);
    dir_.MakeDir("backup");
  }

  // The command in a child process that kills itself (SIGKILL) at the
  // first step the condition picks; its pid, once it is gone.
  pid_t KilledAt(const std::function<bool(NewFileStep, std::uint64_t, std::size_t)>& at,
                 const std::vector<std::string>& arguments) {
    const pid_t child = ::fork();
    if (child == 0) {
      dos::AtEveryNewFileStep([&](NewFileStep step, std::uint64_t offset, std::size_t size) {
        if (at(step, offset, size)) ::raise(SIGKILL);
      });
      ombplay::Output output;
      ombplay::RunCommand(arguments, output);
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child was not killed: " << status;
    return child;
  }
};

TEST_F(WholeBackup, KilledAnywhereLeavesNoCopyOrAWholeOneAndTheNextRunClearsUp) {
  const std::uint64_t total = kDatabase.size();
  struct Kill {
    const char* what;
    NewFileStep step;
    bool lastWrite;
    bool whole;           // the copy has its name already
    std::uint64_t left;  // otherwise, the temporary's size
  };
  ASSERT_GT(total, 2 * kPiece);
  const Kill kills[] = {
      {"at its first write", NewFileStep::Write, false, false, 0},
      {"at its last write", NewFileStep::Write, true, false, 2 * kPiece},
      {"before the copy is given its name", NewFileStep::Place, false, false, total},
      {"once it has its name, before the directory is flushed", NewFileStep::Placed, false, true, 0},
  };
  for (const Kill& k : kills) {
    std::filesystem::remove_all(dir_.HostPath("backup"));
    dir_.MakeDir("backup");
    const pid_t child = KilledAt(
        [&](NewFileStep step, std::uint64_t offset, std::size_t size) {
          if (step != k.step) return false;
          return step != NewFileStep::Write || (k.lastWrite ? offset + size == total : offset == 0);
        },
        {"backup", "OMBPLAY.DAT", "backup/COPY.DAT"});
    const std::vector<std::string> left = dir_.List("backup");
    if (k.whole) {
      EXPECT_EQ(dir_.ReadFile("backup/COPY.DAT"), kDatabase) << k.what;
    } else {
      EXPECT_FALSE(dir_.Exists("backup/COPY.DAT")) << k.what;
      // The killed one's temporary, as far as it got.
      const std::vector<std::string> temporaries = TemporariesOf(left, child);
      ASSERT_EQ(temporaries.size(), 1u) << k.what;
      EXPECT_EQ(left.size(), 1u) << k.what;
      struct stat st;
      ASSERT_EQ(::lstat(dir_.HostPath("backup/" + temporaries[0]).c_str(), &st), 0);
      EXPECT_EQ(static_cast<std::uint64_t>(st.st_size), k.left) << k.what;
    }
    EXPECT_EQ(dir_.ReadFile("OMBPLAY.DAT"), kDatabase) << k.what;

    // The next night: a copy under a name still free, and nothing else.
    const std::string next = k.whole ? "COPY2.DAT" : "COPY.DAT";
    ASSERT_EQ(Run({"backup", "OMBPLAY.DAT", "backup/" + next}), ombplay::kExitOk) << k.what << Err();
    EXPECT_EQ(dir_.ReadFile("backup/" + next), kDatabase) << k.what;
    EXPECT_EQ(dir_.List("backup"), k.whole ? (std::vector<std::string>{"COPY.DAT", "COPY2.DAT"})
                                           : (std::vector<std::string>{"COPY.DAT"}))
        << k.what;
  }
}

TEST_F(WholeBackup, ANameThatHoldsAnythingIsNeverWrittenNorWrittenThrough) {
  dir_.WriteFile("backup/OLD.DAT", "older copy");
  std::filesystem::create_symlink(dir_.HostPath("backup/NOWHERE.DAT"), dir_.HostPath("backup/DANGLING.DAT"));
  std::filesystem::create_symlink(dir_.HostPath("backup/OLD.DAT"), dir_.HostPath("backup/LINK.DAT"));
  struct Case {
    const char* destination;
    const char* says;
  };
  const Case cases[] = {
      {"backup/OLD.DAT", "OLD.DAT already exists"},
      {"backup/old.dat", "OLD.DAT already exists"},
      {"backup/DANGLING.DAT", "DANGLING.DAT is a symbolic link that points nowhere"},
      {"backup/LINK.DAT", "LINK.DAT is a symbolic link"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run({"backup", "OMBPLAY.DAT", c.destination}), ombplay::kExitFile) << c.destination;
    EXPECT_NE(Err().find("(DOS error 80)"), std::string::npos) << Err();
    EXPECT_NE(Err().find(c.says), std::string::npos) << Err();
    EXPECT_EQ(Out(), "");
  }
  EXPECT_EQ(dir_.ReadFile("backup/OLD.DAT"), "older copy");
  EXPECT_FALSE(dir_.Exists("backup/NOWHERE.DAT"));
  EXPECT_EQ(std::filesystem::read_symlink(dir_.HostPath("backup/DANGLING.DAT")), dir_.HostPath("backup/NOWHERE.DAT"));
  EXPECT_EQ(dir_.List("backup"), (std::vector<std::string>{"DANGLING.DAT", "LINK.DAT", "OLD.DAT"}));
}

TEST_F(WholeBackup, ADirectoryTakesTheCopyUnderTheDatabasesOwnName) {
  for (const char* destination : {"backup/", "backup", "BACKUP", "Backup\\", "./backup//"}) {
    std::filesystem::remove_all(dir_.HostPath("backup"));
    dir_.MakeDir("backup");
    // The name as the directory holds it, whatever the case it was given in.
    ASSERT_EQ(Run({"backup", "ombplay.dat", destination}), ombplay::kExitOk) << destination << Err();
    EXPECT_EQ(dir_.List("backup"), std::vector<std::string>{"OMBPLAY.DAT"}) << destination;
    EXPECT_EQ(dir_.ReadFile("backup/OMBPLAY.DAT"), kDatabase) << destination;
    EXPECT_NE(Out().find(" to " + dir_.Path() + "/"), std::string::npos) << Out();
    EXPECT_NE(Out().find("OMBPLAY.DAT\n"), std::string::npos) << Out();

    // Once there, the copy is not written again.
    EXPECT_EQ(Run({"backup", "OMBPLAY.DAT", destination}), ombplay::kExitFile) << destination;
    EXPECT_NE(Err().find("backup/OMBPLAY.DAT already exists"), std::string::npos) << Err();
  }
}

TEST_F(WholeBackup, AMissingDirectoryIsNamedAsTheOneThatIsMissing) {
  struct Case {
    const char* destination;
    const char* missing;
  };
  const Case cases[] = {
      {"NODIR/", "NODIR"},
      {"NODIR/COPY.DAT", "NODIR"},
      {"backup/NODIR/COPY.DAT", "backup/NODIR"},
      {"NODIR/SUB/", "NODIR"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run({"backup", "OMBPLAY.DAT", c.destination}), ombplay::kExitFile) << c.destination;
    EXPECT_NE(Err().find("(DOS error 3): The directory " + dir_.Path() + "/" + c.missing + " does not exist\n"),
              std::string::npos)
        << Err();
    EXPECT_EQ(Err().find("the directory of"), std::string::npos) << Err();
  }
  EXPECT_EQ(dir_.List(), (std::vector<std::string>{"OMBPLAY.DAT", "backup"}));
  EXPECT_TRUE(dir_.List("backup").empty());
}

TEST_F(WholeBackup, AnyRegularFileIsCopiedWholeWhateverItsSize) {
  const std::string large = DatabaseOf(70'000, 3);
  dir_.WriteFile("BIG.DAT", large);
  ASSERT_EQ(Run({"backup", "BIG.DAT", "backup/BIG.DAT"}), ombplay::kExitOk) << Err();
  EXPECT_EQ(dir_.ReadFile("backup/BIG.DAT"), large);
  EXPECT_NE(Out().find("copied 70,000 records and the 3 bytes after them"), std::string::npos) << Out();

  // Not a database at all: some bytes, fewer than one record.
  dir_.WriteFile("NOTES.TXT", "suspicious\r\n");
  ASSERT_EQ(Run({"backup", "NOTES.TXT", "backup/"}), ombplay::kExitOk) << Err();
  EXPECT_EQ(dir_.ReadFile("backup/NOTES.TXT"), "suspicious\r\n");
  EXPECT_NE(Out().find("copied 0 records and the 12 bytes after them"), std::string::npos) << Out();

  // Past what the file services count (a file with a hole, taking no
  // room): refused, rather than copied in part.
  dir_.WriteFile("HUGE.DAT", "");
  std::filesystem::resize_file(dir_.HostPath("HUGE.DAT"), std::uint64_t{1} << 32);
  EXPECT_EQ(Run({"backup", "HUGE.DAT", "backup/"}), ombplay::kExitFile);
  EXPECT_NE(Err().find("(DOS error 100): the file holds 4 GiB or more"), std::string::npos) << Err();
  EXPECT_EQ(dir_.List("backup"), (std::vector<std::string>{"BIG.DAT", "NOTES.TXT"}));
}

// Changed between two visits, the copy ends as the file did at the last
// visit: the records copied before it still as they were, a shortened file
// cut back to its last whole record first, also where that part of the
// copy is written already.
TEST_F(WholeBackup, AFileChangedBetweenVisitsIsCopiedAsItEnds) {
  struct Case {
    const char* what;
    std::size_t visit;  // after which it changes
    std::string then;
  };
  const std::size_t written = ombplay::kBackupWriteRuns + 1;
  const Case cases[] = {
      {"shortened below what was read", 1, DatabaseOf(100, 5)},
      {"shortened, not below it", 1, DatabaseOf(300, 7)},
      {"shortened below what was written", written, DatabaseOf(100, 5)},
      {"shortened within what was read since", written, DatabaseOf(written * ombplay::kBackupBatch - 10, 3)},
      {"grown", 1, DatabaseOf(40'000, 0)},
  };
  for (const Case& c : cases) {
    dir_.WriteFile("OMBPLAY.DAT", kDatabase);
    std::size_t visits = 0;
    dos::AfterEveryRecordClose([&] {
      if (++visits == c.visit) dir_.WriteFile("OMBPLAY.DAT", c.then);
    });
    const std::string copy = std::string("backup/") + std::to_string(&c - cases) + ".DAT";
    ASSERT_EQ(Run({"backup", "OMBPLAY.DAT", copy}), ombplay::kExitOk) << c.what << Err();
    dos::AfterEveryRecordClose(nullptr);
    EXPECT_EQ(dir_.ReadFile(copy), c.then) << c.what;
  }
}

TEST_F(WholeBackup, AFullDiskLeavesNeitherTheCopyNorItsTemporary) {
  for (unsigned after : {0u, 1u, 2u}) {
    dos::FailNext(dos::Call::Write, dos::kWriteError, after);
    EXPECT_EQ(Run({"backup", "OMBPLAY.DAT", "backup/COPY.DAT"}), ombplay::kExitFile) << after;
    EXPECT_NE(Err().find("(DOS error 101)"), std::string::npos) << Err();
    EXPECT_NE(Err().find("nothing was put under its name"), std::string::npos) << Err();
    EXPECT_TRUE(dir_.List("backup").empty()) << after;
  }
  ASSERT_EQ(Run({"backup", "OMBPLAY.DAT", "backup/COPY.DAT"}), ombplay::kExitOk) << Err();
  EXPECT_EQ(dir_.ReadFile("backup/COPY.DAT"), kDatabase);
}

}  // namespace

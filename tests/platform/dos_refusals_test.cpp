// What the file layer refuses rather than do half or elsewhere: a write
// that would cross the file-size limit, a name that the host would cut at a
// NUL byte, and the words when permissions keep a file closed: the advice
// only for a file that can be read but not written.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sstream>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/dos.h"
#include "platform/dos/log_file.h"
#include "platform/headless.h"
#include "platform/pc.h"
#include "tests/support/child.h"
#include "tests/support/temp_dir.h"

namespace {

namespace dos = platform::dos;
using testsupport::TempDir;

// A file of three records is 258 bytes long; record numbers start at 0, so record 2 covers bytes
// 172 to 257.
constexpr std::uint16_t kRecord = 86;

// Runs the write in a child process under the file-size limit, SIGXFSZ at
// its default action as a shell leaves it: the result the write gave, or
// -signal when the child died.
int ResultUnderLimit(rlim_t limit, const std::function<int()>& write) {
  // The limit holds for a whole process, so it is set in a child and the test program keeps its
  // own.
  pid_t pid = fork();
  if (pid == 0) {
    // With the default action, a write that the kernel stops at the limit kills the child and
    // shows up as a negative result. A refusal made beforehand returns an ordinary error code
    // instead.
    std::signal(SIGXFSZ, SIG_DFL);
    struct rlimit rl;
    getrlimit(RLIMIT_FSIZE, &rl);
    // Only the soft limit is lowered; the hard one stays as getrlimit reported it.
    rl.rlim_cur = limit;
    if (setrlimit(RLIMIT_FSIZE, &rl) != 0) _exit(250);
    headless::Start();
    dos::InitDosServices();
    // An exit status keeps only the low eight bits, so the results passed through here have to
    // stay below 256. _exit also keeps the child from running the test program's own exit
    // handlers.
    _exit(write());
  }
  int status = 0;
  // A failed fork or wait gives a value far below the negative of a signal number, so it cannot
  // pass for a child that was killed.
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1000;
  if (WIFSIGNALED(status)) return -WTERMSIG(status);
  return WEXITSTATUS(status);
}

// A failed open comes back as 200 plus its error, which keeps it apart from the write's own
// result: error 2 on opening would be 202, while a refused write is 101.
int WriteRecordAt(const char* name, std::uint32_t record) {
  dos::SetOpenMode(dos::kExclusiveMode);
  dos::RecordFile f;
  if (int e = dos::OpenRecordFile(f, name, kRecord)) return 200 + e;
  dos::SeekRecord(f, record);
  std::uint8_t bytes[kRecord];
  std::fill(std::begin(bytes), std::end(bytes), 'x');
  // The write's result is kept before the file is closed, and it is the one returned.
  int result = dos::WriteRecord(f, bytes);
  dos::CloseRecordFile(f);
  return result;
}

// The text is written as it stands, so the caller supplies the line end; AppendLine below leaves
// that to WriteTextLine.
int AppendToLog(const char* name, const std::string& text) {
  dos::LogFile log;
  if (int e = log.Open(name, dos::LogLinks::Refused)) return 200 + e;
  return log.Append(text);
}

// WriteTextLine adds CR LF, so "second" takes 8 bytes in the file.
int AppendLine(const char* name, const std::string& line) {
  dos::TextFile f;
  if (int e = dos::OpenTextForAppending(f, name)) return 200 + e;
  int result = dos::WriteTextLine(f, line);
  dos::CloseTextFile(f);
  return result;
}

// Each case is judged by where its write would end. Record 2 ends at 258: under a limit of 218
// that is 40 bytes too far, under 257 one byte, and under 258 it just fits. Record 1 ends at 172
// and passes under 218 although the file itself is already longer than that. The 7 bytes of text
// plus 8 make 15, so a limit of 10 refuses the line and 15 takes it.
TEST(DosRefusals, AWriteThatWouldCrossTheFileSizeLimitIsRefusedBeforeAnyByte) {
  const std::string records(3 * kRecord, 'a');
  const std::string text = "first\r\n";  // 7 bytes; an appended "second" line needs 8 more
  struct Case {
    const char* what;
    rlim_t limit;
    std::function<int()> write;
    int result;
    std::string record, line;  // what the files hold afterwards
  } cases[] = {
      {"a record ending 40 bytes past the limit", 2 * kRecord + 46, [] { return WriteRecordAt("DATA.DAT", 2); },
       dos::kWriteError, records, text},
      {"a record one byte past it", 3 * kRecord - 1, [] { return WriteRecordAt("DATA.DAT", 2); }, dos::kWriteError,
       records, text},
      {"a record beyond the end of the file", 3 * kRecord + 10, [] { return WriteRecordAt("DATA.DAT", 3); },
       dos::kWriteError, records, text},
      {"a record ending right at the limit", 3 * kRecord, [] { return WriteRecordAt("DATA.DAT", 2); }, 0,
       std::string(2 * kRecord, 'a') + std::string(kRecord, 'x'), text},
      {"a record below it", 2 * kRecord + 46, [] { return WriteRecordAt("DATA.DAT", 1); }, 0,
       std::string(kRecord, 'a') + std::string(kRecord, 'x') + std::string(kRecord, 'a'), text},
      {"a text line crossing it", 10, [] { return AppendLine("LINES.TXT", "second"); }, dos::kWriteError, records,
       text},
      {"a text line ending at it", 15, [] { return AppendLine("LINES.TXT", "second"); }, 0, records,
       text + "second\r\n"},
      {"a log's append crossing it", 10, [] { return AppendToLog("LINES.TXT", "second\r\n"); },
       dos::kWriteError, records, text},
      {"a log's append ending at it", 15, [] { return AppendToLog("LINES.TXT", "second\r\n"); }, 0, records,
       text + "second\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new directory for each case, made before the child is forked, so that the child finds its
    // files there and the parent can read them afterwards.
    TempDir dir;
    dir.WriteFile("data.dat", records);
    dir.WriteFile("lines.txt", text);
    EXPECT_EQ(ResultUnderLimit(c.limit, c.write), c.result);
    // Unchanged contents matter as much as the error: a plain write under a limit of 218 could put
    // 46 bytes of the record in place before stopping.
    EXPECT_EQ(dir.ReadFile("data.dat"), c.record);
    EXPECT_EQ(dir.ReadFile("lines.txt"), c.line);
  }
}

TEST(DosRefusals, TheRefusedWritesReportNamesTheLimit) {
  TempDir dir;
  dir.WriteFile("data.dat", std::string(kRecord, 'a'));
  // The record needs 86 bytes from offset 0, so a limit of 40 refuses it. The report exists only
  // in the child, so the child judges the words itself and passes on a number: 101 when they are
  // right, 1 when they are not, 2 when the check did not end the program.
  int result = ResultUnderLimit(40, [] {
    dos::SetOpenMode(dos::kExclusiveMode);
    dos::RecordFile f;
    dos::OpenRecordFile(f, "DATA.DAT", kRecord);
    std::uint8_t bytes[kRecord] = {};
    // The failure is not looked at here; it stays pending until CheckLastFileOperation turns it
    // into the end of the program.
    dos::WriteRecord(f, bytes);
    try {
      dos::CheckLastFileOperation();
    } catch (const platform::ProgramEnded& ended) {
      const std::string& report = platform::LastRunTimeErrorReport();
      // rfind with position 0 can match only at the very start, so this tests for a prefix. The
      // report names the file as the program gave it, not by its host path.
      bool named = report.rfind("Runtime error 101 at write DATA.DAT.\n", 0) == 0 &&
                   report.find("file-size limit of 40 bytes") != std::string::npos;
      return named ? ended.code : 1;
    }
    return 2;
  });
  EXPECT_EQ(result, dos::kWriteError);
}

// VICTIM.TXT is the file a host call would reach if it stopped reading the name at the NUL, so its
// contents show whether any operation did.
class NulNames : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Start();
    dos::InitDosServices();
    dir_.WriteFile("VICTIM.TXT", kVictim);
  }
  void TearDown() override { dos::InitDosServices(); }
  static constexpr const char* kVictim = "the victim's bytes\r\n";
  TempDir dir_;
};

TEST_F(NulNames, ANameCutShortByANulIsPathNotFoundEverywhere) {
  // The lengths are spelled out because a string built from the literal alone would end at the
  // first NUL. The last name would be cut to "VIC", which does not exist, so there a wrong
  // creation would show as a new file.
  const std::string names[] = {std::string("VICTIM.TXT\0", 11), std::string("VICTIM.TXT\0OMBPLAY.DAT", 22),
                               std::string("VICTIM.TXT\0\\OMBPLAY.DAT", 23), std::string("VIC\0TIM.TXT", 11)};
  struct Operation {
    const char* what;
    std::function<int(const std::string&)> run;
  } operations[] = {
      {"find first", [](const std::string& n) { return dos::FindFirst(n, dos::kAnyEntry); }},
      {"delete", [](const std::string& n) { return dos::DeleteFile(n); }},
      {"host path", [](const std::string& n) { return dos::HostPath(n) ? 0 : dos::kPathNotFound; }},
      {"open a record file",
       [](const std::string& n) {
         dos::SetOpenMode(dos::kExclusiveMode);
         dos::RecordFile f;
         return dos::OpenRecordFile(f, n, 4);
       }},
      {"open a text file to read",
       [](const std::string& n) {
         dos::TextFile f;
         return dos::OpenTextForReading(f, n);
       }},
      {"create a text file",
       [](const std::string& n) {
         dos::TextFile f;
         int result = dos::CreateTextFile(f, n);
         // Closes a file that was created after all, so that a failing case does not leave it open
         // for the next ones.
         if (result == 0) dos::CloseTextFile(f);
         return result;
       }},
      {"open a text file to append",
       [](const std::string& n) {
         dos::TextFile f;
         return dos::OpenTextForAppending(f, n);
       }},
  };
  for (const std::string& name : names) {
    for (const Operation& op : operations) {
      // PrintToString escapes the NUL, so the trace shows the whole name.
      SCOPED_TRACE(std::string(op.what) + " " + testing::PrintToString(name));
      EXPECT_EQ(op.run(name), dos::kPathNotFound);
    }
  }
  // A creation under the cut name would have emptied the file, and a deletion would have removed
  // it.
  EXPECT_EQ(dir_.ReadFile("VICTIM.TXT"), kVictim);
  EXPECT_EQ(dir_.List(), std::vector<std::string>{"VICTIM.TXT"});
}

TEST_F(NulNames, TheReportSaysWhatIsWrongWithTheName) {
  dos::TextFile f;
  // Ten letters, the NUL and one more character make the 12 bytes.
  dos::OpenTextForReading(f, std::string("VICTIM.TXT\0X", 12));
  EXPECT_THROW(dos::CheckLastFileOperation(), platform::ProgramEnded);
  const std::string& report = platform::LastRunTimeErrorReport();
  EXPECT_EQ(report.rfind("Runtime error 3 at open VICTIM.TXT", 0), 0u) << report;
  EXPECT_NE(report.find("NUL byte after \"VICTIM.TXT\""), std::string::npos) << report;
}

// Sets up a file that may only be read and a directory with a file-like name, the two obstacles
// whose reports are compared.
class ReadOnlyAdvice : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Start();
    dos::InitDosServices();
    dir_.WriteFile("ro.dat", std::string(8, 'r'));
    dir_.MakeReadOnly("ro.dat");
    dir_.MakeDir("folder.dat");
  }
  void TearDown() override { dos::InitDosServices(); }

  // The report's second line after the open.
  std::string DetailAfter(const std::function<void()>& open) {
    open();
    try {
      dos::CheckLastFileOperation();
    } catch (const platform::ProgramEnded&) {
      std::string report = platform::LastRunTimeErrorReport();
      std::size_t first = report.find('\n');
      // Drops the first line and the newline at the very end. For "E\nD\n" the size is 4 and the
      // first newline is at 1, so one character is taken from position 2: "D".
      return report.substr(first + 1, report.size() - first - 2);
    }
    // Reached only when the check returned normally, so a case that unexpectedly opens its file is
    // reported instead of passing with an empty detail.
    ADD_FAILURE() << "the open did not fail";
    return {};
  }
  TempDir dir_;
};

// Appending to a text and creating it again both need write permission, so they get the same words
// as a record file opened for writing. A directory or a missing file is no matter of permissions
// and gets no advice, although the advice is set for every case.
TEST_F(ReadOnlyAdvice, IsAddedOnlyWhenPermissionsKeepAFileFromBeingWritten) {
  const std::string advice = "Try the viewer.";
  auto openRecords = [](std::uint8_t mode, const char* name) {
    // The mode and the name are captured by value, because the returned function runs after
    // openRecords has returned.
    return [=] {
      dos::SetOpenMode(mode);
      dos::RecordFile f;
      dos::OpenRecordFile(f, name, 4);
    };
  };
  struct Case {
    const char* what;
    std::function<void()> open;
    std::string detail;
  } cases[] = {
      {"a read-only record file opened to write", openRecords(dos::kExclusiveMode, "RO.DAT"),
       dir_.HostPath("ro.dat") + " is read-only. " + advice},
      {"a read-only text file appended to",
       [] {
         dos::TextFile f;
         dos::OpenTextForAppending(f, "RO.DAT");
       },
       dir_.HostPath("ro.dat") + " is read-only. " + advice},
      {"a read-only text file created again",
       [] {
         dos::TextFile f;
         dos::CreateTextFile(f, "RO.DAT");
       },
       dir_.HostPath("ro.dat") + " is read-only. " + advice},
      {"a directory in the way", openRecords(dos::kExclusiveMode, "FOLDER.DAT"),
       dir_.HostPath("folder.dat") + " is a directory, not a file."},
      {"a missing file", openRecords(dos::kExclusiveMode, "MISSING.DAT"), "There is no file " + dir_.HostPath("MISSING.DAT") + "."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dos::SetReadOnlyAdvice(advice);
    EXPECT_EQ(DetailAfter(c.open), c.detail);
  }
  // The start-up forgets it.
  dos::SetReadOnlyAdvice(advice);
  dos::InitDosServices();
  EXPECT_EQ(DetailAfter(openRecords(dos::kExclusiveMode, "RO.DAT")), dir_.HostPath("ro.dat") + " is read-only.");
}

// The words depend on the access asked for as well as on the permissions. When both reading and
// writing are wanted, a missing read permission is the one reported; "is read-only" is kept for a
// file that can be read and lacks only write permission.
TEST_F(ReadOnlyAdvice, AFileThatCannotBeReadIsSaidSoAndOnlyOneThatCanIsCalledReadOnly) {
  const std::string advice = "Try the viewer.";
  dir_.WriteFile("none.dat", std::string(8, 'n'));
  dir_.WriteFile("wo.dat", std::string(8, 'w'));
  ::chmod(dir_.HostPath("none.dat").c_str(), 0);
  ::chmod(dir_.HostPath("wo.dat").c_str(), 0222);
  ::chmod(dir_.HostPath("ro.dat").c_str(), 0444);
  // Unlike openRecords above, this returns the result of the open, because two of the cases are
  // expected to succeed.
  auto record = [](std::uint8_t mode, const char* name) {
    return [=] {
      dos::SetOpenMode(mode);
      dos::RecordFile f;
      return dos::OpenRecordFile(f, name, 4);
    };
  };
  // The three text opens share one signature, so a function pointer serves for them all.
  auto text = [](int (*open)(dos::TextFile&, const std::string&), const char* name) {
    return [=] {
      dos::TextFile f;
      return open(f, name);
    };
  };
  const std::string none = dir_.HostPath("none.dat"), wo = dir_.HostPath("wo.dat"), ro = dir_.HostPath("ro.dat");
  struct Case {
    const char* what;
    std::function<int()> open;
    std::string detail;  // empty: it opens
  } cases[] = {
      {"no permission at all, to read and write", record(dos::kExclusiveMode, "NONE.DAT"),
       none + " cannot be read: permission denied."},
      {"no permission at all, to read", record(dos::kSharedReadMode, "NONE.DAT"),
       none + " cannot be read: permission denied."},
      {"no permission at all, to write only", record(dos::kWriteAccess | dos::kDenyAll, "NONE.DAT"),
       none + " cannot be written: permission denied."},
      {"no permission at all, a text to read", text(dos::OpenTextForReading, "NONE.DAT"),
       none + " cannot be read: permission denied."},
      {"no permission at all, a text to append to", text(dos::OpenTextForAppending, "NONE.DAT"),
       none + " cannot be read: permission denied."},
      {"no permission at all, a text made anew", text(dos::CreateTextFile, "NONE.DAT"),
       none + " cannot be written: permission denied."},
      {"write permission only, to read and write", record(dos::kExclusiveMode, "WO.DAT"),
       wo + " cannot be read: permission denied."},
      {"write permission only, to read", record(dos::kSharedReadMode, "WO.DAT"),
       wo + " cannot be read: permission denied."},
      {"write permission only, to write", record(dos::kWriteAccess | dos::kDenyAll, "WO.DAT"), ""},
      {"read permission only, to read and write", record(dos::kExclusiveMode, "RO.DAT"), ro + " is read-only. " + advice},
      {"read permission only, a text to append to", text(dos::OpenTextForAppending, "RO.DAT"),
       ro + " is read-only. " + advice},
      {"read permission only, to read", record(dos::kSharedReadMode, "RO.DAT"), ""},
  };
  // The superuser reads and writes every file: the opens are made as
  // someone who may not.
  testsupport::UnprivilegedRun run = testsupport::RunUnprivileged(dir_.Path(), [&] {
    // The child only collects text, one line for each case in the table's order, and the parent
    // does the comparing, since an expectation that failed in the child would not count in the
    // parent's test.
    std::string details;
    for (const Case& c : cases) {
      // The order matters: the start-up forgets the advice, so it has to be set afterwards, anew
      // for each case.
      dos::InitDosServices();
      dos::SetReadOnlyAdvice(advice);
      if (c.open() == 0) {
        details += "opened\n";
        continue;
      }
      try {
        dos::CheckLastFileOperation();
      } catch (const platform::ProgramEnded& ended) {
        const std::string& report = platform::LastRunTimeErrorReport();
        // The text after the report's first line still ends in its newline, which also ends this
        // case's line in the collected details.
        details += std::to_string(ended.code) + " " + report.substr(report.find('\n') + 1);
      }
    }
    return details;
  });
  // Without an unprivileged user the permissions could not be put to the test, so the test is
  // skipped with the reason rather than failed.
  if (!run.skipped.empty()) GTEST_SKIP() << "no unprivileged user to open the files as: " << run.skipped;
  // Has to stop the test here, because the next line dereferences the result.
  ASSERT_TRUE(run.result) << "the unprivileged child did not finish";
  std::istringstream got(*run.result);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string line;
    std::getline(got, line);
    // Every refused open is expected to end with error 5, whichever permission is missing; only
    // the words tell the cases apart.
    EXPECT_EQ(line, c.detail.empty() ? "opened" : "5 " + c.detail);
  }
}

}  // namespace

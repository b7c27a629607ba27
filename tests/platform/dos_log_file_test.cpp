// The change log's file on real directories: whole lines or none, on a full
// disk too; a line left cut short is ended before the next; the default log
// never written through a link or into anything but a plain file, a named
// one followed; and two processes appending at once never cut each other's
// lines.
#include "platform/dos/log_file.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dos.h"
#include "platform/headless.h"
#include "tests/support/temp_dir.h"

namespace {

namespace dos = platform::dos;
namespace fs = std::filesystem;
using dos::LogLinks;

void Link(const testsupport::TempDir& dir, const std::string& target, const std::string& name) {
  fs::create_symlink(target, dir.HostPath(name));
}

class LogFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Start();
    dos::InitDosServices();
  }
  void TearDown() override { dos::InitDosServices(); }

  // Opens, appends, closes: the first failure, its reason kept.
  int AppendTo(const std::string& name, const std::string& text, LogLinks links = LogLinks::Refused) {
    dos::LogFile log;
    int err = log.Open(name, links);
    if (err == 0) err = log.Append(text);
    reason_ = log.Reason();
    return err;
  }

  testsupport::TempDir dir_;
  std::string reason_;
};

std::string Read(const testsupport::TempDir& dir, const std::string& name) {
  return dir.Exists(name) ? dir.ReadFile(name) : "(none)";
}

TEST_F(LogFiles, CreatedAtTheFirstAppendFoundInAnyCaseThenExtended) {
  {
    dos::LogFile log;
    ASSERT_EQ(log.Open("NEW.LOG", LogLinks::Refused), 0);
    EXPECT_FALSE(dir_.Exists("NEW.LOG"));  // nothing to say yet: no file
    ASSERT_EQ(log.Append("one\r\n"), 0);
    ASSERT_EQ(log.Append("two\r\n"), 0);
  }
  EXPECT_EQ(dir_.List(), std::vector<std::string>{"NEW.LOG"});  // under the name as given
  ASSERT_EQ(AppendTo("new.log", "three\r\n"), 0);
  EXPECT_EQ(Read(dir_, "NEW.LOG"), "one\r\ntwo\r\nthree\r\n");
  EXPECT_EQ(dir_.List(), std::vector<std::string>{"NEW.LOG"});
  EXPECT_EQ(AppendTo("NOWHERE/X.LOG", "x"), dos::kPathNotFound);
  EXPECT_EQ(AppendTo("*.LOG", "x"), dos::kPathNotFound);
}

TEST_F(LogFiles, WhatIsNoPlainWritableFileIsRefusedUnlessANamedLinkLeadsToOne) {
  using Dir = const testsupport::TempDir&;
  const struct Case {
    const char* what;
    std::function<void(Dir)> make;
    LogLinks links;
    int error;
    const char* says;
    const char* target;  // a file the case looks at afterwards, and what it must hold
    const char* holds;
  } cases[] = {
      {"a directory", [](Dir d) { d.MakeDir("ROVADOD.LOG"); }, LogLinks::Refused, dos::kAccessDenied,
       "is a directory", nullptr, nullptr},
      {"a read-only file",
       [](Dir d) {
         d.WriteFile("ROVADOD.LOG", "kept\r\n");
         d.MakeReadOnly("ROVADOD.LOG");
       },
       LogLinks::Refused, dos::kAccessDenied, "is read-only", "ROVADOD.LOG", "kept\r\n"},
      {"a FIFO", [](Dir d) { ASSERT_EQ(::mkfifo(d.HostPath("ROVADOD.LOG").c_str(), 0666), 0); }, LogLinks::Refused,
       dos::kAccessDenied, "is not a regular file", nullptr, nullptr},
      {"a link to a file",
       [](Dir d) {
         d.WriteFile("profile", "PATH=/bin\n");
         Link(d, "profile", "ROVADOD.LOG");
       },
       LogLinks::Refused, dos::kAccessDenied, "is a link", "profile", "PATH=/bin\n"},
      {"a link in another letter case",
       [](Dir d) {
         d.WriteFile("profile", "PATH=/bin\n");
         Link(d, "profile", "rovadod.log");
       },
       LogLinks::Refused, dos::kAccessDenied, "is a link", "profile", "PATH=/bin\n"},
      {"a dangling link", [](Dir d) { Link(d, "made", "ROVADOD.LOG"); }, LogLinks::Refused, dos::kAccessDenied,
       "is a link", "made", "(none)"},
      {"a link to a directory",
       [](Dir d) {
         d.MakeDir("sub");
         Link(d, "sub", "ROVADOD.LOG");
       },
       LogLinks::Refused, dos::kAccessDenied, "is a link", nullptr, nullptr},
      {"a named link to a file",
       [](Dir d) {
         d.WriteFile("real.log", "old\r\n");
         Link(d, "real.log", "ROVADOD.LOG");
       },
       LogLinks::Followed, 0, "", "real.log", "old\r\nnew\r\n"},
      {"a named dangling link", [](Dir d) { Link(d, "made", "ROVADOD.LOG"); }, LogLinks::Followed, 0, "", "made",
       "new\r\n"},
      {"a named FIFO", [](Dir d) { ASSERT_EQ(::mkfifo(d.HostPath("ROVADOD.LOG").c_str(), 0666), 0); },
       LogLinks::Followed, dos::kAccessDenied, "is not a regular file", nullptr, nullptr},
      {"a named directory", [](Dir d) { d.MakeDir("ROVADOD.LOG"); }, LogLinks::Followed, dos::kAccessDenied,
       "is a directory", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::TempDir dir;  // the current directory while it lives
    c.make(dir);
    EXPECT_EQ(AppendTo("ROVADOD.LOG", "new\r\n", c.links), c.error);
    EXPECT_NE(reason_.find(c.says), std::string::npos) << reason_;
    if (c.target) {
      EXPECT_EQ(Read(dir, c.target), c.holds);
    }
  }
}

// Between the lookup and the write the game's account may put something in
// the log's place: the open itself refuses it, and a file already open is
// the one written.
TEST_F(LogFiles, WhatIsPutInTheLogsPlaceAfterTheLookupIsNotWrittenThrough) {
  dir_.WriteFile("profile", "PATH=/bin\n");
  const struct {
    const char* what;
    std::function<void()> put;
  } cases[] = {
      {"a link to a file", [this] { Link(dir_, "profile", "ROVADOD.LOG"); }},
      {"a dangling link", [this] { Link(dir_, "made", "ROVADOD.LOG"); }},
      {"a FIFO", [this] { ASSERT_EQ(::mkfifo(dir_.HostPath("ROVADOD.LOG").c_str(), 0666), 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dos::LogFile log;
    ASSERT_EQ(log.Open("ROVADOD.LOG", LogLinks::Refused), 0);  // missing: to be made at the append
    c.put();
    EXPECT_EQ(log.Append("new\r\n"), dos::kAccessDenied);
    EXPECT_EQ(Read(dir_, "profile"), "PATH=/bin\n");
    EXPECT_FALSE(dir_.Exists("made"));
    fs::remove(dir_.HostPath("ROVADOD.LOG"));
  }

  dir_.WriteFile("ROVADOD.LOG", "one\r\n");
  dos::LogFile log;
  ASSERT_EQ(log.Open("ROVADOD.LOG", LogLinks::Refused), 0);
  fs::rename(dir_.HostPath("ROVADOD.LOG"), dir_.HostPath("OLD.LOG"));
  Link(dir_, "profile", "ROVADOD.LOG");
  EXPECT_EQ(log.Append("two\r\n"), 0);
  EXPECT_EQ(Read(dir_, "OLD.LOG"), "one\r\ntwo\r\n");
  EXPECT_EQ(Read(dir_, "profile"), "PATH=/bin\n");
}

TEST_F(LogFiles, ALogThatDoesNotEndInCrLfGetsOneBeforeTheNewLines) {
  const struct {
    std::string before, after;
  } cases[] = {
      {"", "new\r\n"},
      {"one\r\n", "one\r\nnew\r\n"},
      {"one\r\nhalf a li", "one\r\nhalf a li\r\nnew\r\n"},
      {"h", "h\r\nnew\r\n"},
      {"one\r", "one\r\r\nnew\r\n"},
      {"one\n", "one\n\r\nnew\r\n"},
      {"\n", "\n\r\nnew\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    dir_.WriteFile("ROVADOD.LOG", c.before);
    ASSERT_EQ(AppendTo("ROVADOD.LOG", "new\r\n"), 0) << reason_;
    EXPECT_EQ(Read(dir_, "ROVADOD.LOG"), c.after);
  }
}

// The fault seam lets half the text reach the file, as a disk that fills
// part-way does.
TEST_F(LogFiles, AnAppendTheDiskTakesOnlyPartOfIsCutBackAndTheNextStartsAfterTheLastWholeLine) {
  const struct {
    const char* what;
    std::string before;
    unsigned after;  // appends that go through before the one refused
    std::string kept;
  } cases[] = {
      {"the first append", "one\r\n", 0, "one\r\n"},
      {"the third of a run", "one\r\n", 2, "one\r\na\r\nb\r\n"},
      {"after a line cut short", "one\r\nha", 0, "one\r\nha"},
      {"into a new file", "", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::TempDir dir;
    if (!c.before.empty()) dir.WriteFile("ROVADOD.LOG", c.before);
    dos::LogFile log;
    ASSERT_EQ(log.Open("ROVADOD.LOG", LogLinks::Refused), 0);
    dos::FailNext(dos::Call::Write, dos::kWriteError, c.after);
    for (unsigned i = 0; i < c.after; ++i) ASSERT_EQ(log.Append(std::string(1, static_cast<char>('a' + i)) + "\r\n"), 0);
    EXPECT_EQ(log.Append("2026\tOMBPLAY.DAT\t1\tgold\t10\t20\r\n2026\tOMBPLAY.DAT\t1\tgems\t0\t5\r\n"),
              dos::kWriteError);
    EXPECT_NE(log.Reason().find("cut back"), std::string::npos) << log.Reason();
    EXPECT_EQ(Read(dir, "ROVADOD.LOG"), c.kept);
    ASSERT_EQ(log.Append("next\r\n"), 0);
    const bool lineEnded = c.kept.empty() || c.kept.ends_with("\r\n");
    EXPECT_EQ(Read(dir, "ROVADOD.LOG"), c.kept + (lineEnded ? "" : "\r\n") + "next\r\n");
  }
}

// Runs body in a child process that has a tmpfs of `size` bytes of its own
// mounted over the current directory (a mount namespace of its own, so
// nothing is left mounted): what body sends back, or nullopt when no tmpfs
// could be mounted.
std::optional<std::string> InSmallTmpfs(const std::string& dir, const char* size,
                                        const std::function<std::string()>& body) {
  int out[2];
  if (::pipe(out) != 0) return std::nullopt;
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(out[0]);
    if (::unshare(CLONE_NEWNS) != 0) {
      // Not root: a user namespace of its own may still mount one.
      if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) ::_exit(77);
      auto put = [](const char* file, const std::string& text) {
        std::ofstream f(file);
        f << text;
        return static_cast<bool>(f.flush());
      };
      if (!put("/proc/self/setgroups", "deny") || !put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
          !put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
        ::_exit(77);
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) ::_exit(77);
    if (::mount("rovadod-test", dir.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) != 0) ::_exit(77);
    if (::chdir(dir.c_str()) != 0) ::_exit(77);  // into the tmpfs, not the directory under it
    headless::Start();
    dos::InitDosServices();
    const std::string said = body();
    const bool sent = ::write(out[1], said.data(), said.size()) == static_cast<ssize_t>(said.size());
    ::_exit(sent ? 0 : 1);
  }
  ::close(out[1]);
  std::string said;
  char buf[4096];
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) said.append(buf, static_cast<std::size_t>(n));
  ::close(out[0]);
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) == 77)
    return std::nullopt;
  return said;
}

std::string FileText(const char* name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(LogFiles, OnARealFullDiskTheLogKeepsItsWholeLinesAndTheNextEntryItsOwnLine) {
  // 16 pages: the log's first page is shared by its old lines and the new
  // ones, a second page for them cannot be had.
  const auto said = InSmallTmpfs(dir_.Path(), "64k", [] {
    std::string report;
    {
      std::ofstream("ROVADOD.LOG", std::ios::binary) << "one\r\n";
      std::ofstream fill("FILL", std::ios::binary);
      const std::string block(512, 'f');
      while (fill.write(block.data(), block.size()) && fill.flush()) {
      }
    }
    std::string lines;
    for (int i = 0; i < 200; ++i) lines += "2026-12-22T09:14:03+01:00\tOMBPLAY.DAT\t" + std::to_string(i) + "\tgold\t1\t2\r\n";
    dos::LogFile log;
    const int opened = log.Open("ROVADOD.LOG", LogLinks::Refused);
    const int full = log.Append(lines);
    report += std::to_string(opened) + " " + std::to_string(full) + "|" + FileText("ROVADOD.LOG") + "|" + log.Reason();
    std::remove("FILL");
    const int next = log.Append("next\r\n");
    report += "|" + std::to_string(next) + "|" + FileText("ROVADOD.LOG");
    return report;
  });
  if (!said) GTEST_SKIP() << "no tmpfs could be mounted here (needs root or user namespaces)";
  std::vector<std::string> parts;
  std::stringstream in(*said);
  for (std::string part; std::getline(in, part, '|');) parts.push_back(part);
  ASSERT_EQ(parts.size(), 5u) << *said;
  EXPECT_EQ(parts[0], "0 101");
  EXPECT_EQ(parts[1], "one\r\n");  // as before the append: no part of a line
  EXPECT_NE(parts[2].find("cut back"), std::string::npos) << parts[2];
  EXPECT_EQ(parts[3], "0");
  EXPECT_EQ(parts[4], "one\r\nnext\r\n");
}

TEST_F(LogFiles, AnotherAppenderHoldingTheLockIsWaitedForAndNeverWrittenOver) {
  dir_.WriteFile("ROVADOD.LOG", "one\r\n");
  dos::LogFile log;
  ASSERT_EQ(log.Open("ROVADOD.LOG", LogLinks::Refused), 0);
  {
    testsupport::LockHolder other(dir_.HostPath("ROVADOD.LOG"));
    ASSERT_TRUE(other.Holding());
    EXPECT_EQ(log.Append("two\r\n"), dos::kAccessDenied);
    EXPECT_NE(log.Reason().find("being written by another program"), std::string::npos) << log.Reason();
    EXPECT_EQ(Read(dir_, "ROVADOD.LOG"), "one\r\n");
  }
  EXPECT_EQ(log.Append("two\r\n"), 0);
  EXPECT_EQ(Read(dir_, "ROVADOD.LOG"), "one\r\ntwo\r\n");
  EXPECT_TRUE(testsupport::OtherProcessCanLock(dir_.HostPath("ROVADOD.LOG")));
}

// The editor and a nightly ombplay job on one log, each of its appends now
// and then cut back after a failed write: every line in the log is whole,
// and every append that was told done is there.
TEST_F(LogFiles, TwoProcessesAppendingAtOnceNeverCutEachOthersLines) {
  constexpr int kAppends = 3000;
  auto appendAll = [](char who) {
    int done = 0;
    dos::LogFile log;
    if (log.Open("ROVADOD.LOG", LogLinks::Refused) != 0) return -1;
    for (int i = 0; i < kAppends; ++i) {
      if (i % 3 == 0) dos::FailNext(dos::Call::Write, dos::kWriteError);
      const std::string line = std::string(1, who) + std::to_string(i) + std::string(40, '.') + "\r\n";
      if (log.Append(line + line + line) == 0) ++done;
    }
    return done;
  };
  int counts[2];
  ASSERT_EQ(::pipe(counts), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    const int done = appendAll('c');
    ::_exit(::write(counts[1], &done, sizeof done) == sizeof done ? 0 : 1);
  }
  const int parentDone = appendAll('p');
  int childDone = -1;
  ASSERT_EQ(::read(counts[0], &childDone, sizeof childDone), static_cast<ssize_t>(sizeof childDone));
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ::close(counts[0]);
  ::close(counts[1]);

  const std::string log = Read(dir_, "ROVADOD.LOG");
  ASSERT_TRUE(log.ends_with("\r\n"));
  int lines[2] = {0, 0};
  std::size_t start = 0;
  for (std::size_t end; (end = log.find("\r\n", start)) != std::string::npos; start = end + 2) {
    const std::string line = log.substr(start, end - start);
    ASSERT_TRUE(line.size() > 41 && (line[0] == 'p' || line[0] == 'c') && line.ends_with(std::string(40, '.')))
        << "not a whole line: " << line;
    ++lines[line[0] == 'c'];
  }
  EXPECT_EQ(start, log.size());
  EXPECT_GT(parentDone, 0);
  EXPECT_EQ(lines[0], 3 * parentDone);
  EXPECT_EQ(lines[1], 3 * childDone);
}

}  // namespace

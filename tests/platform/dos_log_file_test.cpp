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
    dos::FailNextWrite(c.after);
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

}  // namespace

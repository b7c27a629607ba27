// What ombplay says of a file it cannot use, and that it refuses one that is
// no player database before any write: one rule for the record count in
// every command, the words for a file it may not read, and messages that
// run on cleanly after the file services' sentence.
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/child.h"
#include "tests/tools/ombplay_fixture.h"

namespace {

using ombplaytest::Bytes;
using ombplaytest::OmbplayTest;
using ombplaytest::Player;

class FileMessages : public OmbplayTest {
 protected:
  std::string Host(const std::string& name) const { return dir_.HostPath(name); }
};

TEST_F(FileMessages, AFileOfMoreRecordsThanADatabaseHoldsIsRefusedBeforeAnyWrite) {
  // Every record needs a reset, so a write would show.
  const std::string record = Bytes(Player("Al", "Bo", 1, 3, 12, 250, 1200, 1500, 15000));
  std::string bytes;
  bytes.reserve(65536 * record.size());
  for (int i = 0; i < 65536; ++i) bytes += record;
  dir_.WriteFile("OMBPLAY.DAT", bytes);
  dir_.WriteFile("IN.CSV", "record,gems\n1,5\n");
  const std::string tooMany =
      " (DOS error 100): " + Host("OMBPLAY.DAT") + " holds 65536 records, more than the 65535 of a player database\n";
  struct Case {
    std::vector<std::string> arguments;
    std::string err;
  } cases[] = {
      {{"set", "OMBPLAY.DAT", "1", "gems=5"}, "ombplay: cannot write OMBPLAY.DAT" + tooMany},
      {{"reset", "OMBPLAY.DAT", "1"}, "ombplay: cannot reset OMBPLAY.DAT" + tooMany},
      {{"reset", "OMBPLAY.DAT", "all"}, "ombplay: cannot reset OMBPLAY.DAT" + tooMany},
      {{"dump", "OMBPLAY.DAT"}, "ombplay: cannot read OMBPLAY.DAT" + tooMany},
      {{"import", "OMBPLAY.DAT", "IN.CSV"}, "ombplay: cannot read OMBPLAY.DAT" + tooMany},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0] + " " + c.arguments.back());
    EXPECT_EQ(Run(c.arguments), ombplay::kExitFile);
    EXPECT_EQ(Err(), c.err);
    EXPECT_EQ(Out(), "");
  }
  EXPECT_TRUE(Database() == bytes) << "the file was changed";
  EXPECT_FALSE(dir_.Exists("ROVADOD.LOG"));

  // One record fewer is a database like any other.
  bytes.resize(65535 * record.size());
  dir_.WriteFile("OMBPLAY.DAT", bytes);
  ASSERT_EQ(Run({"set", "OMBPLAY.DAT", "65535", "gems=5"}), ombplay::kExitOk) << Err();
  EXPECT_EQ(Stored(65534).Gems, 5);
}

TEST_F(FileMessages, RunOnAfterTheFileServicesSentenceWithoutDoubledPunctuation) {
  dir_.MakeDir("ADIR.DAT");
  dir_.WriteFile("IN.CSV", "record,gems\n1,5\n");
  const std::vector<std::vector<std::string>> commands = {
      {"dump"}, {"set", "1", "gems=5"}, {"reset", "1"}, {"reset", "all"}, {"import", "IN.CSV"}};
  for (const char* name : {"MISSING.DAT", "ADIR.DAT", "NODIR/X.DAT"}) {
    for (std::vector<std::string> arguments : commands) {
      arguments.insert(arguments.begin() + 1, name);
      SCOPED_TRACE(arguments[0] + " " + name);
      EXPECT_EQ(Run(arguments), ombplay::kExitFile);
      for (const char* doubled : {".;", ".)", "..", ". (", ".:"}) EXPECT_EQ(Err().find(doubled), std::string::npos) << Err();
      EXPECT_FALSE(Err().ends_with(".\n")) << Err();
    }
  }
  ASSERT_EQ(Run({"reset", "missing.dat", "1"}), ombplay::kExitFile);
  EXPECT_EQ(Err(), "ombplay: cannot reset missing.dat (DOS error 2): There is no file " + Host("missing.dat") + "\n");

  // A file that goes while reset walks it: the count of what was done
  // follows the reason. A visit takes 256 records.
  std::string records;
  for (int i = 0; i < 300; ++i) records += Bytes(Player("Al", "Bo", 1, 3, 0, 0, 0, 0, 0));
  dir_.WriteFile("OMBPLAY.DAT", records);
  int closes = 0;
  platform::dos::AfterEveryRecordClose([&] {
    // The count's visit, then the first 256 records'.
    if (++closes == 2) std::filesystem::remove(Host("OMBPLAY.DAT"));
  });
  EXPECT_EQ(Run({"reset", "OMBPLAY.DAT", "all"}), ombplay::kExitFile);
  platform::dos::AfterEveryRecordClose(nullptr);
  EXPECT_EQ(Err(), "ombplay: cannot reset record 257 of OMBPLAY.DAT (DOS error 2): There is no file " +
                       Host("OMBPLAY.DAT") + "; 256 records reset before it\n");
}

TEST_F(FileMessages, AFileThatCannotBeReadIsSaidToBeOneAndOnlyAReadableOneIsReadOnly) {
  const std::string bytes = Bytes(Player("Al", "Bo", 1, 3, 12, 250, 1200, 1500, 15000));
  const std::string unreadable = " (DOS error 5): " + Host("OMBPLAY.DAT") + " cannot be read: permission denied\n";
  struct Case {
    mode_t mode;
    std::vector<std::string> arguments;
    std::string err;
  } cases[] = {
      {0, {"dump", "OMBPLAY.DAT"}, "ombplay: cannot read OMBPLAY.DAT" + unreadable},
      {0, {"set", "OMBPLAY.DAT", "1", "gems=5"}, "ombplay: cannot write OMBPLAY.DAT" + unreadable},
      {0, {"reset", "OMBPLAY.DAT", "all"}, "ombplay: cannot reset OMBPLAY.DAT" + unreadable},
      {0, {"import", "OMBPLAY.DAT", "IN.CSV"}, "ombplay: cannot read OMBPLAY.DAT" + unreadable},
      {0444, {"set", "OMBPLAY.DAT", "1", "gems=5"},
       "ombplay: cannot write OMBPLAY.DAT (DOS error 5): " + Host("OMBPLAY.DAT") + " is read-only\n"},
  };
  dir_.WriteFile("IN.CSV", "record,gems\n1,5\n");
  ::chmod(Host("IN.CSV").c_str(), 0644);
  dir_.WriteFile("OMBPLAY.DAT", bytes);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0] + " " + std::to_string(c.mode));
    ::chmod(Host("OMBPLAY.DAT").c_str(), c.mode);
    // The superuser reads every file: ombplay runs as someone who may not.
    testsupport::UnprivilegedRun run = testsupport::RunUnprivileged(dir_.Path(), [&] {
      const int code = Run(c.arguments);
      return std::to_string(code) + "\n" + Err() + Out();
    });
    if (!run.skipped.empty()) GTEST_SKIP() << "no unprivileged user to run ombplay as: " << run.skipped;
    ASSERT_TRUE(run.result) << "the unprivileged child did not finish";
    EXPECT_EQ(*run.result, "2\n" + c.err);
  }
  ::chmod(Host("OMBPLAY.DAT").c_str(), 0644);
  EXPECT_EQ(Database(), bytes);
}

// The reader's own visits, each of its calls refused in turn: the failure
// it reports is that call's, and no file is left open behind it.
TEST_F(FileMessages, EachRefusedCallOfADumpSaysWhatFailedAndLeavesTheFileFree) {
  namespace dos = platform::dos;
  const std::string bytes = Bytes(Player("Al", "Bo", 1, 3, 12, 250, 1200, 1500, 15000));
  dir_.WriteFile("OMBPLAY.DAT", bytes);
  struct Case {
    dos::Call call;
    int error;
    std::string said;
  } cases[] = {
      {dos::Call::Open, dos::kTooManyOpenFiles, " (DOS error 4): " + Host("OMBPLAY.DAT") + " could not be opened"},
      {dos::Call::Lock, dos::kAccessDenied, " (DOS error 5): " + Host("OMBPLAY.DAT") + " could not be locked"},
      {dos::Call::Size, dos::kReadError, " (DOS error 100): " + Host("OMBPLAY.DAT") + " could not be measured"},
      {dos::Call::Read, dos::kReadError, " (DOS error 100): " + Host("OMBPLAY.DAT") + " could not be read"},
      {dos::Call::Close, dos::kWriteError, " (DOS error 101): " + Host("OMBPLAY.DAT") + " could not be closed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    dos::FailNext(c.call, c.error);
    EXPECT_EQ(Run({"dump", "OMBPLAY.DAT"}), ombplay::kExitFile);
    EXPECT_EQ(Err().rfind("ombplay: cannot read OMBPLAY.DAT" + c.said, 0), 0u) << Err();
    // This process's own locks would not stand in its own way: another's.
    EXPECT_TRUE(testsupport::OtherProcessCanLock(Host("OMBPLAY.DAT")));
  }
  EXPECT_EQ(Database(), bytes);
}

}  // namespace

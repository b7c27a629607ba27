/*
 * Exercises the reading and writing of player records on real files in a temporary directory,
 * comparing both the state in memory and the bytes on disk. CurrentRecordIndex picks the record,
 * LoadCurrentRecord fills CurrentPlayer from it and SaveCurrentRecord writes CurrentPlayer back to
 * the same place, so the index has to be right before either call. A failing load or save does not
 * return but throws ProgramEnded, which EndCode turns into a code to compare. Several tests also
 * check that another process can lock the file afterwards, so that no lock outlives a transfer.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <span>
#include <vector>

#include "editor/database.h"
#include "editor/state.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "platform/pc.h"
#include "tests/support/temp_dir.h"
#include "tools/sample/sample_players.h"

namespace {

using namespace editor;
using testsupport::DatabaseBytes;
using testsupport::TempDir;

class DatabaseFile : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Start();
    platform::dos::InitDosServices();
    InitEditorState();
    InitDatabase();
    players_ = sample::SamplePlayers(3);
  }
  void TearDown() override { platform::dos::InitDosServices(); }

  // Runs an operation that must end the program; its exit code.
  template <typename Operation>
  int EndCode(Operation operation) {
    // Only ProgramEnded is caught, as that is how the program's end reaches a test. An operation
    // that returns is reported as a failure, and -1 matches none of the expected codes.
    try {
      operation();
    } catch (const platform::ProgramEnded& ended) {
      return ended.code;
    }
    ADD_FAILURE() << "the program went on";
    return -1;
  }

  TempDir dir_;
  std::vector<PlayerRecord> players_;
};

TEST_F(DatabaseFile, ThreeRecordsAreReadAndWrittenInPlaceAndTheTailIsNeverTouched) {
  // The 40 bytes are less than a record, so the count stays 3, and they must come through the
  // saves unchanged.
  const std::string tail(40, '\x5A');
  const std::string original = DatabaseBytes(players_, tail);
  dir_.WriteFile("OMBPLAY.DAT", original);
  EXPECT_EQ(CountRecords(), 3);
  for (std::uint16_t i = 0; i < 3; ++i) {
    CurrentRecordIndex = i;
    LoadCurrentRecord();
    EXPECT_EQ(SerialiseRecord(CurrentPlayer), SerialiseRecord(players_[i])) << i;
    SaveCurrentRecord();  // unchanged: the same bytes go back
  }
  EXPECT_EQ(dir_.ReadFile("OMBPLAY.DAT"), original);

  CurrentRecordIndex = 2;
  LoadCurrentRecord();
  CurrentPlayer.Gems = -1;
  SaveCurrentRecord();
  std::string changed = dir_.ReadFile("OMBPLAY.DAT");
  ASSERT_EQ(changed.size(), original.size());
  // The file is compared in three parts: what lies before the gems of the third record, the two
  // bytes themselves, and what follows them. Gems takes 16 bits, so -1 is stored as FF FF.
  EXPECT_EQ(changed.substr(0, 2 * kRecordSize + offset::Gems), original.substr(0, 2 * kRecordSize + offset::Gems));
  EXPECT_EQ(changed.substr(2 * kRecordSize + offset::Gems, 2), "\xFF\xFF");
  EXPECT_EQ(changed.substr(2 * kRecordSize + offset::Gems + 2), original.substr(2 * kRecordSize + offset::Gems + 2));
  EXPECT_EQ(DatabasePath, "OMBPLAY.DAT");
}

TEST_F(DatabaseFile, TheSearchRecordIsReadWithoutTouchingTheCurrentOne) {
  dir_.WriteFile("OMBPLAY.DAT", DatabaseBytes(players_));
  LoadCurrentRecord();
  LoadSearchRecord(2);
  EXPECT_EQ(SearchPlayer.RealName, players_[2].RealName);
  EXPECT_EQ(CurrentPlayer.RealName, players_[0].RealName);
  EXPECT_EQ(CurrentRecordIndex, 0);
}

// Index 299 cut to one byte would be 43, and 256 would be 0, so both would fetch a wrong record if
// a step on the way kept the index in eight bits.
TEST_F(DatabaseFile, EveryRecordBeyond255IsReachable) {
  auto many = sample::SamplePlayers(300);
  const std::string original = DatabaseBytes(many);
  dir_.WriteFile("OMBPLAY.DAT", original);
  EXPECT_EQ(CountRecords(), 300);
  CurrentRecordIndex = 299;
  LoadCurrentRecord();
  EXPECT_EQ(SerialiseRecord(CurrentPlayer), SerialiseRecord(many[299]));
  LoadSearchRecord(256);
  EXPECT_EQ(SerialiseRecord(SearchPlayer), SerialiseRecord(many[256]));
  CurrentPlayer.Gold = 7;
  SaveCurrentRecord();
  std::string after = dir_.ReadFile("OMBPLAY.DAT");
  EXPECT_EQ(after.substr(0, 299 * kRecordSize), original.substr(0, 299 * kRecordSize));
  EXPECT_EQ(ParseRecord([&] {
              RecordBytes b;
              std::copy_n(after.begin() + 299 * kRecordSize, kRecordSize, b.begin());
              return b;
            }()).Gold,
            7);
}

// One visit gives the count and a run of records from any place on; a
// missing file counts 1, gives nothing and does not end the program.
TEST_F(DatabaseFile, ARunOfRecordsComesWithTheCountInOneVisit) {
  auto many = sample::SamplePlayers(300);
  dir_.WriteFile("OMBPLAY.DAT", DatabaseBytes(many, std::string(40, 'x')));
  int visits = 0;
  platform::dos::AfterEveryRecordClose([&] { ++visits; });
  // Fewer records than asked for come back when the file ends first: from 256 there are 300 - 256
  // = 44 left, and from 300 none. A start past the end or an empty request still makes its one
  // visit and returns the count.
  struct Case {
    std::uint32_t first, size, read;
  } cases[] = {{0, 256, 256}, {256, 256, 44}, {299, 1, 1}, {300, 256, 0}, {400, 1, 0}, {5, 0, 0}};
  std::vector<RecordBytes> run(256);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + ", " + std::to_string(c.size));
    visits = 0;
    // Preset to a value no case expects, so a call that leaves it unset is noticed.
    std::uint32_t read = 99;
    EXPECT_EQ(ReadRecordRun(c.first, std::span(run).first(c.size), read), 300);
    EXPECT_EQ(visits, 1);
    ASSERT_EQ(read, c.read);
    for (std::uint32_t i = 0; i < read; ++i) EXPECT_EQ(run[i], SerialiseRecord(many[c.first + i])) << i;
    EXPECT_TRUE(testsupport::OtherProcessCanLock(dir_.HostPath("OMBPLAY.DAT")));
  }
  std::filesystem::remove(dir_.HostPath("OMBPLAY.DAT"));
  std::uint32_t read = 99;
  EXPECT_EQ(ReadRecordRun(0, run, read), 1);
  EXPECT_EQ(read, 0u);
  platform::dos::AfterEveryRecordClose(nullptr);
}

TEST_F(DatabaseFile, TheDatabaseIsFoundInTheConfiguredDirectoryWhateverItsCase) {
  dir_.MakeDir("casino");
  dir_.WriteFile("casino/ombplay.dat", DatabaseBytes(players_));
  // The directory and the file have lower-case names on disk, while DatabasePath holds the path in
  // capitals, so the lookup has to match names without regard to case.
  DatabaseDir = "casino\\";
  EXPECT_EQ(CountRecords(), 3);
  EXPECT_EQ(DatabasePath, "CASINO\\OMBPLAY.DAT");
  CurrentRecordIndex = 1;
  LoadCurrentRecord();
  EXPECT_EQ(CurrentPlayer.RealName, players_[1].RealName);
}

TEST_F(DatabaseFile, TheFileIsLockedOnlyForTheMomentOfATransfer) {
  dir_.WriteFile("OMBPLAY.DAT", DatabaseBytes(players_));
  LoadCurrentRecord();
  EXPECT_TRUE(testsupport::OtherProcessCanLock(dir_.HostPath("OMBPLAY.DAT")));
  SaveCurrentRecord();
  EXPECT_TRUE(testsupport::OtherProcessCanLock(dir_.HostPath("OMBPLAY.DAT")));
}

TEST_F(DatabaseFile, FailuresEndTheProgramWithTheDosErrorAndChangeNothing) {
  // loadCode is the DOS error the program ends with: 2 for a file not found, 100 for a read past
  // the end, 5 for access denied. A file too short for a whole record counts 0, a missing one
  // counts 1.
  struct Case {
    const char* what;
    std::function<void(TempDir&, const std::string&)> prepare;
    std::uint16_t count;  // what CountRecords gives
    int loadCode;
  } cases[] = {
      {"missing", [](TempDir&, const std::string&) {}, 1, 2},
      {"empty", [](TempDir& d, const std::string&) { d.WriteFile("OMBPLAY.DAT", ""); }, 0, 100},
      {"shorter than one record",
       [](TempDir& d, const std::string&) { d.WriteFile("OMBPLAY.DAT", std::string(85, 'x')); }, 0, 100},
      {"read-only",
       [](TempDir& d, const std::string& bytes) {
         d.WriteFile("OMBPLAY.DAT", bytes);
         d.MakeReadOnly("OMBPLAY.DAT");
       },
       0, 5},
  };
  const std::string bytes = DatabaseBytes(players_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    c.prepare(dir, bytes);
    const std::string before = dir.ReadFile("OMBPLAY.DAT");
    if (c.loadCode != 5) {
      EXPECT_EQ(CountRecords(), c.count);
    }
    EXPECT_EQ(EndCode([] { LoadCurrentRecord(); }), c.loadCode);
    // A save past the end must not grow the file.
    EXPECT_EQ(EndCode([] { SaveCurrentRecord(); }), c.loadCode);
    EXPECT_EQ(dir.ReadFile("OMBPLAY.DAT"), before);
    EXPECT_EQ(dir.Exists("OMBPLAY.DAT"), std::string(c.what) != "missing");
  }
}

TEST_F(DatabaseFile, ADirectoryOfThatNameIsDenied) {
  dir_.MakeDir("OMBPLAY.DAT");
  EXPECT_EQ(EndCode([] { CountRecords(); }), 5);
  EXPECT_EQ(EndCode([] { LoadCurrentRecord(); }), 5);
}

TEST_F(DatabaseFile, AFileHeldByAnotherProgramIsDeniedAfterTheRetries) {
  const std::string bytes = DatabaseBytes(players_);
  dir_.WriteFile("OMBPLAY.DAT", bytes);
  testsupport::LockHolder holder(dir_.HostPath("OMBPLAY.DAT"));
  // Without the lock in place the save would succeed, so this is asserted first. The 300 ms
  // expected below are spent in the retries and pass on the headless clock.
  ASSERT_TRUE(holder.Holding());
  auto before = headless::NowMs();
  EXPECT_EQ(EndCode([] { SaveCurrentRecord(); }), 5);
  EXPECT_EQ(headless::NowMs() - before, 300u);
  EXPECT_EQ(dir_.ReadFile("OMBPLAY.DAT"), bytes);
  // Code 5 also stands for a directory or a read-only file, so the report has to name the lock as
  // the cause.
  EXPECT_NE(platform::LastRunTimeErrorReport().find("held open by another program"), std::string::npos);
}

TEST_F(DatabaseFile, ARefusedWriteEndsTheProgramWith101AndTheRecordStaysAsItWas) {
  const std::string bytes = DatabaseBytes(players_);
  dir_.WriteFile("OMBPLAY.DAT", bytes);
  LoadCurrentRecord();
  CurrentPlayer.Gold = 123;
  platform::dos::FailNext(platform::dos::Call::Write, platform::dos::kWriteError);
  EXPECT_EQ(EndCode([] { SaveCurrentRecord(); }), 101);
  EXPECT_EQ(platform::LastRunTimeErrorReport().rfind("Runtime error 101 at write OMBPLAY.DAT.", 0), 0u);
  EXPECT_EQ(dir_.ReadFile("OMBPLAY.DAT"), bytes);
  // The failed save ends by an exception, and the lock must be released on that path too.
  EXPECT_TRUE(testsupport::OtherProcessCanLock(dir_.HostPath("OMBPLAY.DAT")));
}

}  // namespace

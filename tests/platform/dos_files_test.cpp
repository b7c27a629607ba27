/*
 * Checks the record and text file calls of platform::dos against real files in a temporary
 * directory, comparing returned DOS numbers, bytes left on disk and locks as another process sees
 * them. The open mode and the last result belong to the service, not to a file object, so a test
 * sets the mode before it opens and looks at the last result before another call can replace it. A
 * failed operation only returns its number; CheckLastFileOperation then turns it into a
 * ProgramEnded exception and a report. Waits are measured on the headless clock.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <vector>

#include "platform/dos.h"
#include "platform/headless.h"
#include "platform/pc.h"
#include "tests/support/temp_dir.h"

namespace {

namespace dos = platform::dos;
using testsupport::TempDir;


// The services are set up again on both sides of a test, so an open mode, armed fault or open file
// does not reach the next one. dir_ is built before SetUp and destroyed after TearDown, so the
// directory outlives the services' use of it.
class DosFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Start();
    dos::InitDosServices();
  }
  void TearDown() override { dos::InitDosServices(); }
  TempDir dir_;
};

std::string Block(char fill, std::size_t size) { return std::string(size, fill); }

TEST_F(DosFiles, RecordsMoveWholeAtTheirPlaceAndTheSizeCountsWholeRecords) {
  // 14 bytes in records of 4: 14 / 4 gives 3 whole records, and the trailing "zz" is not counted.
  dir_.WriteFile("data.dat", Block('a', 4) + Block('b', 4) + Block('c', 4) + "zz");
  dos::SetOpenMode(dos::kExclusiveMode);
  dos::RecordFile f;
  ASSERT_EQ(dos::OpenRecordFile(f, "DATA.DAT", 4), 0);
  std::uint32_t records = 0;
  ASSERT_EQ(dos::RecordFileSize(f, records), 0);
  EXPECT_EQ(records, 3u);
  std::array<std::uint8_t, 4> buf{};
  ASSERT_EQ(dos::SeekRecord(f, 1), 0);
  ASSERT_EQ(dos::ReadRecord(f, buf.data()), 0);
  EXPECT_EQ(std::string(buf.begin(), buf.end()), "bbbb");
  ASSERT_EQ(dos::ReadRecord(f, buf.data()), 0);  // the position moved on
  EXPECT_EQ(std::string(buf.begin(), buf.end()), "cccc");
  EXPECT_EQ(dos::ReadRecord(f, buf.data()), dos::kReadError);  // only 2 bytes left
  const std::array<std::uint8_t, 4> xs{'x', 'x', 'x', 'x'};
  ASSERT_EQ(dos::SeekRecord(f, 0), 0);
  ASSERT_EQ(dos::WriteRecord(f, xs.data()), 0);
  ASSERT_EQ(dos::CloseRecordFile(f), 0);
  // Only bytes 0 to 3 change: a write neither cuts the file nor touches the incomplete record at
  // its end.
  EXPECT_EQ(dir_.ReadFile("data.dat"), "xxxx" + Block('b', 4) + Block('c', 4) + "zz");
  EXPECT_EQ(dos::ReadRecord(f, buf.data()), dos::kFileNotOpen);
}


TEST_F(DosFiles, OpeningFailsWithTheDosNumberAndNeverCreatesTheFile) {
  dir_.WriteFile("ro.dat", "1234");
  dir_.MakeReadOnly("ro.dat");
  dir_.MakeDir("folder.dat");
  struct Case {
    const char* name;
    std::uint8_t mode;
    // Also decides whether the loop has a file to close. RO.DAT is listed twice because the mode
    // alone turns its refusal into success.
    int result;
  } cases[] = {
      {"MISSING.DAT", dos::kExclusiveMode, dos::kFileNotFound},
      {"NODIR\\MISSING.DAT", dos::kExclusiveMode, dos::kPathNotFound},
      {"RO.DAT", dos::kExclusiveMode, dos::kAccessDenied},
      {"RO.DAT", dos::kSharedReadMode, 0},
      {"FOLDER.DAT", dos::kExclusiveMode, dos::kAccessDenied},
      {"*.DAT", dos::kExclusiveMode, dos::kFileNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dos::SetOpenMode(c.mode);
    dos::RecordFile f;
    EXPECT_EQ(dos::OpenRecordFile(f, c.name, 4), c.result);
    EXPECT_EQ(dos::LastFileResult(), c.result);
    if (c.result == 0) {
      EXPECT_EQ(dos::CloseRecordFile(f), 0);
    }
  }
  EXPECT_FALSE(dir_.Exists("MISSING.DAT"));
  // The whole listing is compared, so a file made under some other name, such as one from the
  // wildcard, would show up too. The lower-case names also prove that opening in upper case
  // renames nothing.
  EXPECT_EQ(dir_.List(), (std::vector<std::string>{"folder.dat", "ro.dat"}));
}

TEST_F(DosFiles, AFileHeldByAnotherProcessIsTriedFor300MsThenDenied) {
  dir_.WriteFile("held.dat", Block('h', 8));
  // Keeps its lock to the end of the test, so the second open below succeeds beside a lock that is
  // still held.
  testsupport::LockHolder holder(dir_.HostPath("held.dat"));
  ASSERT_TRUE(holder.Holding());
  dos::SetOpenMode(dos::kExclusiveMode);
  dos::RecordFile f;
  auto before = headless::NowMs();
  EXPECT_EQ(dos::OpenRecordFile(f, "HELD.DAT", 4), dos::kAccessDenied);
  EXPECT_EQ(headless::NowMs() - before, 300u);
  // Without the deny-all sharing mode nothing is locked, so nothing waits.
  dos::SetOpenMode(dos::kReadWriteAccess | dos::kDenyNone);
  before = headless::NowMs();
  ASSERT_EQ(dos::OpenRecordFile(f, "HELD.DAT", 4), 0);
  EXPECT_EQ(headless::NowMs(), before);
  EXPECT_EQ(dos::CloseRecordFile(f), 0);
}

// Tried again every millisecond: a file let go during the wait is taken
// at once, not at the next of three tries 100 ms apart, which a program
// that holds it briefly and often would meet at the same point each time.
TEST_F(DosFiles, AFileLetGoDuringTheWaitIsOpenedAtOnce) {
  dir_.WriteFile("held.dat", Block('h', 8));
  // Optional, so that the lock can be dropped in the middle of the test instead of at the end of
  // the scope.
  std::optional<testsupport::LockHolder> holder(std::in_place, dir_.HostPath("held.dat"));
  ASSERT_TRUE(holder->Holding());
  const auto before = headless::NowMs();
  // Runs while the open is still waiting, which is the only chance to release the lock, since the
  // open does not return before then. It captures locals by reference and so must be removed
  // before they go out of scope.
  headless::OnPresent([&] {
    if (holder && headless::NowMs() - before >= 150) holder.reset();
  });
  dos::SetOpenMode(dos::kExclusiveMode);
  dos::RecordFile f;
  EXPECT_EQ(dos::OpenRecordFile(f, "HELD.DAT", 4), 0);
  headless::OnPresent(nullptr);
  const auto waited = headless::NowMs() - before;
  EXPECT_GE(waited, 150u);
  // Leaves room for the next one-millisecond try after the release at 150. Tries 100 ms apart
  // would succeed at 200 at the earliest and fail here.
  EXPECT_LE(waited, 152u);
  EXPECT_FALSE(testsupport::OtherProcessCanLock(dir_.HostPath("held.dat")));
  EXPECT_EQ(dos::CloseRecordFile(f), 0);
}

TEST_F(DosFiles, TheLockIsHeldFromOpenUntilClose) {
  dir_.WriteFile("mine.dat", Block('m', 8));
  dos::SetOpenMode(dos::kExclusiveMode);
  dos::RecordFile f;
  ASSERT_EQ(dos::OpenRecordFile(f, "MINE.DAT", 4), 0);
  EXPECT_FALSE(testsupport::OtherProcessCanLock(dir_.HostPath("mine.dat")));
  ASSERT_EQ(dos::CloseRecordFile(f), 0);
  EXPECT_TRUE(testsupport::OtherProcessCanLock(dir_.HostPath("mine.dat")));
}







TEST_F(DosFiles, TextFilesThatCannotBeUsedFailWithTheDosNumber) {
  dir_.MakeDir("folder.txt");
  dir_.WriteFile("ro.txt", "r");
  dir_.MakeReadOnly("ro.txt");
  dos::TextFile f;
  EXPECT_EQ(dos::OpenTextForReading(f, "FOLDER.TXT"), dos::kAccessDenied);
  EXPECT_EQ(dos::OpenTextForReading(f, "MISSING.TXT"), dos::kFileNotFound);
  EXPECT_EQ(dos::CreateTextFile(f, "FOLDER.TXT"), dos::kAccessDenied);
  EXPECT_EQ(dos::CreateTextFile(f, "RO.TXT"), dos::kAccessDenied);
  EXPECT_EQ(dos::OpenTextForAppending(f, "RO.TXT"), dos::kAccessDenied);
  // A refused create must not have emptied the file first.
  EXPECT_EQ(dir_.ReadFile("ro.txt"), "r");
  std::string line;
  // The same f went through five failed opens, and none of them may leave it looking open.
  EXPECT_EQ(dos::ReadTextLine(f, line), dos::kFileNotOpen);
  // Armed before the create, yet the create succeeds: the fault waits for the first write, which
  // is the line's. The error must come from WriteTextLine itself, not first from the close.
  dos::FailNext(dos::Call::Write, dos::kWriteError);
  ASSERT_EQ(dos::CreateTextFile(f, "full.txt"), 0);
  EXPECT_EQ(dos::WriteTextLine(f, "lost"), dos::kWriteError);
  EXPECT_EQ(dos::CloseTextFile(f), 0);
  EXPECT_EQ(dir_.ReadFile("full.txt"), "");
}

TEST_F(DosFiles, TheCheckEndsTheProgramWithTheReportAndClosesWhatIsOpen) {
  dir_.WriteFile("mine.dat", Block('m', 8));
  dos::SetOpenMode(dos::kExclusiveMode);
  dos::RecordFile held;
  ASSERT_EQ(dos::OpenRecordFile(held, "MINE.DAT", 4), 0);
  dos::CheckLastFileOperation();  // the last operation was done: nothing happens

  // Without a directory for drive C the path cannot be resolved, so the open fails with 3, which
  // becomes both the exit code and the number in the report.
  testsupport::ScopedEnv unmapped("ROVADOD_DRIVE_C", std::nullopt);
  dos::RecordFile missing;
  dos::OpenRecordFile(missing, "C:\\BBS\\OMBPLAY.DAT", 86);
  try {
    dos::CheckLastFileOperation();
    FAIL() << "the check did not end the program";
  } catch (const platform::ProgramEnded& ended) {
    EXPECT_EQ(ended.code, dos::kPathNotFound);
  }
  const std::string& report = platform::LastRunTimeErrorReport();
  EXPECT_EQ(report.substr(0, report.find('\n')), "Runtime error 3 at open C:\\BBS\\OMBPLAY.DAT.");
  EXPECT_NE(report.find("ROVADOD_DRIVE_C"), std::string::npos) << report;
  // The test never closes held, so a free lock shows that the check did.
  EXPECT_TRUE(testsupport::OtherProcessCanLock(dir_.HostPath("mine.dat")));
}

TEST_F(DosFiles, TheReportNamesTheHostPathAndTheRecordFromOne) {
  struct Case {
    const char* what;
    std::uint32_t record;  // counted from 0, as the program seeks
    bool write;
    bool refused;
    std::string first;
    std::string second;  // after the host path
  } cases[] = {
      {"a short read", 0, false, false, "Runtime error 100 at read short.dat.", " is not wholly in the file."},
      {"a read past the end", 4, false, false, "Runtime error 100 at read short.dat.", " is not wholly in the file."},
      {"an overwrite past the end", 2, true, false, "Runtime error 100 at write short.dat.",
       " is not wholly in the file, which is not extended."},
      {"a refused write", 0, true, true, "Runtime error 101 at write short.dat.", " was refused by the disk."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir_.WriteFile("short.dat", "abcdefgh");
    dos::SetOpenMode(dos::kExclusiveMode);
    dos::RecordFile f;
    // The file has 8 bytes. With records of 86 even record 0 is short; with records of 4, records
    // 0 and 1 exist and record 2 would start at byte 8, just past the end.
    ASSERT_EQ(dos::OpenRecordFile(f, "short.dat", c.write ? 4 : 86), 0);
    dos::SeekRecord(f, c.record);
    std::array<std::uint8_t, 86> record{};
    // The 0 lets no write through first, so the overwrite of record 0, which would otherwise fit,
    // is the one refused.
    if (c.refused) dos::FailNext(dos::Call::Write, dos::kWriteError, 0);
    if (c.write)
      dos::OverwriteRecord(f, record.data());
    else
      dos::ReadRecord(f, record.data());
    EXPECT_THROW(dos::CheckLastFileOperation(), platform::ProgramEnded);
    const std::string& report = platform::LastRunTimeErrorReport();
    // The report counts from one: the overwrite at record 2 is reported as "Record 3 of" the host
    // path.
    EXPECT_EQ(report, c.first + "\nRecord " + std::to_string(c.record + 1) + " of " + dir_.HostPath("short.dat") +
                          c.second + "\n");
  }
}

}  // namespace


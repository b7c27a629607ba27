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
  EXPECT_EQ(dir_.ReadFile("data.dat"), "xxxx" + Block('b', 4) + Block('c', 4) + "zz");
  EXPECT_EQ(dos::ReadRecord(f, buf.data()), dos::kFileNotOpen);
}

// A run comes in one read: as many whole records as asked for and there
// are, none at or past the end, a bare remainder of a record never.
TEST_F(DosFiles, ARunOfRecordsIsReadWholeUpToTheFilesEnd) {
  dir_.WriteFile("run.dat", Block('a', 4) + Block('b', 4) + Block('c', 4) + Block('d', 4) + Block('e', 4) + "zz");
  dos::SetOpenMode(dos::kExclusiveMode);
  dos::RecordFile f;
  ASSERT_EQ(dos::OpenRecordFile(f, "RUN.DAT", 4), 0);
  struct Case {
    std::uint32_t seek, most, read;
    std::string bytes;
  } cases[] = {
      {0, 2, 2, "aaaabbbb"}, {1, 3, 3, "bbbbccccdddd"}, {3, 8, 2, "ddddeeee"},
      {5, 4, 0, ""},         {9, 1, 0, ""},              {2, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.seek) + ", " + std::to_string(c.most));
    std::vector<std::uint8_t> buf(4 * 8, '-');
    std::uint32_t read = 99;
    ASSERT_EQ(dos::SeekRecord(f, c.seek), 0);
    EXPECT_EQ(dos::ReadRecords(f, buf.data(), c.most, read), 0);
    EXPECT_EQ(read, c.read);
    EXPECT_EQ(std::string(buf.begin(), buf.begin() + 4 * read), c.bytes);
  }
  // The position moved on past the run.
  std::array<std::uint8_t, 4> one{};
  std::uint32_t read = 0;
  ASSERT_EQ(dos::SeekRecord(f, 0), 0);
  ASSERT_EQ(dos::ReadRecords(f, nullptr, 0, read), 0);
  std::vector<std::uint8_t> two(8);
  ASSERT_EQ(dos::ReadRecords(f, two.data(), 2, read), 0);
  ASSERT_EQ(dos::ReadRecord(f, one.data()), 0);
  EXPECT_EQ(std::string(one.begin(), one.end()), "cccc");
  ASSERT_EQ(dos::CloseRecordFile(f), 0);
  EXPECT_EQ(dos::ReadRecords(f, two.data(), 2, read), dos::kFileNotOpen);
  EXPECT_EQ(read, 0u);
}

TEST_F(DosFiles, OpeningFailsWithTheDosNumberAndNeverCreatesTheFile) {
  dir_.WriteFile("ro.dat", "1234");
  dir_.MakeReadOnly("ro.dat");
  dir_.MakeDir("folder.dat");
  struct Case {
    const char* name;
    std::uint8_t mode;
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
  EXPECT_EQ(dir_.List(), (std::vector<std::string>{"folder.dat", "ro.dat"}));
}

TEST_F(DosFiles, AFileHeldByAnotherProcessIsTriedFor300MsThenDenied) {
  dir_.WriteFile("held.dat", Block('h', 8));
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
  std::optional<testsupport::LockHolder> holder(std::in_place, dir_.HostPath("held.dat"));
  ASSERT_TRUE(holder->Holding());
  const auto before = headless::NowMs();
  headless::OnPresent([&] {
    if (holder && headless::NowMs() - before >= 150) holder.reset();
  });
  dos::SetOpenMode(dos::kExclusiveMode);
  dos::RecordFile f;
  EXPECT_EQ(dos::OpenRecordFile(f, "HELD.DAT", 4), 0);
  headless::OnPresent(nullptr);
  const auto waited = headless::NowMs() - before;
  EXPECT_GE(waited, 150u);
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

TEST_F(DosFiles, TheFaultSeamRefusesTheChosenWriteAndLeavesTheFileAsItWas) {
  dir_.WriteFile("data.dat", Block('a', 8));
  dos::SetOpenMode(dos::kExclusiveMode);
  dos::RecordFile f;
  ASSERT_EQ(dos::OpenRecordFile(f, "DATA.DAT", 4), 0);
  const std::array<std::uint8_t, 4> xs{'x', 'x', 'x', 'x'};
  dos::FailNext(dos::Call::Write, dos::kWriteError, 1);
  EXPECT_EQ(dos::WriteRecord(f, xs.data()), 0);
  EXPECT_EQ(dos::WriteRecord(f, xs.data()), dos::kWriteError);
  ASSERT_EQ(dos::CloseRecordFile(f), 0);
  EXPECT_EQ(dir_.ReadFile("data.dat"), "xxxx" + Block('a', 4));
}

TEST_F(DosFiles, WritingAFileOpenedForReadingIsDenied) {
  dir_.WriteFile("data.dat", Block('a', 4));
  dos::SetOpenMode(dos::kReadAccess);
  dos::RecordFile f;
  ASSERT_EQ(dos::OpenRecordFile(f, "DATA.DAT", 4), 0);
  const std::array<std::uint8_t, 4> xs{'x', 'x', 'x', 'x'};
  EXPECT_EQ(dos::WriteRecord(f, xs.data()), dos::kAccessDenied);
  ASSERT_EQ(dos::CloseRecordFile(f), 0);
  EXPECT_EQ(dir_.ReadFile("data.dat"), Block('a', 4));
}

std::vector<std::string> ReadAllLines(const std::string& name, std::size_t capacity) {
  dos::TextFile f;
  EXPECT_EQ(dos::OpenTextForReading(f, name), 0);
  std::vector<std::string> lines;
  while (!dos::TextAtEnd(f)) {
    std::string line;
    EXPECT_EQ(dos::ReadTextLine(f, line, capacity), 0);
    lines.push_back(line);
  }
  EXPECT_EQ(dos::CloseTextFile(f), 0);
  return lines;
}

TEST_F(DosFiles, TextLinesEndAtCrLfLfOrCrAndCtrlZEndsTheFile) {
  struct Case {
    std::string content;
    std::size_t capacity;
    std::vector<std::string> lines;
  } cases[] = {
      {"one\r\ntwo\r\n", 255, {"one", "two"}},
      {"one\ntwo", 255, {"one", "two"}},
      {"one\rtwo\r\rfour", 255, {"one", "two", "", "four"}},
      {"one\r\n\x1a" "after the end\r\n", 255, {"one"}},
      {"abc\x1a", 255, {"abc"}},
      {"longer than ten\r\nshort\r\n", 10, {"longer tha", "short"}},
      {"", 255, {}},
      {"\r\n", 255, {""}},
      // Lines past the 4,096 bytes the reader takes at a time: a CR LF split
      // between two reads, a cut line, a line longer than two reads.
      {std::string(4095, 'a') + "\r\nb", 5000, {std::string(4095, 'a'), "b"}},
      {std::string(5000, 'a') + "\r\nb", 255, {std::string(255, 'a'), "b"}},
      {std::string(9000, 'x') + "\n\x1a", 10000, {std::string(9000, 'x')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.content));
    dir_.WriteFile("lines.txt", c.content);
    EXPECT_EQ(ReadAllLines("LINES.TXT", c.capacity), c.lines);
  }
}

TEST_F(DosFiles, AReadAtTheEndGivesAnEmptyLine) {
  dir_.WriteFile("one.txt", "only");
  dos::TextFile f;
  ASSERT_EQ(dos::OpenTextForReading(f, "ONE.TXT"), 0);
  std::string line;
  ASSERT_EQ(dos::ReadTextLine(f, line), 0);
  EXPECT_EQ(line, "only");
  EXPECT_TRUE(dos::TextAtEnd(f));
  line = "stale";
  EXPECT_EQ(dos::ReadTextLine(f, line), 0);
  EXPECT_EQ(line, "");
  EXPECT_EQ(dos::CloseTextFile(f), 0);
}

TEST_F(DosFiles, WrittenLinesEndCrLfAndAppendingGoesOverAFinalCtrlZ) {
  dos::TextFile f;
  ASSERT_EQ(dos::CreateTextFile(f, "out.txt"), 0);
  ASSERT_EQ(dos::WriteTextLine(f, "first"), 0);
  ASSERT_EQ(dos::CloseTextFile(f), 0);
  EXPECT_EQ(dir_.ReadFile("out.txt"), "first\r\n");

  dir_.WriteFile("old.txt", "kept\r\n\x1a");
  ASSERT_EQ(dos::OpenTextForAppending(f, "OLD.TXT"), 0);
  ASSERT_EQ(dos::WriteTextLine(f, "added"), 0);
  ASSERT_EQ(dos::CloseTextFile(f), 0);
  EXPECT_EQ(dir_.ReadFile("old.txt"), "kept\r\nadded\r\n");

  ASSERT_EQ(dos::CreateTextFile(f, "OLD.TXT"), 0);  // emptied, same entry
  ASSERT_EQ(dos::CloseTextFile(f), 0);
  EXPECT_EQ(dir_.ReadFile("old.txt"), "");
  EXPECT_EQ(dos::OpenTextForAppending(f, "NEW.TXT"), dos::kFileNotFound);
  EXPECT_FALSE(dir_.Exists("NEW.TXT"));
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
  EXPECT_EQ(dir_.ReadFile("ro.txt"), "r");
  std::string line;
  EXPECT_EQ(dos::ReadTextLine(f, line), dos::kFileNotOpen);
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
    ASSERT_EQ(dos::OpenRecordFile(f, "short.dat", c.write ? 4 : 86), 0);
    dos::SeekRecord(f, c.record);
    std::array<std::uint8_t, 86> record{};
    if (c.refused) dos::FailNext(dos::Call::Write, dos::kWriteError, 0);
    if (c.write)
      dos::OverwriteRecord(f, record.data());
    else
      dos::ReadRecord(f, record.data());
    EXPECT_THROW(dos::CheckLastFileOperation(), platform::ProgramEnded);
    const std::string& report = platform::LastRunTimeErrorReport();
    EXPECT_EQ(report, c.first + "\nRecord " + std::to_string(c.record + 1) + " of " + dir_.HostPath("short.dat") +
                          c.second + "\n");
  }
}

}  // namespace

namespace {

// A run of records in one write: over records wholly in the file only,
// and whole records or none of a record, whatever stops it.
TEST_F(DosFiles, ARunOfRecordsIsWrittenOverWholeRecordsOnlyAndWholeOrNotAtAll) {
  const std::string before = Block('a', 4) + Block('b', 4) + Block('c', 4) + Block('d', 4) + Block('e', 4) + "zz";
  const std::string xs = Block('x', 20);
  struct Case {
    const char* what;
    std::uint32_t from, count;
    bool refused;  // by the fault seam, which stops the write inside a record
    int result;
    std::uint32_t written;
    std::string after;
    std::string detail;  // of the failure, after the host path
  } cases[] = {
      {"three records", 1, 3, false, 0, 3, Block('a', 4) + Block('x', 12) + Block('e', 4) + "zz", ""},
      {"up to the last whole record", 3, 2, false, 0, 2, Block('a', 4) + Block('b', 4) + Block('c', 4) + Block('x', 8) + "zz", ""},
      {"into the bytes after the last whole record", 4, 2, false, dos::kReadError, 0, before,
       "Record 6 of % is not wholly in the file, which is not extended; nothing was written."},
      {"from past the end", 7, 1, false, dos::kReadError, 0, before,
       "Record 8 of % is not wholly in the file, which is not extended; nothing was written."},
      {"cut short in its third record", 0, 5, true, dos::kWriteError, 2, Block('x', 8) + before.substr(8),
       "Record 3 of % could not be written: refused by the disk; nothing of it was written."},
      {"cut short in its only record", 2, 1, true, dos::kWriteError, 0, before,
       "Record 3 of % could not be written: refused by the disk; nothing of it was written."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dos::InitDosServices();
    dir_.WriteFile("run.dat", before);
    dos::SetOpenMode(dos::kExclusiveMode);
    dos::RecordFile f;
    ASSERT_EQ(dos::OpenRecordFile(f, "RUN.DAT", 4), 0);
    ASSERT_EQ(dos::SeekRecord(f, c.from), 0);
    if (c.refused) dos::FailNext(dos::Call::Write, dos::kWriteError);
    std::uint32_t written = 99;
    EXPECT_EQ(dos::OverwriteRecords(f, reinterpret_cast<const std::uint8_t*>(xs.data()), c.count, written), c.result);
    EXPECT_EQ(written, c.written);
    if (c.result == 0) {
      // On past the run: the next record is read, or the end is met.
      std::array<std::uint8_t, 4> next{};
      const bool atEnd = c.from + c.count == 5;
      EXPECT_EQ(dos::ReadRecord(f, next.data()), atEnd ? dos::kReadError : 0);
      if (!atEnd) {
        EXPECT_EQ(std::string(next.begin(), next.end()), before.substr(4 * (c.from + c.count), 4));
      }
    } else {
      EXPECT_THROW(dos::CheckLastFileOperation(), platform::ProgramEnded);
      std::string detail = c.detail;
      detail.replace(detail.find('%'), 1, dir_.HostPath("run.dat"));
      const std::string& report = platform::LastRunTimeErrorReport();
      EXPECT_EQ(report.substr(report.find('\n') + 1), detail + "\n");
    }
    dos::CloseRecordFile(f);
    EXPECT_EQ(dir_.ReadFile("run.dat"), c.after);
  }
}

TEST_F(DosFiles, OverwritingNeverExtendsTheFileWhereAPlainWriteWould) {
  dir_.WriteFile("data.dat", Block('a', 4) + "bb");
  dos::SetOpenMode(dos::kExclusiveMode);
  dos::RecordFile f;
  ASSERT_EQ(dos::OpenRecordFile(f, "DATA.DAT", 4), 0);
  const std::array<std::uint8_t, 4> xs{'x', 'x', 'x', 'x'};
  ASSERT_EQ(dos::SeekRecord(f, 1), 0);
  EXPECT_EQ(dos::OverwriteRecord(f, xs.data()), dos::kReadError);
  EXPECT_EQ(dir_.ReadFile("data.dat"), Block('a', 4) + "bb");
  ASSERT_EQ(dos::SeekRecord(f, 0), 0);
  EXPECT_EQ(dos::OverwriteRecord(f, xs.data()), 0);
  EXPECT_EQ(dos::WriteRecord(f, xs.data()), 0);  // over the partial record and beyond
  ASSERT_EQ(dos::CloseRecordFile(f), 0);
  EXPECT_EQ(dir_.ReadFile("data.dat"), "xxxxxxxx");
}

}  // namespace


// The record and text files as every host has them: records whole at
// their place, runs of records read and written whole, text lines and
// their ends. Built into the native tests and the ones that run under wine.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/headless.h"
#include "platform/pc.h"
#include "tests/platform/dos_scratch_dir.h"

namespace {

namespace dos = platform::dos;

class FileCore : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Start();
    dos::InitDosServices();
  }
  void TearDown() override { dos::InitDosServices(); }
  dostest::ScratchDir dir_;
};

std::string Block(char fill, std::size_t size) { return std::string(size, fill); }

// A run comes in one read: as many whole records as asked for and there
// are, none at or past the end, a bare remainder of a record never.
TEST_F(FileCore, ARunOfRecordsIsReadWholeUpToTheFilesEnd) {
  dir_.Write("run.dat", Block('a', 4) + Block('b', 4) + Block('c', 4) + Block('d', 4) + Block('e', 4) + "zz");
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

// Two writes in a row; a refused one changes no byte of its record.
TEST_F(FileCore, ARefusedRecordWriteLeavesTheFileAsItWas) {
  struct Case {
    const char* what;
    std::uint8_t mode;
    bool seam;  // refuses the second write
    int first, second;
    std::string after;
  } cases[] = {
      {"the fault seam's chosen write", dos::kExclusiveMode, true, 0, dos::kWriteError, "xxxx" + Block('a', 4)},
      {"a file opened for reading", dos::kReadAccess, false, dos::kAccessDenied, dos::kAccessDenied, Block('a', 8)},
  };
  const std::array<std::uint8_t, 4> xs{'x', 'x', 'x', 'x'};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir_.Write("data.dat", Block('a', 8));
    dos::SetOpenMode(c.mode);
    dos::RecordFile f;
    ASSERT_EQ(dos::OpenRecordFile(f, "DATA.DAT", 4), 0);
    if (c.seam) dos::FailNext(dos::Call::Write, dos::kWriteError, 1);
    EXPECT_EQ(dos::WriteRecord(f, xs.data()), c.first);
    EXPECT_EQ(dos::WriteRecord(f, xs.data()), c.second);
    ASSERT_EQ(dos::CloseRecordFile(f), 0);
    EXPECT_EQ(dir_.Read("data.dat"), c.after);
  }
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

TEST_F(FileCore, TextLinesEndAtCrLfLfOrCrAndCtrlZEndsTheFile) {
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
      {"one\r\ntwo\nthree\rfour-is-long\x1a" "hidden\r\n", 4, {"one", "two", "thre", "four"}},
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
    dir_.Write("lines.txt", c.content);
    EXPECT_EQ(ReadAllLines("LINES.TXT", c.capacity), c.lines);
  }
}

TEST_F(FileCore, AReadAtTheEndGivesAnEmptyLine) {
  dir_.Write("one.txt", "only");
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

TEST_F(FileCore, WrittenLinesEndCrLfAndAppendingGoesOverAFinalCtrlZ) {
  dos::TextFile f;
  ASSERT_EQ(dos::CreateTextFile(f, "out.txt"), 0);
  ASSERT_EQ(dos::WriteTextLine(f, "first"), 0);
  ASSERT_EQ(dos::CloseTextFile(f), 0);
  EXPECT_EQ(dir_.Read("out.txt"), "first\r\n");

  dir_.Write("old.txt", "kept\r\n\x1a");
  ASSERT_EQ(dos::OpenTextForAppending(f, "OLD.TXT"), 0);
  ASSERT_EQ(dos::WriteTextLine(f, "added"), 0);
  ASSERT_EQ(dos::CloseTextFile(f), 0);
  EXPECT_EQ(dir_.Read("old.txt"), "kept\r\nadded\r\n");

  ASSERT_EQ(dos::CreateTextFile(f, "OLD.TXT"), 0);  // emptied, same entry
  ASSERT_EQ(dos::CloseTextFile(f), 0);
  EXPECT_EQ(dir_.Read("old.txt"), "");
  EXPECT_EQ(dos::OpenTextForAppending(f, "NEW.TXT"), dos::kFileNotFound);
  EXPECT_FALSE(dir_.Exists("NEW.TXT"));
}

// A run of records in one write: over records wholly in the file only,
// and whole records or none of a record, whatever stops it.
TEST_F(FileCore, ARunOfRecordsIsWrittenOverWholeRecordsOnlyAndWholeOrNotAtAll) {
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
    dir_.Write("run.dat", before);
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
      // Around the host path, which each host spells its own way.
      const std::string detail = c.detail;
      const std::string before = detail.substr(0, detail.find('%'));
      const std::string after = detail.substr(detail.find('%') + 1) + "\n";
      const std::string& report = platform::LastRunTimeErrorReport();
      const std::string told = report.substr(report.find('\n') + 1);
      EXPECT_EQ(told.substr(0, before.size()), before) << told;
      EXPECT_TRUE(told.size() >= after.size() && told.substr(told.size() - after.size()) == after) << told;
    }
    dos::CloseRecordFile(f);
    EXPECT_EQ(dir_.Read("run.dat"), c.after);
  }
}

TEST_F(FileCore, OverwritingNeverExtendsTheFileWhereAPlainWriteWould) {
  dir_.Write("data.dat", Block('a', 4) + "bb");
  dos::SetOpenMode(dos::kExclusiveMode);
  dos::RecordFile f;
  ASSERT_EQ(dos::OpenRecordFile(f, "DATA.DAT", 4), 0);
  const std::array<std::uint8_t, 4> xs{'x', 'x', 'x', 'x'};
  ASSERT_EQ(dos::SeekRecord(f, 1), 0);
  EXPECT_EQ(dos::OverwriteRecord(f, xs.data()), dos::kReadError);
  // Asked of the open file: a Windows deny-all open keeps others out.
  std::uint32_t records = 0;
  ASSERT_EQ(dos::RecordFileSize(f, records), 0);
  EXPECT_EQ(records, 1u);
  ASSERT_EQ(dos::SeekRecord(f, 0), 0);
  EXPECT_EQ(dos::OverwriteRecord(f, xs.data()), 0);
  EXPECT_EQ(dos::WriteRecord(f, xs.data()), 0);  // over the partial record and beyond
  ASSERT_EQ(dos::CloseRecordFile(f), 0);
  EXPECT_EQ(dir_.Read("data.dat"), "xxxxxxxx");
}

TEST_F(FileCore, WhereNoRoomCanBeSetAsideTheRecordIsStillWrittenWholeAtItsPlace) {
  dir_.Write("DATA.DAT", Block('a', 4) + Block('b', 4) + Block('c', 4));
  dos::SkipSpaceReservation();
  dos::SetOpenMode(dos::kExclusiveMode);
  dos::RecordFile f;
  ASSERT_EQ(dos::OpenRecordFile(f, "DATA.DAT", 4), 0);
  const std::array<std::uint8_t, 4> xs{'x', 'x', 'x', 'x'};
  ASSERT_EQ(dos::SeekRecord(f, 1), 0);
  EXPECT_EQ(dos::OverwriteRecord(f, xs.data()), 0);
  ASSERT_EQ(dos::CloseRecordFile(f), 0);
  EXPECT_EQ(dir_.Read("DATA.DAT"), Block('a', 4) + "xxxx" + Block('c', 4));
}

}  // namespace

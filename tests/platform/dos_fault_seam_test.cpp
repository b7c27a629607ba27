// Every call the file services make to the host can be failed by the seam:
// each failure is told as the host's own would be, changes no byte, and
// leaves no file open behind it. Built into the native tests and the ones
// that run under wine: the decisions are the same on both hosts.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/dos.h"
#include "platform/headless.h"
#include "platform/pc.h"
#include "tests/platform/dos_scratch_dir.h"

namespace {

namespace dos = platform::dos;

constexpr std::uint16_t kRecord = 10;  // a line of 8 and its CR LF

// The report's second line for the last failure, or "" when there was none.
std::string Detail() {
  try {
    dos::CheckLastFileOperation();
  } catch (const platform::ProgramEnded&) {
    const std::string& report = platform::LastRunTimeErrorReport();
    return report.substr(report.find('\n') + 1);
  }
  return "";
}

class FaultSeam : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Start();
    dos::InitDosServices();
    dos::TextFile text;
    ASSERT_EQ(dos::CreateTextFile(text, "OMBPLAY.DAT"), 0);
    for (const char* line : {"aaaaaaaa", "bbbbbbbb", "cccccccc"}) ASSERT_EQ(dos::WriteTextLine(text, line), 0);
    ASSERT_EQ(dos::CloseTextFile(text), 0);
    stored_ = Contents();
  }
  void TearDown() override { dos::InitDosServices(); }

  // The file as the services read it, line by line.
  static std::string Contents() {
    dos::TextFile text;
    std::string all, line;
    if (dos::OpenTextForReading(text, "OMBPLAY.DAT") != 0) return "(unreadable)";
    while (!dos::TextAtEnd(text) && dos::ReadTextLine(text, line) == 0) all += line + "|";
    dos::CloseTextFile(text);
    return all;
  }

  static int OpenRecords(dos::RecordFile& file) {
    dos::SetOpenMode(dos::kExclusiveMode);
    return dos::OpenRecordFile(file, "OMBPLAY.DAT", kRecord);
  }

  dostest::ScratchDir dir_;
  std::string stored_;
};

TEST_F(FaultSeam, EachCallFailsAsTheHostWouldAndChangesNothing) {
  const std::string fresh(kRecord, 'X');
  const auto* freshBytes = reinterpret_cast<const std::uint8_t*>(fresh.data());
  std::uint8_t record[kRecord];
  // Each operation runs on a record file opened exclusively beforehand,
  // except those that open it themselves.
  struct Case {
    const char* what;
    dos::Call call;
    int error;   // the call's
    int result;  // the operation's
    bool opensItself;
    std::function<int(dos::RecordFile&)> operation;
    const char* told;
  } cases[] = {
      {"an open refused for want of permission", dos::Call::Open, dos::kAccessDenied, dos::kAccessDenied, true,
       [](dos::RecordFile& f) { return OpenRecords(f); }, "could not be opened: the system refused it."},
      {"an open refused otherwise", dos::Call::Open, dos::kTooManyOpenFiles, dos::kTooManyOpenFiles, true,
       [](dos::RecordFile& f) { return OpenRecords(f); }, "could not be opened: the system refused it."},
      {"a text file's open", dos::Call::Open, dos::kAccessDenied, dos::kAccessDenied, true,
       [](dos::RecordFile&) {
         dos::TextFile text;
         return dos::OpenTextForAppending(text, "OMBPLAY.DAT");
       },
       "could not be opened: the system refused it."},
      {"the deny-all lock", dos::Call::Lock, dos::kAccessDenied, dos::kAccessDenied, true,
       [](dos::RecordFile& f) { return OpenRecords(f); }, "could not be locked: the system refused it."},
      {"a record's read", dos::Call::Read, dos::kReadError, dos::kReadError, false,
       [&](dos::RecordFile& f) { return dos::ReadRecord(f, record); },
       "Record 1 of", },
      {"a read into another program's locked range", dos::Call::Read, dos::kAccessDenied, dos::kAccessDenied, false,
       [&](dos::RecordFile& f) {
         std::uint32_t read = 0;
         return dos::ReadRecords(f, record, 1, read);
       },
       "Another program has locked part of"},
      {"a measure of the size", dos::Call::Size, dos::kReadError, dos::kReadError, false,
       [](dos::RecordFile& f) {
         std::uint32_t records = 0;
         return dos::RecordFileSize(f, records);
       },
       "could not be measured: the system refused it."},
      {"the measure before an overwrite", dos::Call::Size, dos::kWriteError, dos::kWriteError, false,
       [&](dos::RecordFile& f) { return dos::OverwriteRecord(f, freshBytes); },
       "could not be written, the file not measured: the system refused it."},
      {"the read before a run of overwrites", dos::Call::Read, dos::kReadError, dos::kWriteError, false,
       [&](dos::RecordFile& f) {
         const std::string two = fresh + fresh;
         std::uint32_t written = 0;
         return dos::OverwriteRecords(f, reinterpret_cast<const std::uint8_t*>(two.data()), 2, written);
       },
       "its bytes not read first: the system refused it."},
      {"a record's write", dos::Call::Write, dos::kWriteError, dos::kWriteError, false,
       [&](dos::RecordFile& f) { return dos::OverwriteRecord(f, freshBytes); }, "was refused by the disk."},
      {"a close", dos::Call::Close, dos::kWriteError, dos::kWriteError, false,
       [](dos::RecordFile& f) { return dos::CloseRecordFile(f); }, "could not be closed: the system refused it."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dos::RecordFile file;
    if (!c.opensItself) {
      ASSERT_EQ(OpenRecords(file), 0);
    }
    dos::FailNext(c.call, c.error);
    EXPECT_EQ(c.operation(file), c.result);
    EXPECT_EQ(dos::LastFileResult(), c.result);
    EXPECT_NE(Detail().find(c.told), std::string::npos) << Detail();
    // The report closed every file, the refused one included: another
    // program can take it, it opens exclusively again, as it was, and the
    // seam has let go.
    EXPECT_TRUE(dir_.AnotherProcessCanHold("OMBPLAY.DAT"));
    dos::RecordFile again;
    ASSERT_EQ(OpenRecords(again), 0);
    EXPECT_EQ(dos::CloseRecordFile(again), 0);
    EXPECT_EQ(Contents(), stored_);
  }
}

TEST_F(FaultSeam, TheFailureComesAfterAsManySuccessfulCallsAsAskedAndOnlyOnce) {
  dos::RecordFile file;
  ASSERT_EQ(OpenRecords(file), 0);
  std::uint8_t record[kRecord];
  dos::FailNext(dos::Call::Read, dos::kReadError, 1);
  EXPECT_EQ(dos::ReadRecord(file, record), 0);
  EXPECT_EQ(dos::ReadRecord(file, record), dos::kReadError);
  // Named by the record it failed at, which the position still is.
  EXPECT_NE(Detail().find("Record 2 of"), std::string::npos);
  ASSERT_EQ(OpenRecords(file), 0);
  ASSERT_EQ(dos::SeekRecord(file, 1), 0);
  EXPECT_EQ(dos::ReadRecord(file, record), 0);
  EXPECT_EQ(std::string(record, record + 8), "bbbbbbbb");
  EXPECT_EQ(dos::CloseRecordFile(file), 0);
}

TEST_F(FaultSeam, ARefusedCloseStillClosesTheFileAndGivesItsLockBack) {
  dos::RecordFile file;
  ASSERT_EQ(OpenRecords(file), 0);
  dos::FailNext(dos::Call::Close, dos::kWriteError);
  EXPECT_EQ(dos::CloseRecordFile(file), dos::kWriteError);
  EXPECT_EQ(file.handle, -1);
  // Not closed a second time: the handle is gone.
  EXPECT_EQ(dos::CloseRecordFile(file), dos::kFileNotOpen);
  EXPECT_TRUE(dir_.AnotherProcessCanHold("OMBPLAY.DAT"));
  dos::RecordFile again;
  EXPECT_EQ(OpenRecords(again), 0);
  EXPECT_EQ(dos::CloseRecordFile(again), 0);
}

TEST_F(FaultSeam, ARefusedTextReadEndsTheLinesWithTheFailure) {
  dos::TextFile text;
  ASSERT_EQ(dos::OpenTextForReading(text, "OMBPLAY.DAT"), 0);
  dos::FailNext(dos::Call::Read, dos::kReadError);
  std::string line = "left over";
  EXPECT_EQ(dos::ReadTextLine(text, line), dos::kReadError);
  EXPECT_EQ(line, "");
  EXPECT_NE(Detail().find("could not be read: the system refused it."), std::string::npos);
}

}  // namespace

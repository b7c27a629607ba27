// The DOS file services on Windows files, in a real scratch directory.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "platform/dos.h"
#include "platform/dos/log_file.h"
#include "platform/headless.h"
#include "platform/pc.h"
#include "platform/win32/windows_api.h"
#include "tests/windows/hold.h"

namespace dos = platform::dos;

namespace {


class WinFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Start();
    dos::InitDosServices();
  }
  void TearDown() override { dos::InitDosServices(); }

  // The open takes no mode of its own: the mode is shared state of the services and has to be set
  // first. It stays set after the call. The result is the DOS error number, 0 when the file is
  // open with 86-byte records.
  int Open(dos::RecordFile& file, const std::string& name, std::uint8_t mode = dos::kExclusiveMode) {
    dos::SetOpenMode(mode);
    return dos::OpenRecordFile(file, name, 86);
  }

  wintest::TempDir dir;
};

// Bytes a text mode would turn or stop at: CR LF, a lone LF and Ctrl+Z.
std::string Record(char fill) {
  // As long as the record size that Open passes. The four special bytes replace fill bytes, so the
  // length stays 86 and any translation would shift or shorten the record.
  std::string r(86, fill);
  r[10] = '\r';
  r[11] = '\n';
  r[20] = '\n';
  r[30] = 0x1A;
  return r;
}

TEST_F(WinFiles, RecordsMoveWholeAndInBinaryAtTheirPlace) {
  // Shorter than a record: the file has 3 * 86 + 40 = 298 bytes, which count as 3 records with 40
  // bytes over.
  const std::string tail(40, 'T');
  dir.Write("OMBPLAY.DAT", Record('a') + Record('b') + Record('c') + tail);
  dos::RecordFile file;
  ASSERT_EQ(Open(file, "ombplay.dat"), 0);
  std::uint32_t records = 0;
  ASSERT_EQ(dos::RecordFileSize(file, records), 0);
  EXPECT_EQ(records, 3u);

  std::array<std::uint8_t, 86> bytes{};
  // Records count from 0, so record 1 starts at byte 86, the first byte of the 'b' record.
  ASSERT_EQ(dos::SeekRecord(file, 1), 0);
  ASSERT_EQ(dos::ReadRecord(file, bytes.data()), 0);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), Record('b'));

  const std::string z = Record('z');
  // Overwriting record 2 fills bytes 172 to 257 and leaves the position at record 3, so the read
  // that follows starts at byte 258, where only the 40 tail bytes are left.
  ASSERT_EQ(dos::SeekRecord(file, 2), 0);
  ASSERT_EQ(dos::OverwriteRecord(file, reinterpret_cast<const std::uint8_t*>(z.data())), 0);
  // The last whole record is the end: the tail is no record.
  EXPECT_EQ(dos::ReadRecord(file, bytes.data()), dos::kReadError);
  // A plain write goes where it is sent; an overwrite never extends.
  ASSERT_EQ(dos::SeekRecord(file, 3), 0);
  // The seek to record 3 succeeds by itself; the refusal comes from the overwrite. Had it gone
  // through, the file would have grown from 298 to 344 bytes.
  EXPECT_EQ(dos::OverwriteRecord(file, reinterpret_cast<const std::uint8_t*>(z.data())), dos::kReadError);
  ASSERT_EQ(dos::CloseRecordFile(file), 0);
  // The whole file is compared after the close: only the 'c' record has changed, and the 40 tail
  // bytes are still there.
  EXPECT_EQ(dir.Read("OMBPLAY.DAT"), Record('a') + Record('b') + z + tail);
}

TEST_F(WinFiles, OpeningFailsWithTheDosNumberAndNeverCreatesTheFile) {
  dir.Write("RO.DAT", std::string(86, 'r'));
  SetFileAttributesA((dir.Path() + "RO.DAT").c_str(), FILE_ATTRIBUTE_READONLY);
  CreateDirectoryA((dir.Path() + "ADIR").c_str(), nullptr);
  // A drive letter that no drive has.
  std::string noDrive;
  // Bit 0 stands for A:, bit 1 for B: and so on. With only C: and D: present the mask is 0x0C, bit
  // 24 is clear and Y: is taken on the first pass. The search runs down to E: and stops at the
  // first free letter.
  DWORD drives = GetLogicalDrives();
  for (char d = 'Y'; d > 'D' && noDrive.empty(); --d) {
    if ((drives & (1u << (d - 'A'))) == 0) noDrive = std::string(1, d) + ":\\OMBPLAY.DAT";
  }
  ASSERT_FALSE(noDrive.empty());
  // The name with a zero byte is built with its length, 12, since a plain literal would end at
  // "OMB" and test another name. RO.DAT comes three times because the mode alone decides its
  // result: denied, opened, or 12.
  struct Case {
    std::string name;
    std::uint8_t mode;
    int expected;
  } cases[] = {
      {"MISSING.DAT", dos::kExclusiveMode, dos::kFileNotFound},
      {"NOWHERE\\OMBPLAY.DAT", dos::kExclusiveMode, dos::kPathNotFound},
      {noDrive, dos::kExclusiveMode, dos::kPathNotFound},
      {std::string("OMB\0PLAY.DAT", 12), dos::kExclusiveMode, dos::kPathNotFound},
      {"ADIR", dos::kExclusiveMode, dos::kAccessDenied},
      {"RO.DAT", dos::kExclusiveMode, dos::kAccessDenied},
      {"RO.DAT", dos::kSharedReadMode, 0},
      {"RO.DAT", 0x03, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dos::RecordFile file;
    EXPECT_EQ(Open(file, c.name, c.mode), c.expected);
    // The number returned and the one kept for a later check have to agree, for success as well as
    // for failure. It is read before the close, which is a file operation too.
    EXPECT_EQ(dos::LastFileResult(), c.expected);
    if (c.expected == 0) {
      EXPECT_EQ(dos::CloseRecordFile(file), 0);
    }
  }
  EXPECT_FALSE(dir.Exists("MISSING.DAT"));
}

TEST_F(WinFiles, DriveLettersAreRealUnlessTheEnvironmentMapsThem) {
  CreateDirectoryA((dir.Path() + "casino").c_str(), nullptr);
  dir.Write("casino\\ombplay.dat", std::string(86, 'x'));
  // The directory and file were made in lower case. The path asked for is in upper case and has to
  // come back exactly so: a real drive path is not changed to the stored spelling.
  const std::string real = dir.Path() + "CASINO\\OMBPLAY.DAT";
  ASSERT_EQ(real[1], ':');
  ASSERT_EQ(dos::HostPath(real), std::optional<std::string>(real));

  // The variable's last letter names the drive. Its value ends in a backslash, and the expected
  // path has just one there, so "Q:\" as a whole gives way to the directory. The old setting comes
  // back when the test ends.
  wintest::ScopedEnv drive("ROVADOD_DRIVE_Q", dir.Path());
  EXPECT_EQ(dos::HostPath("Q:\\CASINO\\OMBPLAY.DAT"), std::optional<std::string>(real));
  // The drive letter counts in either case and forward slashes become backslashes, but the letters
  // of the rest stay as they were given.
  EXPECT_EQ(dos::HostPath("q:/casino/ombplay.dat"), std::optional<std::string>(dir.Path() + "casino\\ombplay.dat"));
  dos::RecordFile file;
  EXPECT_EQ(Open(file, "Q:\\CASINO\\OMBPLAY.DAT"), 0);
  EXPECT_EQ(dos::CloseRecordFile(file), 0);
}

TEST_F(WinFiles, FindFirstGivesTheNameAsStoredAndMatchesTheDosWay) {
  dir.Write("OmbPlay.Dat", "x");
  dir.Write("ombplay.data", "y");
  CreateDirectoryA((dir.Path() + "SUB").c_str(), nullptr);
  dos::FoundEntry found;
  ASSERT_EQ(dos::FindFirst("OMBPLAY.DAT", dos::kAnyEntry, &found), 0);
  EXPECT_EQ(found.name, "OmbPlay.Dat");
  EXPECT_EQ(found.size, 1u);
  // *.DAT is three letters at most, as on DOS (Windows' own matching would
  // find ombplay.data too).
  ASSERT_EQ(dos::FindFirst("*.DA?", 0, &found), 0);
  EXPECT_EQ(found.name, "OmbPlay.Dat");
  // With attributes 0 a directory is not found, and a name without wildcards then gives
  // kFileNotFound. A pattern that matches nothing gives kNoMoreFiles, and a directory missing from
  // the path gives kPathNotFound.
  EXPECT_EQ(dos::FindFirst("SUB", 0), dos::kFileNotFound);
  EXPECT_EQ(dos::FindFirst("SUB", dos::kDirectory), 0);
  EXPECT_EQ(dos::FindFirst("*.XYZ", dos::kAnyEntry), dos::kNoMoreFiles);
  EXPECT_EQ(dos::FindFirst("NONE\\*.*", dos::kAnyEntry), dos::kPathNotFound);
}

TEST_F(WinFiles, DeleteReportsItsFailureAndLeavesTheEntry) {
  dir.Write("OMBPLAY.DAX", "x");
  dir.Write("KEEP.DAT", "x");
  SetFileAttributesA((dir.Path() + "KEEP.DAT").c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(dos::DeleteFile("ombplay.dax"), 0);
  EXPECT_FALSE(dir.Exists("OMBPLAY.DAX"));
  EXPECT_EQ(dos::DeleteFile("OMBPLAY.DAX"), dos::kFileNotFound);
  EXPECT_EQ(dos::DeleteFile("KEEP.DAT"), dos::kAccessDenied);
  EXPECT_TRUE(dir.Exists("KEEP.DAT"));
}

// Uses a log object of its own for each call, so nothing carries over between appends. A failed
// open returns its error and appends nothing; the caller can't tell from the number which of the
// two steps failed.
int AppendTo(const std::string& name, const std::string& text, dos::LogLinks links = dos::LogLinks::Refused) {
  dos::LogFile log;
  int err = log.Open(name, links);
  return err ? err : log.Append(text);
}

TEST_F(WinFiles, ALogIsMadeAtItsFirstAppendFoundInAnyCaseAndRefusedWhenNoPlainWritableFile) {
  {
    // The scope ends this log before the same file is opened again under its lower-case name.
    dos::LogFile log;
    ASSERT_EQ(log.Open("ROVADOD.LOG", dos::LogLinks::Refused), 0);
    EXPECT_FALSE(dir.Exists("ROVADOD.LOG"));
    ASSERT_EQ(log.Append("one\r\n"), 0);
  }
  EXPECT_EQ(AppendTo("rovadod.log", "two\r\n"), 0);
  EXPECT_EQ(dir.Read("ROVADOD.LOG"), "one\r\ntwo\r\n");
  EXPECT_EQ(AppendTo("NOWHERE\\ROVADOD.LOG", "x"), dos::kPathNotFound);
  CreateDirectoryA((dir.Path() + "ADIR").c_str(), nullptr);
  EXPECT_EQ(AppendTo("ADIR", "x"), dos::kAccessDenied);
  // Letting links be followed does not let a directory through.
  EXPECT_EQ(AppendTo("ADIR", "x", dos::LogLinks::Followed), dos::kAccessDenied);
  SetFileAttributesA((dir.Path() + "ROVADOD.LOG").c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(AppendTo("ROVADOD.LOG", "three\r\n"), dos::kAccessDenied);
  EXPECT_EQ(dir.Read("ROVADOD.LOG"), "one\r\ntwo\r\n");
}

TEST_F(WinFiles, ALogAppendIsWholeOrCutBackAndALineLeftCutShortIsEndedFirst) {
  dir.Write("ROVADOD.LOG", "one\r\nhalf a li");
  dos::LogFile log;
  ASSERT_EQ(log.Open("ROVADOD.LOG", dos::LogLinks::Refused), 0);
  // The failure is used up by one write, so the appends further down succeed on the same open log.
  dos::FailNext(dos::Call::Write, dos::kWriteError);  // half of it reaches the file, then the disk is full
  EXPECT_EQ(log.Append("two\r\nthree\r\n"), dos::kWriteError);
  EXPECT_NE(log.Reason().find("cut back"), std::string::npos) << log.Reason();
  EXPECT_EQ(dir.Read("ROVADOD.LOG"), "one\r\nhalf a li");
  ASSERT_EQ(log.Append("four\r\n"), 0);
  ASSERT_EQ(log.Append("five\r\n"), 0);
  // The line break before "four" was added by the append, since the file ended in "half a li".
  // "five" gets none, as the line before it was ended.
  EXPECT_EQ(dir.Read("ROVADOD.LOG"), "one\r\nhalf a li\r\nfour\r\nfive\r\n");
}

TEST_F(WinFiles, TheDefaultLogIsNeverWrittenThroughALinkANamedOneIs) {
  dir.Write("profile.txt", "kept\r\n");
  // Wine says a link was made and makes none: then there is nothing to try.
  const std::string link = dir.Path() + "ROVADOD.LOG";
  // The order of the checks matters: INVALID_FILE_ATTRIBUTES has all bits set, so the reparse bit
  // alone would take a missing entry for a link.
  if (!CreateSymbolicLinkA(link.c_str(), (dir.Path() + "profile.txt").c_str(),
                           SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) ||
      GetFileAttributesA(link.c_str()) == INVALID_FILE_ATTRIBUTES ||
      (GetFileAttributesA(link.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
    GTEST_SKIP() << "no symbolic link can be made here";
  EXPECT_EQ(AppendTo("ROVADOD.LOG", "new\r\n"), dos::kAccessDenied);
  EXPECT_EQ(dir.Read("profile.txt"), "kept\r\n");
  EXPECT_EQ(AppendTo("ROVADOD.LOG", "new\r\n", dos::LogLinks::Followed), 0);
  EXPECT_EQ(dir.Read("profile.txt"), "kept\r\nnew\r\n");
}

TEST_F(WinFiles, AReadOnlyFileGetsTheReadOnlyAdviceForEveryOpenThatWouldWriteIt) {
  dir.Write("RO.DAT", std::string(86, 'r'));
  SetFileAttributesA((dir.Path() + "RO.DAT").c_str(), FILE_ATTRIBUTE_READONLY);
  const std::string advice = "Try the viewer.";
  // The first entry captures the fixture because it goes through Open, which also sets the
  // exclusive mode; the other two need only the name.
  const std::function<int()> opens[] = {
      [this] {
        dos::RecordFile f;
        return Open(f, "RO.DAT");
      },
      [] {
        dos::TextFile f;
        return dos::OpenTextForAppending(f, "RO.DAT");
      },
      [] {
        dos::TextFile f;
        return dos::CreateTextFile(f, "RO.DAT");
      },
  };
  for (const auto& open : opens) {
    dos::SetReadOnlyAdvice(advice);
    EXPECT_EQ(open(), dos::kAccessDenied);
    try {
      // The check ends the program by throwing. It is caught here so that the loop can go on and
      // read the report.
      dos::CheckLastFileOperation();
    } catch (const platform::ProgramEnded&) {
    }
    const std::string& report = platform::LastRunTimeErrorReport();
    // Only the text after the first line break is compared. Without a line break, find gives npos,
    // npos + 1 is 0, and the whole report would be compared.
    EXPECT_EQ(report.substr(report.find('\n') + 1), dir.Path() + "RO.DAT is read-only. " + advice + "\n");
  }
  // Creating a text file would empty an existing one, so the contents show that the refused opens
  // changed nothing.
  EXPECT_EQ(dir.Read("RO.DAT"), std::string(86, 'r'));
}

TEST_F(WinFiles, TheCheckEndsTheProgramWithAReportNamingTheFullPath) {
  dos::RecordFile file;
  // The result is dropped on purpose: the check works from the result the services keep.
  Open(file, "GONE.DAT");
  try {
    dos::CheckLastFileOperation();
    FAIL() << "the check did not end the program";
  } catch (const platform::ProgramEnded& ended) {
    EXPECT_EQ(ended.code, dos::kFileNotFound);
  }
  EXPECT_EQ(platform::LastRunTimeErrorReport(),
            "Runtime error 2 at open GONE.DAT.\nThere is no file " + dir.Path() + "GONE.DAT.\n");
  // A failed open leaves the record file closed, so closing it is an error of its own.
  EXPECT_EQ(dos::CloseRecordFile(file), dos::kFileNotOpen);
}

}  // namespace

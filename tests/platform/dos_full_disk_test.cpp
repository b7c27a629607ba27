// A record write that a full disk could take only in part is refused before
// any byte: a database with a hole in it (a sparse file) on a small tmpfs
// filled to its last page, in a mount namespace of a child process, so that
// no mount is seen by or outlives anything else.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/dos.h"
#include "platform/headless.h"
#include "platform/pc.h"
#include "tests/support/child.h"
#include "tests/support/temp_dir.h"

namespace {

namespace dos = platform::dos;

constexpr std::uint16_t kRecord = 86;
constexpr std::size_t kPage = 4096;
constexpr std::size_t kRecords = 96;
// Record 47 (from 0) lies across the start of the hole at 4096: its first
// 54 bytes are on the disk, the rest in the hole.
constexpr std::uint32_t kAcrossTheHole = 47;

// The first page written, the rest a hole.
std::string StoredBytes() {
  std::string bytes(kRecords * kRecord, '\0');
  for (std::size_t i = 0; i < kPage; ++i) bytes[i] = static_cast<char>('a' + i % 26);
  return bytes;
}

std::string ReadAll(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Writes the sparse database, then fills the disk with another file until
// it takes no more. Empty, or what went wrong.
std::string PrepareDisk(bool fill) {
  const std::string bytes = StoredBytes();
  int fd = ::open("OMBPLAY.DAT", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || ::pwrite(fd, bytes.data(), kPage, 0) != static_cast<ssize_t>(kPage) ||
      ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0)
    return "the database could not be made";
  ::close(fd);
  if (!fill) return "";
  fd = ::open("FILLER", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const std::string page(kPage, 'f');
  while (::write(fd, page.data(), page.size()) > 0) {
  }
  const int err = errno;
  ::close(fd);
  return err == ENOSPC ? "" : "the filler stopped short of a full disk";
}

// Where two files part: "none", or the first byte that differs.
std::string Difference(const std::string& got, const std::string& wanted) {
  const std::size_t n = std::min(got.size(), wanted.size());
  for (std::size_t i = 0; i < n; ++i)
    if (got[i] != wanted[i]) return "byte " + std::to_string(i) + " (record " + std::to_string(i / kRecord) + ")";
  return got.size() == wanted.size() ? "none" : "the size, " + std::to_string(got.size()) + " bytes";
}

struct Outcome {
  std::string skipped;  // why the disk could not be made, when it could not
  int result = -1;
  std::string detail;  // the report's second line
  std::string file;    // the database afterwards
};

// The record write, in a child with the disk mounted over a directory of
// the test's own.
Outcome WriteOnDisk(const std::string& mountPoint, bool fill, bool withoutReservation, std::uint32_t record) {
  std::optional<std::string> sent = testsupport::RunInChild([&]() -> std::string {
    if (std::string why = testsupport::MountPrivateTmpfs(mountPoint, "64k"); !why.empty()) return "S" + why;
    if (::chdir(mountPoint.c_str()) != 0) return "Scannot enter the tmpfs";
    if (std::string why = PrepareDisk(fill); !why.empty()) return "F" + why;
    headless::Start();
    dos::InitDosServices();
    if (withoutReservation) dos::SkipSpaceReservation();
    dos::SetOpenMode(dos::kExclusiveMode);
    dos::RecordFile file;
    if (dos::OpenRecordFile(file, "OMBPLAY.DAT", kRecord) != 0) return "Fthe database did not open";
    const std::string fresh(kRecord, 'X');
    dos::SeekRecord(file, record);
    const int result = dos::OverwriteRecord(file, reinterpret_cast<const std::uint8_t*>(fresh.data()));
    std::string detail;
    try {
      dos::CheckLastFileOperation();  // closes the file too
    } catch (const platform::ProgramEnded&) {
      const std::string& report = platform::LastRunTimeErrorReport();
      detail = report.substr(report.find('\n') + 1);
    }
    dos::CloseRecordFile(file);
    return "R" + std::to_string(result) + "\n" + detail + ReadAll("OMBPLAY.DAT");
  });
  Outcome outcome;
  if (!sent || sent->empty()) {
    outcome.detail = "the child did not finish";
    return outcome;
  }
  if ((*sent)[0] == 'S') outcome.skipped = sent->substr(1);
  if ((*sent)[0] != 'R') {
    outcome.detail = sent->substr(1);
    return outcome;
  }
  std::istringstream in(sent->substr(1));
  in >> outcome.result;
  in.ignore(1);
  std::string line;
  if (outcome.result != 0) std::getline(in, outcome.detail);
  std::ostringstream rest;
  rest << in.rdbuf();
  outcome.file = rest.str();
  return outcome;
}

TEST(FullDisk, ARecordTheDiskCannotTakeWholeIsRefusedBeforeAnyByte) {
  testsupport::TempDir dir;
  dir.MakeDir("disk");
  const std::string mountPoint = dir.HostPath("disk");
  const std::string host = mountPoint + "/OMBPLAY.DAT";
  struct Case {
    const char* what;
    bool full;
    bool withoutReservation;  // the way taken where fallocate is not supported
    std::uint32_t record;
    bool written;
  } cases[] = {
      {"across the start of a hole", true, false, kAcrossTheHole, false},
      {"across the start of a hole, no fallocate", true, true, kAcrossTheHole, false},
      {"wholly in the hole", true, false, 60, false},
      {"wholly in the hole, no fallocate", true, true, 60, false},
      {"wholly on the disk: no room is needed", true, false, 2, true},
      {"wholly on the disk, no fallocate", true, true, 2, true},
      {"across the hole with room to spare", false, false, kAcrossTheHole, true},
      {"across the hole with room to spare, no fallocate", false, true, kAcrossTheHole, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome outcome = WriteOnDisk(mountPoint, c.full, c.withoutReservation, c.record);
    if (!outcome.skipped.empty()) GTEST_SKIP() << "no tmpfs could be mounted: " << outcome.skipped;
    std::string expected = StoredBytes();
    if (c.written) {
      expected.replace(std::size_t{c.record} * kRecord, kRecord, std::string(kRecord, 'X'));
      EXPECT_EQ(outcome.result, 0) << outcome.detail;
    } else {
      EXPECT_EQ(outcome.result, dos::kWriteError) << outcome.detail;
      EXPECT_EQ(outcome.detail, "Record " + std::to_string(c.record + 1) + " of " + host +
                                    " could not be written: No space left on device; nothing was written.");
    }
    // Not one byte changed, or the record whole.
    EXPECT_EQ(Difference(outcome.file, expected), "none");
  }
  // The mount lived in the children's namespaces only.
  EXPECT_EQ(ReadAll("/proc/self/mountinfo").find(mountPoint), std::string::npos);
}

}  // namespace

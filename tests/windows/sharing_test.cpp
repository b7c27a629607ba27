// Share modes between two processes under Windows: the test program and a
// copy of it holding the file (--hold), and a native process's fcntl lock
// (set up by native_locks.sh).
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/dos.h"
#include "platform/headless.h"
#include "platform/win32/windows_api.h"
#include "tests/windows/hold.h"

namespace dos = platform::dos;

namespace {

class WinSharing : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Start();
    dos::InitDosServices();
    dir.Write("OMBPLAY.DAT", std::string(3 * 86, 'p'));
  }
  void TearDown() override { dos::InitDosServices(); }

  // The open's result and the time it waited (on the virtual clock).
  std::pair<int, std::uint64_t> TryOpen(std::uint8_t mode) {
    dos::SetOpenMode(mode);
    dos::RecordFile file;
    std::uint64_t before = headless::NowMs();
    int result = dos::OpenRecordFile(file, "OMBPLAY.DAT", 86);
    std::uint64_t waited = headless::NowMs() - before;
    if (result == 0) dos::CloseRecordFile(file);
    return {result, waited};
  }

  wintest::TempDir dir;
};

TEST_F(WinSharing, TheOtherProgramsOpenModeDecidesWhetherTheOpenIsDenied) {
  constexpr std::uint8_t R = dos::kReadAccess, W = dos::kWriteAccess, RW = dos::kReadWriteAccess;
  struct Case {
    const char* what;
    std::uint8_t held, opened;
    int expected;
  } cases[] = {
      {"deny-all against deny-all", RW | dos::kDenyAll, RW | dos::kDenyAll, dos::kAccessDenied},
      {"a writer keeps a reader out", RW | dos::kDenyAll, R | dos::kDenyAll, dos::kAccessDenied},
      {"a reader lets another reader in", R | dos::kDenyAll, R | dos::kDenyAll, 0},
      {"a reader keeps a writer out", R | dos::kDenyAll, RW | dos::kDenyAll, dos::kAccessDenied},
      {"a reader keeps out a writer that denies nothing", R | dos::kDenyAll, W | dos::kDenyNone, dos::kAccessDenied},
      {"a reader that denies writing lets a reader in", R | dos::kDenyWrite, R | dos::kDenyNone, 0},
      {"a reader that denies writing keeps a writer out", R | dos::kDenyWrite, RW | dos::kDenyNone, dos::kAccessDenied},
      {"deny-all is refused while anyone has the file", R | dos::kDenyNone, RW | dos::kDenyAll, dos::kAccessDenied},
      {"deny-read is refused while someone reads", RW | dos::kDenyNone, R | dos::kDenyRead, dos::kAccessDenied},
      {"a writer that denies reading keeps a reader out", W | dos::kDenyRead, R | dos::kDenyNone, dos::kAccessDenied},
      {"a writer that denies reading lets a writer in", W | dos::kDenyRead, W | dos::kDenyNone, 0},
      {"deny-none both ways", RW | dos::kDenyNone, RW | dos::kDenyNone, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    wintest::Holder holder("OMBPLAY.DAT", c.held);
    ASSERT_EQ(holder.Started(), "held");
    auto [result, waited] = TryOpen(c.opened);
    EXPECT_EQ(result, c.expected);
    // Denied after three more tries 100 ms apart; granted at once.
    EXPECT_EQ(waited, c.expected == 0 ? 0u : 300u);
    EXPECT_EQ(holder.Release(), 0);
  }
}

// The database's readers (the read-only editor, dump, backup) and its
// writer, each in a process of its own: two readers read at once, the
// writer waits for both to let go, and a reader waits for the writer.
TEST_F(WinSharing, TwoReadersShareTheFileAndKeepTheWriterOut) {
  constexpr std::uint8_t kReader = dos::kReadAccess | dos::kDenyAll;
  constexpr std::uint8_t kWriter = dos::kReadWriteAccess | dos::kDenyAll;
  {
    wintest::Holder first("OMBPLAY.DAT", kReader);
    ASSERT_EQ(first.Started(), "held");
    wintest::Holder second("OMBPLAY.DAT", kReader);
    EXPECT_EQ(second.Started(), "held");
    EXPECT_EQ(TryOpen(kReader).first, 0);
    {
      wintest::Holder writer("OMBPLAY.DAT", kWriter);
      EXPECT_EQ(writer.Started(), "denied 5");
    }
    EXPECT_EQ(TryOpen(kWriter).first, dos::kAccessDenied);
    EXPECT_EQ(first.Release(), 0);
    EXPECT_EQ(TryOpen(kWriter).first, dos::kAccessDenied);  // the second still reads
    EXPECT_EQ(second.Release(), 0);
  }
  wintest::Holder writer("OMBPLAY.DAT", kWriter);
  ASSERT_EQ(writer.Started(), "held");
  EXPECT_EQ(TryOpen(kReader).first, dos::kAccessDenied);
  {
    wintest::Holder reader("OMBPLAY.DAT", kReader);
    EXPECT_EQ(reader.Started(), "denied 5");
  }
  EXPECT_EQ(writer.Release(), 0);
  EXPECT_EQ(TryOpen(kReader).first, 0);
}

TEST_F(WinSharing, TheReportSaysAnotherProgramHoldsTheFile) {
  wintest::Holder holder("OMBPLAY.DAT", dos::kReadWriteAccess | dos::kDenyAll);
  ASSERT_EQ(holder.Started(), "held");
  EXPECT_EQ(TryOpen(dos::kReadWriteAccess | dos::kDenyAll).first, dos::kAccessDenied);
  try {
    dos::CheckLastFileOperation();
  } catch (const platform::ProgramEnded& ended) {
    EXPECT_EQ(ended.code, dos::kAccessDenied);
  }
  EXPECT_EQ(platform::LastRunTimeErrorReport(), "Runtime error 5 at open OMBPLAY.DAT.\n" + dir.Path() +
                                                    "OMBPLAY.DAT is held open by another program.\n");
  holder.Release();
  EXPECT_EQ(TryOpen(dos::kReadWriteAccess | dos::kDenyAll).first, 0);
}

TEST_F(WinSharing, TheFileIsHeldFromOpenUntilClose) {
  dos::SetOpenMode(dos::kReadWriteAccess | dos::kDenyAll);
  dos::RecordFile file;
  ASSERT_EQ(dos::OpenRecordFile(file, "OMBPLAY.DAT", 86), 0);
  {
    wintest::Holder other("OMBPLAY.DAT", dos::kReadAccess | dos::kDenyNone);
    EXPECT_EQ(other.Started(), "denied 5");
  }
  ASSERT_EQ(dos::CloseRecordFile(file), 0);
  wintest::Holder other("OMBPLAY.DAT", dos::kReadAccess | dos::kDenyNone);
  EXPECT_EQ(other.Started(), "held");
}

// The file a native process holds with an fcntl lock: native_locks.sh sets
// it. Wine keeps the whole-file lock that goes with deny-all as an fcntl
// lock, so the two meet.
TEST(WinNativeLock, AFileLockedByANativeProcessIsDenied) {
  const char* locked = std::getenv("ROVADOD_NATIVE_LOCKED");
  if (locked == nullptr || *locked == '\0')
    GTEST_SKIP() << "needs a native process holding an fcntl lock: run by native_locks.sh under wine";
  headless::Start();
  dos::InitDosServices();
  for (std::uint8_t mode : {dos::kReadWriteAccess | dos::kDenyAll, dos::kReadAccess | dos::kDenyAll}) {
    SCOPED_TRACE(int(mode));
    dos::SetOpenMode(mode);
    dos::RecordFile file;
    std::uint64_t before = headless::NowMs();
    EXPECT_EQ(dos::OpenRecordFile(file, locked, 86), dos::kAccessDenied);
    EXPECT_EQ(headless::NowMs() - before, 300u);
  }
  // Without deny-all nothing is locked: the open is granted.
  dos::SetOpenMode(dos::kReadAccess | dos::kDenyNone);
  dos::RecordFile file;
  EXPECT_EQ(dos::OpenRecordFile(file, locked, 86), 0);
  dos::CloseRecordFile(file);
}

// What real Windows enforces and wine does not: byte-range locks on reads
// and writes through another handle.
TEST(WinRecordLocks, AReadInARangeAnotherHandleLockedIsDenied) {
  if (GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr)
    GTEST_SKIP() << "wine does not enforce byte-range locks on reads and writes; needs real Windows";
  headless::Start();
  dos::InitDosServices();
  wintest::TempDir dir;
  dir.Write("OMBPLAY.DAT", std::string(2 * 86, 'p'));
  HANDLE other = CreateFileA((dir.Path() + "OMBPLAY.DAT").c_str(), GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  OVERLAPPED at{};
  at.Offset = 86;
  ASSERT_TRUE(LockFileEx(other, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 86, 0, &at));
  dos::SetOpenMode(dos::kReadAccess | dos::kDenyNone);
  dos::RecordFile file;
  ASSERT_EQ(dos::OpenRecordFile(file, "OMBPLAY.DAT", 86), 0);
  std::uint8_t record[86];
  EXPECT_EQ(dos::ReadRecord(file, record), 0);
  EXPECT_EQ(dos::ReadRecord(file, record), dos::kAccessDenied);
  dos::CloseRecordFile(file);
  CloseHandle(other);
}

}  // namespace

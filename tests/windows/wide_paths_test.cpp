// Host paths with letters code page 437 has no glyph for, and paths past
// the old 260-character limit: the current directory, the arguments, a
// mapped drive, names the search finds and files made new all reach the
// file API in their own letters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/headless.h"
#include "platform/host.h"
#include "platform/win32/host_names.h"
#include "platform/win32/text.h"
#include "platform/win32/windows_api.h"
#include "tests/windows/hold.h"

namespace dos = platform::dos;
namespace win32 = platform::win32;

namespace {

const std::wstring kFolder = L"\u0421\u0435\u0440\u0432\u0435\u0440 \u03a9\u03bc\u03ad\u03b3\u03b1";  // Сервер Ωμέγα

std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

void WriteWide(const std::wstring& path, const std::string& bytes) {
  HANDLE h = CreateFileW(win32::ApiPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << GetLastError();
  DWORD n = 0;
  WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
  CloseHandle(h);
}

std::string ReadWide(const std::wstring& path) {
  HANDLE h = CreateFileW(win32::ApiPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) return "(missing)";
  std::string bytes(4096, '\0');
  DWORD n = 0;
  ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
  CloseHandle(h);
  bytes.resize(n);
  return bytes;
}

std::wstring CurrentDirectory() {
  std::wstring path(GetCurrentDirectoryW(0, nullptr), L'\0');
  path.resize(GetCurrentDirectoryW(static_cast<DWORD>(path.size()), path.data()));
  return path;
}

class WideNames : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Start();
    dos::InitDosServices();
    win32::ForgetHostTexts();
    folder_ = Wide(dir_.Path()) + kFolder + L"\\casino\\";
    ASSERT_TRUE(CreateDirectoryW((Wide(dir_.Path()) + kFolder).c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr));
    WriteWide(folder_ + L"OMBPLAY.DAT", std::string(86, 'a') + std::string(86, 'b'));
  }
  void TearDown() override {
    SetCurrentDirectoryW(Wide(dir_.Path()).c_str());
    dos::InitDosServices();
    win32::ForgetHostTexts();
  }

  // Opens the record file by the name, overwrites record 2 and reads
  // record 1; 0 or the DOS error.
  int Transfer(const std::string& name) {
    dos::SetOpenMode(dos::kReadWriteAccess | dos::kDenyAll);
    dos::RecordFile file;
    if (int err = dos::OpenRecordFile(file, name, 86)) return err;
    std::string record(86, 'Z');
    int err = dos::SeekRecord(file, 1);
    if (!err) err = dos::OverwriteRecord(file, reinterpret_cast<const std::uint8_t*>(record.data()));
    dos::CloseRecordFile(file);
    return err;
  }

  wintest::TempDir dir_;
  std::wstring folder_;
};

TEST_F(WideNames, EachWayOfNamingTheFolderReachesItsFiles) {
  const std::string folderText = win32::HostText(folder_);
  ASSERT_NE(folderText.find('?'), std::string::npos) << "the Cyrillic letters have no glyph";
  struct Case {
    const char* what;
    std::string name;
    bool enter;  // the folder is the current directory
    const wchar_t* driveC;
  } cases[] = {
      {"a name in the current directory", "OMBPLAY.DAT", true, nullptr},
      {"the current directory's path, as the host gave it", folderText + "OMBPLAY.DAT", false, nullptr},
      {"the path as an argument", win32::ArgumentText(folder_ + L"OMBPLAY.DAT"), false, nullptr},
      {"a name under the folder given as an argument", win32::ArgumentText(folder_) + "OMBPLAY.DAT", false, nullptr},
      {"the path upper-cased, as the editor keeps it", folderText + "ombplay.dat", false, nullptr},
      {"the forward slash", folderText.substr(0, folderText.size() - 1) + "/OMBPLAY.DAT", false, nullptr},
      {"a drive mapped to the folder", "C:\\OMBPLAY.DAT", false, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteWide(folder_ + L"OMBPLAY.DAT", std::string(86, 'a') + std::string(86, 'b'));
    if (c.enter) {
      std::string reason;
      ASSERT_TRUE(platform::HostChangeDirectory(folderText, reason)) << reason;
      EXPECT_EQ(CurrentDirectory() + L"\\", folder_);
    }
    if (c.driveC) SetEnvironmentVariableW(L"ROVADOD_DRIVE_C", folder_.c_str());
    EXPECT_EQ(Transfer(c.name), 0);
    EXPECT_EQ(ReadWide(folder_ + L"OMBPLAY.DAT"), std::string(86, 'a') + std::string(86, 'Z'));
    EXPECT_EQ(dos::HostPath(c.name), std::optional<std::string>(folderText + "OMBPLAY.DAT"));
    SetEnvironmentVariableW(L"ROVADOD_DRIVE_C", nullptr);
    SetCurrentDirectoryW(Wide(dir_.Path()).c_str());
  }
}

TEST_F(WideNames, FilesMadeAndFoundThereKeepTheirLetters) {
  const std::string folderText = win32::HostText(folder_);
  std::string reason;
  ASSERT_TRUE(platform::HostChangeDirectory(folderText, reason)) << reason;

  dos::TextFile log;
  ASSERT_EQ(dos::CreateTextFile(log, "ROVADOD.LOG"), 0);
  ASSERT_EQ(dos::WriteTextLine(log, "first"), 0);
  ASSERT_EQ(dos::CloseTextFile(log), 0);
  ASSERT_EQ(dos::OpenTextForAppending(log, "ROVADOD.LOG"), 0);
  ASSERT_EQ(dos::WriteTextLine(log, "second"), 0);
  ASSERT_EQ(dos::CloseTextFile(log), 0);
  EXPECT_EQ(ReadWide(folder_ + L"ROVADOD.LOG"), "first\r\nsecond\r\n");

  // A new file under a folder of the same kind, as a backup makes one.
  const std::wstring copies = L"\u043a\u043e\u043f\u0438\u0438";  // копии
  ASSERT_TRUE(CreateDirectoryW((folder_ + copies).c_str(), nullptr));
  const std::string copiesText = win32::HostText(folder_ + copies);
  dos::NewFile file;
  ASSERT_EQ(dos::CreateNewFile(file, copiesText + "\\COPY.DAT"), 0);
  ASSERT_EQ(dos::AppendNewFile(file, "copy", 4), 0);
  ASSERT_EQ(dos::PlaceNewFile(file), 0);
  EXPECT_EQ(ReadWide(folder_ + copies + L"\\COPY.DAT"), "copy");

  // The search gives a name it finds as the program will open it.
  WriteWide(folder_ + L"\u0414\u0430\u043d\u043d\u044b\u0435.DAT", std::string(2 * 86, 'd'));  // Данные.DAT
  dos::FoundEntry found;
  ASSERT_EQ(dos::FindFirst("*.DAT", 0, &found), 0);
  EXPECT_EQ(found.name, "??????.DAT");
  EXPECT_EQ(Transfer(found.name), 0);
  EXPECT_EQ(ReadWide(folder_ + L"\u0414\u0430\u043d\u043d\u044b\u0435.DAT"), std::string(86, 'd') + std::string(86, 'Z'));
  EXPECT_EQ(dos::DeleteFile(found.name), 0);
  EXPECT_EQ(ReadWide(folder_ + L"\u0414\u0430\u043d\u043d\u044b\u0435.DAT"), "(missing)");
}

// Two names that look alike in code page 437 are never taken for one
// another: the look-alike is refused and both files keep their bytes.
TEST_F(WideNames, ANameThatStandsForTwoFilesOpensNeither) {
  const std::wstring first = folder_ + L"\u0414\u0430\u043d.DAT", second = folder_ + L"\u0416\u0443\u043a.DAT";
  WriteWide(first, std::string(2 * 86, '1'));
  WriteWide(second, std::string(2 * 86, '2'));
  const std::string text = win32::HostText(first);
  ASSERT_EQ(win32::HostText(second), text);
  EXPECT_EQ(Transfer(text), dos::kPathNotFound);
  std::string reason;
  ASSERT_TRUE(platform::HostChangeDirectory(win32::HostText(folder_), reason)) << reason;
  EXPECT_EQ(Transfer(text.substr(text.rfind('\\') + 1)), dos::kPathNotFound);  // as the search gives it
  EXPECT_EQ(ReadWide(first), std::string(2 * 86, '1'));
  EXPECT_EQ(ReadWide(second), std::string(2 * 86, '2'));
}

TEST_F(WideNames, APathPastTheOldLimitIsReadAndWritten) {
  // Folders of 50 letters, to a database path of more than 300 characters;
  // removed here, as the scratch directory's clean-up stops at the limit.
  std::wstring path = folder_;
  std::vector<std::wstring> made;
  struct RemoveAll {
    std::vector<std::wstring>& made;
    ~RemoveAll() {
      for (auto it = made.rbegin(); it != made.rend(); ++it) {
        for (const wchar_t* file : {L"OMBPLAY.DAT", L"COPY.DAT"}) DeleteFileW(win32::ApiPath(*it + file).c_str());
        RemoveDirectoryW(win32::ApiPath(*it).c_str());
      }
    }
  } removeAll{made};
  while (path.size() < 300) {
    path += std::wstring(50, L'\u0436') + L"\\";
    ASSERT_TRUE(CreateDirectoryW(win32::ApiPath(path).c_str(), nullptr)) << GetLastError();
    made.push_back(path);
  }
  WriteWide(path + L"OMBPLAY.DAT", std::string(86, 'a') + std::string(86, 'b'));
  const std::string name = win32::HostText(path + L"OMBPLAY.DAT");
  ASSERT_GT(name.size(), 260u);
  EXPECT_EQ(Transfer(name), 0);
  EXPECT_EQ(ReadWide(path + L"OMBPLAY.DAT"), std::string(86, 'a') + std::string(86, 'Z'));
  dos::NewFile file;
  ASSERT_EQ(dos::CreateNewFile(file, win32::HostText(path) + "COPY.DAT"), 0);
  ASSERT_EQ(dos::AppendNewFile(file, "copy", 4), 0);
  ASSERT_EQ(dos::PlaceNewFile(file), 0);
  EXPECT_EQ(ReadWide(path + L"COPY.DAT"), "copy");
}

// Wine takes long paths in any form, so the form Windows needs past the
// old limit is checked here as a table.
TEST(WideApiPaths, PathsPastTheOldLimitGetTheLongForm) {
  const std::wstring folders = std::wstring(250, L'\u0436') + L"\\x/OMBPLAY.DAT";
  struct Case {
    const char* what;
    std::wstring path, expected;
  } cases[] = {
      {"a short path as it is", L"C:\\BBS\\OMBPLAY.DAT", L"C:\\BBS\\OMBPLAY.DAT"},
      {"a long path on a drive", L"C:\\" + folders, L"\\\\?\\C:\\" + std::wstring(250, L'\u0436') + L"\\x\\OMBPLAY.DAT"},
      {"a long path on a share", L"\\\\srv\\bbs\\" + folders,
       L"\\\\?\\UNC\\srv\\bbs\\" + std::wstring(250, L'\u0436') + L"\\x\\OMBPLAY.DAT"},
      {"a long path already in the long form", L"\\\\?\\C:\\" + folders, L"\\\\?\\C:\\" + folders},
      {"a long relative path as it is", folders, folders},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(win32::ApiPath(c.path), c.expected);
  }
}

// The program's own path, as the program beside censor.dat finds it: a
// copy of this test program in the folder reads a file beside itself.
TEST_F(WideNames, AFileBesideTheProgramIsFoundInSuchAFolder) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  const std::wstring copy = folder_ + L"tests.exe";
  ASSERT_TRUE(CopyFileW(self, copy.c_str(), TRUE));
  WriteWide(folder_ + L"censor.dat", "darn\r\n");
  EXPECT_EQ(wintest::RunBeside(copy, "censor.dat"), "darn");
}

}  // namespace

#include <algorithm>
#include <cstdlib>

#include "platform/host.h"
#include "platform/win32/host_names.h"
#include "platform/win32/text.h"
#include "platform/win32/windows_api.h"

#include <shellapi.h>

namespace platform {

std::uint32_t HostAvailableMemory() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (!GlobalMemoryStatusEx(&status)) return 2147483647;
  return static_cast<std::uint32_t>(std::min<DWORDLONG>(status.ullAvailPhys, 2147483647));
}

std::string HostExecutablePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      return win32::HostText(path);
    }
    path.resize(path.size() * 2);
  }
}

bool HostChangeDirectory(const std::string& path, std::string& reason) {
  if (!path.empty() && SetCurrentDirectoryW(win32::WideLetters(path).c_str())) return true;
  DWORD error = path.empty() ? ERROR_PATH_NOT_FOUND : GetLastError();
  reason = error == ERROR_ACCESS_DENIED ? "Permission denied"
           : error == ERROR_DIRECTORY   ? "Not a directory"
                                        : "No such file or directory";
  return false;
}

// The C run time's arguments are in the ANSI code page, which loses the
// letters it lacks; the wide command line keeps them all.
std::vector<std::string> HostArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return std::vector<std::string>(argv + std::min(argc, 1), argv + argc);
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(win32::ArgumentText(wide[i]));
  LocalFree(wide);
  return arguments;
}

std::optional<std::uint64_t> HostFileSize(const std::string& host) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(win32::WideHost(host).c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// The volume and the file's number: every spelling and link of one file
// has them.
std::string HostFileKey(const std::string& host) {
  HANDLE h = CreateFileW(win32::WideHost(host).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return host;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = GetFileInformationByHandle(h, &info);
  CloseHandle(h);
  if (!known) return host;
  return std::to_string(info.dwVolumeSerialNumber) + ":" +
         std::to_string((static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow);
}

// The console can always place the cursor, and the manual pages are not
// shipped: the read-me in the archive holds what they say.
std::string HostPlainLinesAlso() { return ""; }
std::string HostDocumentation() { return "README.txt"; }

// The console is asked to take UTF-8; a file or pipe gets it anyway, as
// every modern Windows tool reads it.
bool HostOutputIsUtf8() {
  SetConsoleOutputCP(CP_UTF8);
  return true;
}

// Large pages need a privilege that consoles' users lack: no hint is taken.
void HostAdviseLargeBuffer(void*, std::size_t) {}

void HostEndProcess(int code) { std::exit(code); }

}  // namespace platform

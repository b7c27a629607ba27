#include <algorithm>

#include "platform/host.h"
#include "platform/win32/text.h"
#include "platform/win32/windows_api.h"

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
      return win32::Cp437FromWide(path);
    }
    path.resize(path.size() * 2);
  }
}

bool HostChangeDirectory(const std::string& path, std::string& reason) {
  if (!path.empty() && SetCurrentDirectoryW(win32::WideFromCp437(path).c_str())) return true;
  DWORD error = path.empty() ? ERROR_PATH_NOT_FOUND : GetLastError();
  reason = error == ERROR_ACCESS_DENIED ? "Permission denied"
           : error == ERROR_DIRECTORY   ? "Not a directory"
                                        : "No such file or directory";
  return false;
}

// The console is asked to take UTF-8; a file or pipe gets it anyway, as
// every modern Windows tool reads it.
bool HostOutputIsUtf8() {
  SetConsoleOutputCP(CP_UTF8);
  return true;
}

// Large pages need a privilege that consoles' users lack: no hint is taken.
void HostAdviseLargeBuffer(void*, std::size_t) {}

}  // namespace platform

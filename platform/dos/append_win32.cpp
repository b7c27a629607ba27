// Appending a whole text to a file in one write (append-only access makes
// the system put it at the end, whoever else writes there).
#include "platform/dos.h"
#include "platform/dos/names_win32.h"
#include "platform/win32/text.h"
#include "platform/win32/windows_api.h"

namespace platform::dos {

int AppendText(const std::string& name, const std::string& text) {
  WinResolution r = ResolveWin32(name);
  if (r.error) return r.error;
  if (r.wildcard || r.last.empty()) return kPathNotFound;
  if (r.exists && (r.attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_READONLY)))
    return kAccessDenied;
  HANDLE h = CreateFileW(win32::WideFromCp437(r.host).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return ErrorFromWin32(GetLastError(), kAccessDenied);
  int result = 0;
  DWORD written = 0;
  if (!text.empty() && (!WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
                        written != text.size()))
    result = kWriteError;
  if (!CloseHandle(h) && result == 0) result = kWriteError;
  return result;
}

}  // namespace platform::dos

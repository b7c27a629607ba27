// A new file written whole on Windows: created only where no entry of its
// name exists, flushed, and removed again when it could not be written.
#include <algorithm>

#include "platform/dos.h"
#include "platform/dos/names_win32.h"
#include "platform/win32/text.h"
#include "platform/win32/windows_api.h"

namespace platform::dos {

int WriteNewFile(const std::string& name, const std::string& bytes) {
  WinResolution r = ResolveWin32(name);
  if (r.error) return r.error;
  if (r.wildcard || r.last.empty()) return kPathNotFound;
  if (r.exists) return kFileExists;
  const std::wstring path = win32::WideFromCp437(r.host);
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    DWORD err = GetLastError();
    return err == ERROR_FILE_EXISTS || err == ERROR_ALREADY_EXISTS ? kFileExists : ErrorFromWin32(err, kAccessDenied);
  }
  int result = 0;
  std::size_t done = 0;
  while (done < bytes.size() && result == 0) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
    if (!WriteFile(h, bytes.data() + done, chunk, &written, nullptr) || written == 0) result = kWriteError;
    done += written;
  }
  if (result == 0 && !FlushFileBuffers(h)) result = kWriteError;
  if (!CloseHandle(h) && result == 0) result = kWriteError;
  if (result != 0) DeleteFileW(path.c_str());
  return result;
}

}  // namespace platform::dos

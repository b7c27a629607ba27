// The change log's file on Windows: opened with FILE_FLAG_OPEN_REPARSE_POINT
// unless the operator named it, checked on the handle it got, locked with
// LockFileEx, appended to at the end of the file and cut back with
// SetEndOfFile.
#include "platform/dos.h"
#include "platform/dos/log_host.h"
#include "platform/dos/names_win32.h"
#include "platform/win32/host_names.h"
#include "platform/win32/text.h"
#include "platform/win32/windows_api.h"

namespace platform::dos::loghost {
namespace {

HANDLE H(std::intptr_t native) { return reinterpret_cast<HANDLE>(native); }

// Byte-range locks are mandatory on Windows: one over the text would stop
// anyone reading the log meanwhile. The appenders meet at one byte far past
// any end instead.
constexpr std::uint64_t kLockByte = 0x7FFFFFFFFFFFFFF0ull;

OVERLAPPED At(std::uint64_t offset) {
  OVERLAPPED o{};
  o.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  o.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return o;
}

Entry EntryOf(DWORD attributes, bool followLinks) {
  if (!followLinks && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return Entry::Link;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Entry::Directory;
  if (attributes & FILE_ATTRIBUTE_DEVICE) return Entry::Other;
  if (attributes & FILE_ATTRIBUTE_READONLY) return Entry::ReadOnly;
  return Entry::Regular;
}

}  // namespace

Found Find(const std::string& name) {
  Found f;
  const WinResolution r = ResolveWin32(name);
  f.name = r;
  if (r.error) return f;
  if (r.exists) {
    f.link = (r.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    f.entry = EntryOf(r.attributes, true);
  }
  return f;
}

Opened Open(const std::string& host, bool create, bool followLinks) {
  Opened o;
  const DWORD disposition = !create ? OPEN_EXISTING : followLinks ? OPEN_ALWAYS : CREATE_NEW;
  const DWORD flags = FILE_ATTRIBUTE_NORMAL | (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  HANDLE h = CreateFileW(win32::WideHost(host).c_str(), GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition, flags, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD err = GetLastError();
    o.error = err == ERROR_FILE_EXISTS || err == ERROR_ALREADY_EXISTS ? kFileExists : ErrorFromWin32(err, kAccessDenied);
    o.reason = win32::SystemMessage(err);
    return o;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(h) != FILE_TYPE_DISK) {
    o.refused = Entry::Other;
  } else if (!GetFileInformationByHandle(h, &info)) {
    o.error = kAccessDenied;
    o.reason = win32::SystemMessage(GetLastError());
  } else if (Entry entry = EntryOf(info.dwFileAttributes, followLinks); entry != Entry::Regular) {
    o.refused = entry;
  } else {
    o.native = reinterpret_cast<std::intptr_t>(h);
    return o;
  }
  CloseHandle(h);
  return o;
}

bool Lock(std::intptr_t native, bool& busy, std::string& reason) {
  OVERLAPPED o = At(kLockByte);
  if (LockFileEx(H(native), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &o)) return true;
  const DWORD err = GetLastError();
  busy = err == ERROR_LOCK_VIOLATION || err == ERROR_IO_PENDING;
  reason = win32::SystemMessage(err);
  return false;
}

void Unlock(std::intptr_t native) {
  OVERLAPPED o = At(kLockByte);
  UnlockFileEx(H(native), 0, 1, 0, &o);
}

std::optional<std::uint64_t> Size(std::intptr_t native, std::string& reason) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(H(native), &size)) {
    reason = win32::SystemMessage(GetLastError());
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(size.QuadPart);
}

std::optional<std::string> ReadAt(std::intptr_t native, std::uint64_t offset, std::size_t size, std::string& reason) {
  std::string bytes(size, '\0');
  std::size_t done = 0;
  while (done < size) {
    OVERLAPPED o = At(offset + done);
    DWORD n = 0;
    if (!ReadFile(H(native), bytes.data() + done, static_cast<DWORD>(size - done), &n, &o)) {
      const DWORD err = GetLastError();
      if (err == ERROR_HANDLE_EOF) break;
      reason = win32::SystemMessage(err);
      return std::nullopt;
    }
    if (n == 0) break;
    done += n;
  }
  bytes.resize(done);
  return bytes;
}

std::size_t Append(std::intptr_t native, const char* data, std::size_t size, int& error, std::string& reason) {
  std::size_t done = 0;
  while (done < size) {
    // Both halves of the offset all ones: at the end of the file, wherever
    // that is by then.
    OVERLAPPED o = At(~std::uint64_t{0});
    DWORD n = 0;
    const BOOL ok = WriteFile(H(native), data + done, static_cast<DWORD>(size - done), &n, &o);
    if (!ok || n == 0) {
      const DWORD err = ok ? ERROR_DISK_FULL : GetLastError();
      error = kWriteError;
      reason = win32::SystemMessage(err);
      break;
    }
    done += n;
  }
  return done;
}

bool CutBack(std::intptr_t native, std::uint64_t size, std::string& reason) {
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(size);
  if (SetFilePointerEx(H(native), at, nullptr, FILE_BEGIN) && SetEndOfFile(H(native))) return true;
  reason = win32::SystemMessage(GetLastError());
  return false;
}

// Windows sets no limit on the size of a process's files.
std::optional<std::uint64_t> SizeLimit() { return std::nullopt; }

bool SameFile(std::intptr_t native, const std::string& host) {
  // No access asked: the other file is only looked at, whoever holds it.
  HANDLE other = CreateFileW(win32::WideHost(host).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (other == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION a{}, b{};
  const bool same = GetFileInformationByHandle(H(native), &a) && GetFileInformationByHandle(other, &b) &&
                    a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
                    a.nFileIndexLow == b.nFileIndexLow;
  CloseHandle(other);
  return same;
}

void Close(std::intptr_t native) { CloseHandle(H(native)); }

}  // namespace platform::dos::loghost

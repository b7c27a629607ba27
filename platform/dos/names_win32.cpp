/*
 * Turns a DOS name into a full Windows path and says what is there. A name first has its drive
 * letter replaced when an environment variable maps it, then has its slashes unified, is made
 * absolute by Windows, and is split into directory and last component, after which the directory
 * and then the entry are looked up. Paths stay code page 437 bytes throughout and are widened only
 * for each Windows call. Nothing is remembered between calls, so each result shows the disk and
 * the environment as they are at that moment.
 */
#include "platform/dos/names_win32.h"

#include <cstdlib>

#include "platform/dos.h"
#include "platform/win32/text.h"
#include "platform/win32/windows_api.h"

namespace platform::dos {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The first call returns the room needed with the closing NUL, the second the length without it: 5
// and then 4 for C:\A. The resize therefore cuts off the NUL. If Windows cannot size the path, it
// comes back as given.
std::string FullPath(const std::string& path) {
  std::wstring wide = win32::WideFromCp437(path);
  DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (n == 0) return path;
  std::wstring full(n, L'\0');
  n = GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
  full.resize(n);
  return win32::Cp437FromWide(full);
}

}  // namespace

// Several Windows errors share one DOS number, so callers take their message text from the Windows
// code. The fallback suits the operation: access denied for an open, a write error for a close.
int ErrorFromWin32(unsigned long error, int fallback) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND: return kFileNotFound;
    case ERROR_PATH_NOT_FOUND: case ERROR_INVALID_NAME: case ERROR_BAD_PATHNAME: case ERROR_INVALID_DRIVE:
    case ERROR_FILENAME_EXCED_RANGE: case ERROR_BAD_NETPATH: case ERROR_DIRECTORY:
      return kPathNotFound;
    case ERROR_TOO_MANY_OPEN_FILES: return kTooManyOpenFiles;
    case ERROR_ACCESS_DENIED: case ERROR_SHARING_VIOLATION: case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT: case ERROR_NOT_READY: return kAccessDenied;
    case ERROR_DISK_FULL: case ERROR_HANDLE_DISK_FULL: return kWriteError;
    default: return fallback;
  }
}

WinResolution ResolveWin32(const std::string& name) {
  WinResolution r;
  if (name.find('\0') != std::string::npos) {
    r.error = kPathNotFound;
    r.reason = "A name holding a NUL character names no file.";
    return r;
  }
  std::string path;
  if (name.size() >= 2 && name[1] == ':' &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'))) {
    // Clearing bit 0x20 makes an ASCII letter upper case ('c', 0x63, becomes 'C', 0x43); the test
    // above has let only letters through.
    char drive = static_cast<char>(name[0] & ~0x20);
    std::string variable = std::string("ROVADOD_DRIVE_") + drive;
    const char* mapped = std::getenv(variable.c_str());
    if (mapped && *mapped) {
      std::string rest = name.substr(2);
      while (!rest.empty() && IsSeparator(rest.front())) rest.erase(0, 1);
      // With X mapped to D:\WORK, both X:\A.TXT and X:A.TXT become D:\WORK\A.TXT: a mapped drive
      // has no current directory of its own.
      path = std::string(mapped) + "\\" + rest;
    } else {
      // Left to Windows, which takes C:A.TXT relative to the current directory of drive C.
      path = name;
    }
  } else {
    path = name;
  }
  for (char& c : path)
    if (c == '/') c = '\\';
  bool endsInSeparator = !path.empty() && path.back() == '\\';
  // An empty name stands for the current directory, which then appears as an entry of its parent.
  path = FullPath(path.empty() ? std::string(".") : path);

  auto cut = path.rfind('\\');
  r.directory = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
  r.last = endsInSeparator ? std::string() : (cut == std::string::npos ? path : path.substr(cut + 1));
  r.wildcard = r.last.find_first_of("*?") != std::string::npos;
  if (!r.directory.empty()) {
    DWORD attr = GetFileAttributesW(win32::WideFromCp437(r.directory).c_str());
    if (attr == INVALID_FILE_ATTRIBUTES || (attr & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      r.error = kPathNotFound;
      r.reason = "The directory " + r.directory + " does not exist.";
      return r;
    }
  }
  // There is no single entry to look up, so host is the directory and exists stays false; callers
  // must test wildcard and last before they use host as a file.
  if (r.wildcard || r.last.empty()) {
    r.host = r.directory;
    return r;
  }
  r.host = path;
  WIN32_FILE_ATTRIBUTE_DATA data;
  // One call brings both attributes and size. Any failure leaves exists false, with error still 0,
  // so a new file can be given this path.
  if (GetFileAttributesExW(win32::WideFromCp437(path).c_str(), GetFileExInfoStandard, &data)) {
    r.exists = true;
    r.attributes = data.dwFileAttributes;
    r.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  }
  return r;
}

// A path comes back even when nothing exists there; nullopt means only that the name could not be
// resolved.
std::optional<std::string> HostPath(const std::string& name) {
  WinResolution r = ResolveWin32(name);
  if (r.error) return std::nullopt;
  return r.host;
}

}  // namespace platform::dos

namespace platform::dos {

// Drive letters are real here: a drive is unmapped only when Windows has no
// such drive and no ROVADOD_DRIVE_X names a directory for it.
std::string UnmappedDriveVariable(const std::string& name) {
  if (name.size() < 2 || name[1] != ':' || !((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
    return {};
  const char drive = static_cast<char>(name[0] & ~0x20);
  const std::string variable = std::string("ROVADOD_DRIVE_") + drive;
  const char* mapped = std::getenv(variable.c_str());
  if (mapped && *mapped) return {};
  const wchar_t root[] = {static_cast<wchar_t>(drive), L':', L'\\', L'\0'};
  // GetDriveTypeW wants the root with its backslash. A drive that exists but holds no medium has
  // another type, so it does not count as unmapped.
  return GetDriveTypeW(root) == DRIVE_NO_ROOT_DIR ? variable : std::string();
}

}  // namespace platform::dos

namespace platform::dos {

// Windows looks names up itself, case-blind, in one call: there is no walk
// to save.
ResolvedOnce::ResolvedOnce() = default;
ResolvedOnce::~ResolvedOnce() = default;

}  // namespace platform::dos

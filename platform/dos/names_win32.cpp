#include "platform/dos/names_win32.h"

#include <cstdlib>

#include "platform/dos.h"
#include "platform/win32/host_names.h"
#include "platform/win32/text.h"
#include "platform/win32/windows_api.h"

namespace platform::dos {
namespace {

// Against the current directory as Windows keeps it, in UTF-16.
std::wstring FullPath(const std::wstring& path) {
  DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (n == 0) return path;
  std::wstring full(n, L'\0');
  n = GetFullPathNameW(path.c_str(), n, full.data(), nullptr);
  full.resize(n);
  return full;
}

// A drive's directory from the environment, in its own letters.
std::wstring MappedDrive(char drive) {
  const std::wstring variable = L"ROVADOD_DRIVE_" + std::wstring(1, static_cast<wchar_t>(drive));
  DWORD n = GetEnvironmentVariableW(variable.c_str(), nullptr, 0);
  if (n <= 1) return {};
  std::wstring value(n, L'\0');
  n = GetEnvironmentVariableW(variable.c_str(), value.data(), n);
  value.resize(n);
  return value;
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
  // The name as the host texts handed out stand for it: a path the
  // program was given keeps the letters code page 437 has no glyph for.
  std::wstring path;
  std::wstring mapped;
  if (name.size() >= 2 && name[1] == ':' &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
    mapped = MappedDrive(static_cast<char>(name[0] & ~0x20));
  if (!mapped.empty()) {
    std::string rest = name.substr(2);
    while (!rest.empty() && (rest.front() == '\\' || rest.front() == '/')) rest.erase(0, 1);
    path = mapped + L"\\" + win32::WideFromCp437(rest);
  } else if (!name.empty() && name[0] != '\\' && name[0] != '/' && !(name.size() >= 2 && name[1] == ':')) {
    // A relative name: an argument's letters are its own; one the search
    // gave finds them under the current directory's text.
    std::wstring current = FullPath(L".");
    if (!current.empty() && current.back() != L'\\') current += L'\\';
    std::wstring own = win32::WideLetters(name);
    path = own != win32::WideFromCp437(name) ? current + own : win32::WideLetters(win32::HostText(current) + name);
  } else {
    path = win32::WideLetters(name);
  }
  for (wchar_t& c : path)
    if (c == L'/') c = L'\\';
  bool endsInSeparator = !path.empty() && path.back() == L'\\';
  path = FullPath(path.empty() ? std::wstring(L".") : path);

  auto cut = path.rfind(L'\\');
  const std::wstring directory = cut == std::wstring::npos ? std::wstring() : path.substr(0, cut + 1);
  const std::wstring last = endsInSeparator ? std::wstring() : (cut == std::wstring::npos ? path : path.substr(cut + 1));
  r.directory = win32::HostText(directory);
  r.host = win32::HostText(path);
  r.last = r.host.substr(r.directory.size());
  if (endsInSeparator) r.last.clear();
  r.wildcard = last.find_first_of(L"*?") != std::wstring::npos;
  if (!directory.empty()) {
    DWORD attr = GetFileAttributesW(win32::ApiPath(directory).c_str());
    if (attr == INVALID_FILE_ATTRIBUTES || (attr & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      r.error = kPathNotFound;
      r.reason = "The directory " + r.directory + " does not exist.";
      return r;
    }
  }
  if (r.wildcard || r.last.empty()) {
    r.host = r.directory;
    return r;
  }
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (GetFileAttributesExW(win32::ApiPath(path).c_str(), GetFileExInfoStandard, &data)) {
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
  if (!MappedDrive(drive).empty()) return {};
  const wchar_t root[] = {static_cast<wchar_t>(drive), L':', L'\\', L'\0'};
  return GetDriveTypeW(root) == DRIVE_NO_ROOT_DIR ? variable : std::string();
}

}  // namespace platform::dos

namespace platform::dos {

// Windows looks names up itself, case-blind, in one call: there is no walk
// to save.
ResolvedOnce::ResolvedOnce() = default;
ResolvedOnce::~ResolvedOnce() = default;

}  // namespace platform::dos

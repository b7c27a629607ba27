// Directory search and delete on Windows: results only, never a run-time
// error.
#include <algorithm>
#include <vector>

#include "platform/dos.h"
#include "platform/dos/names_win32.h"
#include "platform/dos/wildcard.h"
#include "platform/win32/host_names.h"
#include "platform/win32/text.h"
#include "platform/win32/windows_api.h"

namespace platform::dos {
namespace {

std::uint8_t AttributesOf(DWORD attr, const std::string& name) {
  std::uint8_t dos = 0;
  if (attr & FILE_ATTRIBUTE_DIRECTORY) dos |= kDirectory;
  else if (attr & FILE_ATTRIBUTE_DEVICE) dos |= kSystem;
  else dos |= kArchive;
  if (attr & FILE_ATTRIBUTE_READONLY) dos |= kReadOnly;
  if ((attr & FILE_ATTRIBUTE_HIDDEN) || (!name.empty() && name[0] == '.')) dos |= kHidden;
  if (attr & FILE_ATTRIBUTE_SYSTEM) dos |= kSystem;
  return dos;
}

bool MaskAdmits(std::uint8_t attr, std::uint8_t mask) {
  return (attr & (kHidden | kSystem | kDirectory) & ~mask) == 0;
}

struct Entry {
  std::string name;
  DWORD attributes;
  std::uint64_t size;
};

// The entries of a directory that match the pattern as DOS matches (the
// system's own matching also looks at short names and differs for
// extensions), sorted by name.
std::vector<Entry> Matching(const std::string& directory, const std::string& pattern) {
  std::vector<Entry> found;
  WIN32_FIND_DATAW data;
  const std::wstring wideDirectory = win32::WideLetters(directory);
  HANDLE h = FindFirstFileW(win32::ApiPath(wideDirectory + L"*").c_str(), &data);
  if (h == INVALID_HANDLE_VALUE) return found;
  do {
    // Through the host texts, so that the name found opens as it is.
    std::string n = win32::HostText(wideDirectory + data.cFileName).substr(directory.size());
    if (n == "." || n == "..") continue;
    if (!WildcardMatch(pattern, n)) continue;
    found.push_back({n, data.dwFileAttributes,
                     (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow});
  } while (FindNextFileW(h, &data));
  FindClose(h);
  std::sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
  return found;
}

}  // namespace

int FindFirst(const std::string& name, std::uint8_t mask, FoundEntry* found) {
  WinResolution r = ResolveWin32(name);
  if (r.error) return r.error;
  if (r.last.empty()) return kFileNotFound;
  if (!r.wildcard && !r.exists) return kFileNotFound;
  // Also for a single name: the entry is given as the directory holds it.
  std::vector<Entry> entries = Matching(r.directory, r.last);
  for (const Entry& e : entries) {
    if (!r.wildcard && !SameName(e.name, r.last)) continue;
    std::uint8_t attr = AttributesOf(e.attributes, e.name);
    if (!MaskAdmits(attr, mask)) continue;
    if (found) *found = FoundEntry{e.name, attr, e.size};
    return 0;
  }
  return r.wildcard ? kNoMoreFiles : kFileNotFound;
}

int DeleteFile(const std::string& name) {
  WinResolution r = ResolveWin32(name);
  if (r.error) return r.error;
  if (r.wildcard || r.last.empty()) return kFileNotFound;
  if (!r.exists) return kFileNotFound;
  if ((r.attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) return kAccessDenied;
  if (!DeleteFileW(win32::WideHost(r.host).c_str())) return ErrorFromWin32(GetLastError(), kAccessDenied);
  return 0;
}

}  // namespace platform::dos

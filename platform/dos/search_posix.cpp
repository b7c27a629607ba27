// Directory search and delete: results only, never a run-time error.
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/dos.h"
#include "platform/dos/names.h"

namespace platform::dos {
namespace {

// The read-only bit costs asking the system; only a caller that gets the
// attributes needs it (no mask selects by it).
std::uint8_t AttributesOf(const struct stat& st, const std::string& name, const std::string& host,
                          bool readOnlyToo = true) {
  std::uint8_t attr = 0;
  if (S_ISDIR(st.st_mode)) {
    attr |= kDirectory;
  } else if (S_ISREG(st.st_mode)) {
    attr |= kArchive;
  } else {
    attr |= kSystem;  // devices, pipes and sockets are no files to DOS
  }
  if (!name.empty() && name[0] == '.') attr |= kHidden;
  if (readOnlyToo && IsReadOnly(st, host)) attr |= kReadOnly;
  return attr;
}

// Hidden, system and directory entries are found only when asked for.
bool MaskAdmits(std::uint8_t attr, std::uint8_t mask) {
  return (attr & (kHidden | kSystem | kDirectory) & ~mask) == 0;
}

std::string BaseName(const std::string& host) {
  auto slash = host.rfind('/');
  return slash == std::string::npos ? host : host.substr(slash + 1);
}

}  // namespace

int FindFirst(const std::string& name, std::uint8_t mask, FoundEntry* found) {
  Resolution r = Resolve(name);
  if (r.error) return r.error;
  if (r.last.empty()) return kFileNotFound;
  if (!r.wildcard) {
    if (!r.exists) return kFileNotFound;
    const struct stat& st = r.st;
    std::string entry = BaseName(r.host);
    std::uint8_t attr = AttributesOf(st, entry, r.host, found != nullptr);
    if (!MaskAdmits(attr, mask)) return kFileNotFound;
    if (found) *found = FoundEntry{entry, attr, static_cast<std::uint64_t>(st.st_size)};
    return 0;
  }
  DIR* d = ::opendir(r.directory.c_str());
  if (!d) return kPathNotFound;
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != ".." && WildcardMatch(r.last, n)) names.push_back(n);
  }
  ::closedir(d);
  std::sort(names.begin(), names.end());
  for (const std::string& n : names) {
    std::string host = r.directory + (r.directory.back() == '/' ? "" : "/") + n;
    struct stat st;
    if (::stat(host.c_str(), &st) != 0) continue;
    std::uint8_t attr = AttributesOf(st, n, host);
    if (!MaskAdmits(attr, mask)) continue;
    if (found) *found = FoundEntry{n, attr, static_cast<std::uint64_t>(st.st_size)};
    return 0;
  }
  return kNoMoreFiles;
}

int DeleteFile(const std::string& name) {
  Resolution r = Resolve(name);
  if (r.error) return r.error;
  if (r.wildcard || r.last.empty()) return kFileNotFound;
  if (!r.exists) return kFileNotFound;
  if (S_ISDIR(r.st.st_mode) || IsReadOnly(r.st, r.host)) return kAccessDenied;
  if (::unlink(r.host.c_str()) != 0) return ErrorFromErrno(errno, kAccessDenied);
  return 0;
}

}  // namespace platform::dos

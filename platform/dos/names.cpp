#include "platform/dos/names.h"

#include <dirent.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

#include "platform/dos.h"

namespace platform::dos {
namespace {

char Fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string Join(const std::string& dir, const std::string& entry) {
  if (dir.empty()) return entry;
  if (dir.back() == '/') return dir + entry;
  return dir + "/" + entry;
}

std::vector<std::string> SplitComponents(const std::string& path) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (IsSeparator(c)) {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  parts.push_back(part);  // the last one, empty when the path ends in a separator
  return parts;
}

// The names in a directory, kept between lookups: the editor resolves the
// same upper-cased path for every record it moves, and reading a large
// directory each time would cost more than the transfer. A listing is used
// only while the directory is provably unchanged: the same directory, the
// same modification time, and that time older than the listing by more than
// a file system's timestamp granularity, so that a change made in the same
// instant as the reading cannot hide behind an equal time.
struct Listing {
  dev_t device = 0;
  ino_t inode = 0;
  struct timespec modified {};
  struct timespec read {};
  std::vector<std::string> names;  // sorted
};

constexpr std::size_t kMostListings = 32;
constexpr std::size_t kLargestListing = 20'000;
constexpr long kSettleSeconds = 2;

std::map<std::string, Listing> gListings;

bool SameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The remembered listing of a directory whose status is st, when it still
// holds.
const Listing* SettledListing(const std::string& path, const struct stat& st) {
  if (st.st_ino == 0) return nullptr;
  auto it = gListings.find(path);
  if (it == gListings.end()) return nullptr;
  const Listing& l = it->second;
  bool same = l.device == st.st_dev && l.inode == st.st_ino && SameTime(l.modified, st.st_mtim);
  return same && l.read.tv_sec - l.modified.tv_sec > kSettleSeconds ? &l : nullptr;
}

// Reads the directory's names afresh (and remembers them); false when it
// cannot be read.
bool ReadListing(const std::string& path, const struct stat& st, std::vector<std::string>& names) {
  Listing listing;
  listing.device = st.st_dev;
  listing.inode = st.st_ino;
  listing.modified = st.st_mtim;
  ::clock_gettime(CLOCK_REALTIME, &listing.read);
  DIR* d = ::opendir(path.c_str());
  if (!d) return false;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != "..") listing.names.push_back(std::move(n));
  }
  ::closedir(d);
  std::sort(listing.names.begin(), listing.names.end());
  names = listing.names;
  if (st.st_ino != 0 && listing.names.size() <= kLargestListing) {
    if (gListings.size() >= kMostListings && !gListings.count(path)) gListings.clear();
    gListings[path] = std::move(listing);
  }
  return true;
}

bool StatFirstCaseBlindMatch(const std::string& dir, const std::vector<std::string>& names,
                             const std::string& component, std::string& host, struct stat& st) {
  for (const std::string& n : names) {
    if (!SameName(n, component)) continue;
    host = Join(dir, n);
    if (::stat(host.c_str(), &st) == 0) return true;
  }
  return false;
}

// The entry of dir (whose status is dirSt) that the component names: an
// exact match first, then the first (in byte order) that matches without
// regard to case. Its status comes with it, so that no caller has to ask
// for it again, and it is the status the next component is looked up in.
bool Lookup(const std::string& dir, const struct stat& dirSt, const std::string& component, std::string& host,
            struct stat& st) {
  const std::string path = dir.empty() ? "." : dir;
  std::string exact = Join(dir, component);
  if (component != "." && component != "..") {
    if (const Listing* l = SettledListing(path, dirSt)) {
      if (std::binary_search(l->names.begin(), l->names.end(), component)) {
        host = exact;
        if (::stat(exact.c_str(), &st) == 0) return true;
      } else if (StatFirstCaseBlindMatch(dir, l->names, component, host, st)) {
        return true;
      }
    }
  }
  if (::stat(exact.c_str(), &st) == 0) {
    host = exact;
    return true;
  }
  if (component == "." || component == "..") return false;
  std::vector<std::string> names;
  if (!ReadListing(path, dirSt, names)) return false;
  return StatFirstCaseBlindMatch(dir, names, component, host, st);
}

// Whole names resolved before, for the same reason: the editor forms the
// same database path for every record it moves. An entry found under its
// exact name is checked by its own status alone; any other resolution
// against the directory that holds the entry (the same directory, unchanged
// and settled) and the entry itself. Either way not every directory on the
// way is asked again: one renamed or replaced there shows in the entry's
// path or the holding directory being gone or another one.
struct Remembered {
  Resolution resolution;
  dev_t device = 0;
  ino_t inode = 0;
  struct timespec modified {};
  struct timespec resolved {};
  bool exact = false;  // the entry exists under the very name given
};

constexpr std::size_t kMostResolutions = 64;
std::map<std::string, Remembered> gResolutions;

std::optional<Resolution> Recall(const std::string& key) {
  auto it = gResolutions.find(key);
  if (it == gResolutions.end()) return std::nullopt;
  const Remembered& m = it->second;
  Resolution r = m.resolution;
  // An entry found under the very name given is what a fresh lookup would
  // find first too, wherever its directory now comes from: its own status
  // is the whole check.
  if (r.exists && m.exact) {
    if (::stat(r.host.c_str(), &r.st) != 0) return std::nullopt;
    return r;
  }
  struct stat dirSt;
  const std::string& dir = m.resolution.directory.empty() ? std::string(".") : m.resolution.directory;
  if (::stat(dir.c_str(), &dirSt) != 0 || dirSt.st_dev != m.device || dirSt.st_ino != m.inode) return std::nullopt;
  bool unchanged = SameTime(dirSt.st_mtim, m.modified) && m.resolved.tv_sec - m.modified.tv_sec > kSettleSeconds;
  if (!unchanged) return std::nullopt;
  if (r.exists && ::stat(r.host.c_str(), &r.st) != 0) return std::nullopt;
  return r;
}

void Remember(const std::string& key, const Resolution& r) {
  struct stat dirSt;
  const std::string& dir = r.directory.empty() ? std::string(".") : r.directory;
  if (::stat(dir.c_str(), &dirSt) != 0) return;
  Remembered m;
  m.resolution = r;
  m.device = dirSt.st_dev;
  m.inode = dirSt.st_ino;
  m.modified = dirSt.st_mtim;
  ::clock_gettime(CLOCK_REALTIME, &m.resolved);
  m.exact = r.exists && r.host == Join(r.directory, r.last);
  if (gResolutions.size() >= kMostResolutions && !gResolutions.count(key)) gResolutions.clear();
  gResolutions[key] = std::move(m);
}

// Names resolved while an operation that visits one file again and again is
// under way: each is resolved the first time only.
int gOnceDepth = 0;
std::map<std::string, Resolution> gOnce;

}  // namespace

ResolvedOnce::ResolvedOnce() { ++gOnceDepth; }

ResolvedOnce::~ResolvedOnce() {
  if (--gOnceDepth == 0) gOnce.clear();
}

void ForgetDirectoryListings() {
  gListings.clear();
  gResolutions.clear();
  gOnce.clear();
  gOnceDepth = 0;
}

bool IsReadOnly(const struct stat& st, const std::string& host) {
  return (st.st_mode & 0222) == 0 || ::access(host.c_str(), W_OK) != 0;
}

int ErrorFromErrno(int err, int fallback) {
  switch (err) {
    case ENOENT: return kFileNotFound;
    case ENOTDIR: case ENAMETOOLONG: case ELOOP: return kPathNotFound;
    case EMFILE: case ENFILE: return kTooManyOpenFiles;
    case EACCES: case EPERM: case EISDIR: case EROFS: case ETXTBSY: case EBUSY:
    case EAGAIN: return kAccessDenied;
    case ENOSPC: case EDQUOT: case EFBIG: return kWriteError;
    default: return fallback;
  }
}

namespace {

bool StartsWithDrive(const std::string& name) {
  return name.size() >= 2 && name[1] == ':' &&
         ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

std::string DriveVariable(char drive) { return std::string("ROVADOD_DRIVE_") + Fold(drive); }

}  // namespace

std::string UnmappedDriveVariable(const std::string& name) {
  if (!StartsWithDrive(name)) return {};
  const std::string variable = DriveVariable(name[0]);
  const char* mapped = std::getenv(variable.c_str());
  return mapped && *mapped ? std::string() : variable;
}

Resolution Resolve(const std::string& name) {
  Resolution r;
  // The host's calls end a name at a NUL: looked up, such a name would be
  // another file.
  if (name.find('\0') != std::string::npos) {
    r.error = kPathNotFound;
    r.reason = "The name holds a NUL byte after \"" + name.substr(0, name.find('\0')) +
               "\"; no file can have such a name.";
    return r;
  }
  if (gOnceDepth > 0) {
    if (auto it = gOnce.find(name); it != gOnce.end()) return it->second;
  }
  std::string rest = name;
  std::string base;
  if (StartsWithDrive(rest)) {
    char drive = Fold(rest[0]);
    std::string variable = DriveVariable(drive);
    const char* mapped = std::getenv(variable.c_str());
    if (!mapped || !*mapped) {
      r.error = kPathNotFound;
      r.reason = std::string("Drive ") + drive + ": is not mapped to a directory (set " +
                 variable + ").";
      return r;
    }
    base = mapped;
    rest = rest.substr(2);
  } else if (!rest.empty() && IsSeparator(rest[0])) {
    base = "/";
  } else {
    char cwd[4096];
    base = ::getcwd(cwd, sizeof cwd) ? cwd : ".";
  }

  std::vector<std::string> parts = SplitComponents(rest);
  const bool single = !parts.back().empty() && parts.back().find_first_of("*?") == std::string::npos;
  const std::string key = base + '\n' + rest;
  if (single) {
    if (auto recalled = Recall(key)) return *recalled;
  }
  std::string dir = base;
  // Without the base's status nothing remembered is used for it.
  struct stat dirSt {};
  if (::stat(dir.c_str(), &dirSt) != 0) dirSt = {};
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    std::string next;
    struct stat st;
    if (!Lookup(dir, dirSt, parts[i], next, st) || !S_ISDIR(st.st_mode)) {
      r.error = kPathNotFound;
      r.reason = "The directory " + Join(dir, parts[i]) + " does not exist.";
      return r;
    }
    dir = next;
    dirSt = st;
  }
  r.directory = dir;
  r.last = parts.back();
  r.wildcard = r.last.find_first_of("*?") != std::string::npos;
  if (r.wildcard || r.last.empty()) {
    r.host = dir;
    return r;
  }
  std::string found;
  r.exists = Lookup(dir, dirSt, r.last, found, r.st);
  r.host = r.exists ? found : Join(dir, r.last);
  if (single) Remember(key, r);
  // Only a file found is held on to: one that appears meanwhile is found.
  if (gOnceDepth > 0 && single && r.exists) gOnce[name] = r;
  return r;
}

std::optional<std::string> HostPath(const std::string& name) {
  Resolution r = Resolve(name);
  if (r.error) return std::nullopt;
  return r.host;
}

}  // namespace platform::dos

// DOS names onto host paths (names.h), with three caches, because the
// editor resolves the same upper-cased path for every record it moves and
// a case-blind lookup would otherwise read whole directories each time.
// "Settled" below means: the directory's modification time is older than
// the moment it was read by more than kSettleSeconds, so that a change made
// in the same instant as the reading cannot hide behind an equal time.
//
// - Listings (gListings): the sorted names of a directory read for a
//   case-blind match, by host path. Trusted while the directory has the same
//   device, inode and modification time and is settled; otherwise read
//   afresh. Dropped all at once past kMostListings; a directory of more than
//   kLargestListing names is never kept.
// - Remembered lookups (gResolutions): a whole name's resolution, by the
//   base it was taken from and the name. Trusted while every directory in
//   which a component was matched without regard to case, or the last one
//   was missing, still has the status it had before it was read and is
//   settled, and the entry found still exists; otherwise resolved afresh.
//   Dropped all at once past kMostResolutions.
// - Resolved once (gOnce): within a ResolvedOnce scope (an operation that
//   visits one file again and again), a name's resolution that found a file,
//   fresh or remembered, is used with no directory asked again: only the
//   entry's own status is taken anew, so a file gone meanwhile is reported
//   gone. Dropped when the outermost scope ends.
// ForgetDirectoryListings (the file services' start-up) drops all three.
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

// A directory's names as read, and what it was when read (the top of the
// file says when it is trusted).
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

// A component found under its exact name needs no directory watched: an
// exact match is what a fresh lookup takes first, and one renamed or
// replaced shows in the entry's own path. A case-blind match depends on its
// directory's listing, so an exact-case sibling made beside it changes a
// watched directory.
struct DirectoryStamp {
  std::string path;
  dev_t device = 0;
  ino_t inode = 0;
  struct timespec modified {};
};

struct Remembered {
  Resolution resolution;
  std::vector<DirectoryStamp> watched;
  struct timespec resolved {};
};

constexpr std::size_t kMostResolutions = 64;
std::map<std::string, Remembered> gResolutions;

DirectoryStamp Stamp(const std::string& dir, const struct stat& st) {
  return DirectoryStamp{dir.empty() ? std::string(".") : dir, st.st_dev, st.st_ino, st.st_mtim};
}

std::optional<Resolution> Recall(const std::string& key) {
  auto it = gResolutions.find(key);
  if (it == gResolutions.end()) return std::nullopt;
  const Remembered& m = it->second;
  for (const DirectoryStamp& w : m.watched) {
    struct stat dirSt;
    if (::stat(w.path.c_str(), &dirSt) != 0 || dirSt.st_dev != w.device || dirSt.st_ino != w.inode) return std::nullopt;
    bool unchanged = SameTime(dirSt.st_mtim, w.modified) && m.resolved.tv_sec - w.modified.tv_sec > kSettleSeconds;
    if (!unchanged) return std::nullopt;
  }
  Resolution r = m.resolution;
  if (r.exists && ::stat(r.host.c_str(), &r.st) != 0) return std::nullopt;
  return r;
}

void Remember(const std::string& key, const Resolution& r, std::vector<DirectoryStamp> watched) {
  Remembered m;
  m.resolution = r;
  m.watched = std::move(watched);
  ::clock_gettime(CLOCK_REALTIME, &m.resolved);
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
    if (auto it = gOnce.find(name); it != gOnce.end()) {
      // Only the entry's own status is asked again: a file gone meanwhile
      // is reported gone, under the path that was found.
      Resolution r = it->second;
      r.exists = ::stat(r.host.c_str(), &r.st) == 0;
      if (!r.exists) r.st = {};
      return r;
    }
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
    if (auto recalled = Recall(key)) {
      // Checked just now, so it holds for the rest of the walk as well.
      if (gOnceDepth > 0 && recalled->exists) gOnce[name] = *recalled;
      return *recalled;
    }
  }
  std::string dir = base;
  // Without the base's status nothing remembered is used for it.
  struct stat dirSt {};
  if (::stat(dir.c_str(), &dirSt) != 0) dirSt = {};
  // The directories whose listing decided a component; their status is the
  // one taken before they were read.
  std::vector<DirectoryStamp> watched;
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    std::string next;
    struct stat st;
    if (!Lookup(dir, dirSt, parts[i], next, st) || !S_ISDIR(st.st_mode)) {
      r.error = kPathNotFound;
      r.reason = "The directory " + Join(dir, parts[i]) + " does not exist.";
      return r;
    }
    if (next != Join(dir, parts[i])) watched.push_back(Stamp(dir, dirSt));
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
  if (r.host != Join(dir, r.last) || !r.exists) watched.push_back(Stamp(dir, dirSt));
  if (single && dirSt.st_ino != 0) Remember(key, r, std::move(watched));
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

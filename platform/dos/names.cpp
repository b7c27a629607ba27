#include "platform/dos/names.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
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

// The entry of dir that the component names: an exact match first, then the
// first (in byte order) that matches without regard to case.
bool Lookup(const std::string& dir, const std::string& component, std::string& host) {
  struct stat st;
  std::string exact = Join(dir, component);
  if (component == "." || component == ".." || ::stat(exact.c_str(), &st) == 0) {
    host = exact;
    return ::stat(exact.c_str(), &st) == 0;
  }
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return false;
  std::vector<std::string> matches;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != ".." && SameName(n, component)) matches.push_back(n);
  }
  ::closedir(d);
  if (matches.empty()) return false;
  std::sort(matches.begin(), matches.end());
  host = Join(dir, matches.front());
  return true;
}

// Matches one part (name or extension) the DOS way: * takes any run, ? one
// character or, at the part's end, none.
bool MatchPart(const char* p, const char* t) {
  for (;; ++p, ++t) {
    if (*p == '\0') return *t == '\0';
    if (*p == '*') {
      for (const char* rest = t;; ++rest) {
        if (MatchPart(p + 1, rest)) return true;
        if (*rest == '\0') return false;
      }
    }
    if (*p == '?') {
      if (*t == '\0') return MatchPart(p + 1, t) ;
      continue;
    }
    if (*t == '\0' || Fold(*p) != Fold(*t)) return false;
  }
}

void SplitExtension(const std::string& name, std::string& base, std::string& ext) {
  auto dot = name.rfind('.');
  if (dot == std::string::npos) {
    base = name;
    ext.clear();
  } else {
    base = name.substr(0, dot);
    ext = name.substr(dot + 1);
  }
}

}  // namespace

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Fold(a[i]) != Fold(b[i])) return false;
  return true;
}

bool WildcardMatch(const std::string& pattern, const std::string& name) {
  std::string pb, pe, nb, ne;
  SplitExtension(pattern, pb, pe);
  SplitExtension(name, nb, ne);
  return MatchPart(pb.c_str(), nb.c_str()) && MatchPart(pe.c_str(), ne.c_str());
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

Resolution Resolve(const std::string& name) {
  Resolution r;
  std::string rest = name;
  std::string base;
  if (rest.size() >= 2 && rest[1] == ':' &&
      ((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= 'a' && rest[0] <= 'z'))) {
    char drive = Fold(rest[0]);
    std::string variable = std::string("ROVADOD_DRIVE_") + drive;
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
  std::string dir = base;
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    std::string next;
    struct stat st;
    if (!Lookup(dir, parts[i], next) || ::stat(next.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      r.error = kPathNotFound;
      r.reason = "The directory " + Join(dir, parts[i]) + " does not exist.";
      return r;
    }
    dir = next;
  }
  r.directory = dir;
  r.last = parts.back();
  r.wildcard = r.last.find_first_of("*?") != std::string::npos;
  if (r.wildcard || r.last.empty()) {
    r.host = dir;
    return r;
  }
  std::string found;
  r.exists = Lookup(dir, r.last, found);
  r.host = r.exists ? found : Join(dir, r.last);
  return r;
}

std::optional<std::string> HostPath(const std::string& name) {
  Resolution r = Resolve(name);
  if (r.error) return std::nullopt;
  return r.host;
}

}  // namespace platform::dos

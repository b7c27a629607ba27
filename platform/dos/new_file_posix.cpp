// New files put in place whole on the POSIX host: the temporary is made,
// written and given its name through the directory's descriptor, so that
// every step acts on the directory that was looked up; its name is given
// with renameat2's RENAME_NOREPLACE, or a hard link where the file system
// lacks that. The steps and their words are in new_file.cpp.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/dos/names.h"
#include "platform/dos/new_file.h"

namespace platform::dos {
namespace {

int Fd(std::intptr_t native) { return static_cast<int>(native); }

std::string Reason(int err) { return std::strerror(err); }

bool ProcessRuns(std::uint32_t pid) {
  if (pid == 0 || pid > 0x7FFFFFFFu) return false;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// Writes all of data at offset; the bytes written.
std::size_t WriteAt(int fd, const char* data, std::size_t size, off_t offset, int& err) {
  std::size_t done = 0;
  err = 0;
  while (done < size) {
    ssize_t n = ::pwrite(fd, data + done, size - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      err = n < 0 ? errno : ENOSPC;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  return done;
}

}  // namespace

NewFilePlace FindNewFilePlace(const std::string& name) {
  NewFilePlace place;
  const Resolution r = Resolve(name);
  place.name = r;
  if (r.error) return place;
  place.foundLast = r.host.substr(r.host.find_last_of('/') + 1);
  // The lookup follows links; a link that points nowhere is an entry too,
  // and is never written through.
  struct stat st;
  if (::lstat(r.host.c_str(), &st) != 0) place.entry = r.exists ? PlaceEntry::Other : PlaceEntry::Nothing;
  else if (S_ISLNK(st.st_mode)) place.entry = r.exists ? PlaceEntry::Link : PlaceEntry::LinkToNowhere;
  else place.entry = S_ISREG(st.st_mode) ? PlaceEntry::Regular : PlaceEntry::Other;
  return place;
}

int OpenNewFileDirectory(NewFile& file, std::string& reason) {
  const std::string& path = file.directoryPath;
  int dir = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) {
    int err = errno;
    reason = "The directory " + path + " could not be opened: " + Reason(err) + ".";
    return ErrorFromErrno(err, kAccessDenied);
  }
  file.directory = dir;
  return 0;
}

std::vector<std::string> NewFileDirectoryEntries(const NewFile& file) {
  std::vector<std::string> names;
  int fd = ::openat(Fd(file.directory), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return names;
  DIR* d = ::fdopendir(fd);
  if (!d) {
    ::close(fd);
    return names;
  }
  while (dirent* e = ::readdir(d)) names.emplace_back(e->d_name);
  ::closedir(d);
  return names;
}

// A writer holds a write lock on its temporary for as long as it has it
// open; the process check covers the moment between its creation and the
// lock, and file systems without locks.
bool RemoveAbandonedTemporary(const NewFile& file, const std::string& entry, std::uint32_t owner) {
  if (ProcessRuns(owner)) return false;
  const int dir = Fd(file.directory);
  struct stat before;
  if (::fstatat(dir, entry.c_str(), &before, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(before.st_mode)) return false;
  int fd = ::openat(dir, entry.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st, now;
  struct flock lock {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  bool remove = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_ino == before.st_ino &&
                ::fcntl(fd, F_SETLK, &lock) == 0 &&
                ::fstatat(dir, entry.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == st.st_dev &&
                now.st_ino == st.st_ino;
  if (remove) remove = ::unlinkat(dir, entry.c_str(), 0) == 0;
  ::close(fd);
  return remove;
}

std::uint32_t CurrentProcess() { return static_cast<std::uint32_t>(::getpid()); }

int CreateTemporary(NewFile& file, std::string& reason) {
  int fd = ::openat(Fd(file.directory), file.temporary.c_str(),
                    O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) {
    int err = errno;
    if (err == EEXIST) return kFileExists;
    reason = "the temporary file " + file.temporary + " in " + file.directoryPath + " could not be made: " + Reason(err);
    return ErrorFromErrno(err, kAccessDenied);
  }
  // A bulletin a web server reads stays readable to it.
  struct stat replaced;
  if (file.replacing && ::fstatat(Fd(file.directory), file.last.c_str(), &replaced, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISREG(replaced.st_mode))
    ::fchmod(fd, replaced.st_mode & 0777);
  // Where locks are not kept, the process check alone protects it.
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  ::fcntl(fd, F_SETLK, &lock);
  file.native = fd;
  return 0;
}

std::size_t WriteTemporary(NewFile& file, const char* data, std::size_t size, std::uint64_t offset,
                           std::string& reason) {
  int err = 0;
  std::size_t done = WriteAt(Fd(file.native), data, size, static_cast<off_t>(offset), err);
  if (done < size) reason = Reason(err);
  return done;
}

bool CutTemporary(NewFile& file, std::uint64_t size, std::string& reason) {
  if (::ftruncate(Fd(file.native), static_cast<off_t>(size)) == 0) return true;
  reason = Reason(errno);
  return false;
}

bool FlushTemporary(NewFile& file, std::string& reason) {
  // EINVAL: a file system that keeps nothing to flush.
  if (::fsync(Fd(file.native)) == 0 || errno == EINVAL) return true;
  reason = Reason(errno);
  return false;
}

int PlaceTemporary(NewFile& file, std::string& reason) {
  const int dir = Fd(file.directory);
  const char* from = file.temporary.c_str();
  const char* to = file.last.c_str();
  if (file.replacing) {
    // rename replaces the entry itself: a link put there meanwhile is
    // replaced, never written through.
    if (::renameat(dir, from, dir, to) == 0) {
      file.temporary.clear();
      return 0;
    }
    int err = errno;
    reason = Reason(err);
    return ErrorFromErrno(err, kAccessDenied);
  }
#ifdef RENAME_NOREPLACE
  if (::renameat2(dir, from, dir, to, RENAME_NOREPLACE) == 0) return 0;
  int err = errno;
  if (err == EEXIST) return kFileExists;
  // Kernels and file systems that do not know the flag.
  if (err != EINVAL && err != ENOSYS && err != ENOTSUP && err != EOPNOTSUPP) {
    reason = Reason(err);
    return ErrorFromErrno(err, kAccessDenied);
  }
#endif
  if (::linkat(dir, from, dir, to, 0) != 0) {
    int linkErr = errno;
    if (linkErr == EEXIST) return kFileExists;
    reason = Reason(linkErr);
    return ErrorFromErrno(linkErr, kAccessDenied);
  }
  ::unlinkat(dir, from, 0);
  file.temporary.clear();
  return 0;
}

bool FlushNewFileDirectory(NewFile& file, std::string& reason) {
  if (::fsync(Fd(file.directory)) == 0 || errno == EINVAL) return true;
  reason = Reason(errno);
  return false;
}

void CloseNewFile(NewFile& file, bool removeTemporary) {
  if (removeTemporary && !file.temporary.empty() && file.directory != -1)
    ::unlinkat(Fd(file.directory), file.temporary.c_str(), 0);
  file.temporary.clear();
  if (file.native != -1) ::close(Fd(file.native));
  if (file.directory != -1) ::close(Fd(file.directory));
  file.native = file.directory = -1;
}

}  // namespace platform::dos

// Record and text files on the POSIX host: opened with open(2), locked with
// fcntl, moved with pread and pwrite. What the file services decide, alike
// on every host, is in file_table.cpp and file_opens.cpp.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>

#include "platform/dos.h"
#include "platform/dos/file_table.h"
#include "platform/dos/names.h"
#include "platform/dos/posix_io.h"

namespace platform::dos {
namespace {

int Fd(const OpenFile& f) { return static_cast<int>(f.native); }

std::string Reason(int err) { return std::strerror(err); }

HostRefusal Refused(int err) {
  HostRefusal why;
  why.reason = Reason(err);
  if (err == EACCES || err == EPERM || err == EROFS) {
    why.kind = HostRefusal::Kind::Permission;
    // A read-only file system refuses the write whatever the file allows.
    why.mayBeUnreadable = err != EROFS;
  } else {
    why.kind = HostRefusal::Kind::Error;
    why.code = ErrorFromErrno(err, kAccessDenied);
  }
  return why;
}

}  // namespace

void PrepareHostFiles() {
  ForgetDirectoryListings();
  // A write past the file-size limit is then a refused write (101), never
  // the end of the process.
  std::signal(SIGXFSZ, SIG_IGN);
}

HostEntry LookUpHostFile(const std::string& name) {
  Resolution r = Resolve(name);
  HostEntry e = EntryOf(r);
  if (!r.exists) return e;
  e.type = S_ISDIR(r.st.st_mode) ? HostEntry::Type::Directory
           : S_ISREG(r.st.st_mode) ? HostEntry::Type::File
                                   : HostEntry::Type::Other;
  // Without any write permission the file is read-only to everyone, the
  // superuser included; what else keeps us from writing it the open finds.
  e.readOnly = (r.st.st_mode & 0222) == 0;
  e.unwritable = IsReadOnly(r.st, r.host);
  return e;
}

// Asked with the effective ids, so that ownership, ACLs and the superuser's
// rights all count. Not by opening it: closing any descriptor of a file
// gives up this process's fcntl locks on it.
bool HostFileReadable(const std::string& host) {
  return ::faccessat(AT_FDCWD, host.c_str(), R_OK, AT_EACCESS) == 0 || (errno != EACCES && errno != EPERM);
}

std::intptr_t OpenHostFile(const std::string& host, std::uint8_t openMode, Creation creation, HostRefusal& why) {
  const std::uint8_t access = openMode & 0x07;
  int flags = access == kReadAccess ? O_RDONLY : access == kWriteAccess ? O_WRONLY : O_RDWR;
  if (creation == Creation::Emptied) flags |= O_CREAT | O_TRUNC;
  const int fd = ::open(host.c_str(), flags | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd >= 0) return fd;
  const int err = errno;
  why = Refused(err);
  struct stat st;
  if (why.kind == HostRefusal::Kind::Permission && ::stat(host.c_str(), &st) == 0) why.readOnly = IsReadOnly(st, host);
  return -1;
}

HostRefusal LockHostFile(std::intptr_t native, bool exclusive) {
  struct flock lock{};
  lock.l_type = exclusive ? F_WRLCK : F_RDLCK;
  lock.l_whence = SEEK_SET;
  HostRefusal why;
  if (::fcntl(static_cast<int>(native), F_SETLK, &lock) == 0) return why;
  const int err = errno;
  why.kind = err == EACCES || err == EAGAIN ? HostRefusal::Kind::Busy : HostRefusal::Kind::Error;
  why.code = kAccessDenied;
  why.reason = Reason(err);
  return why;
}

void ReleaseAndClose(OpenFile& f) {
  if (f.locked) {
    struct flock unlock{};
    unlock.l_type = F_UNLCK;
    unlock.l_whence = SEEK_SET;
    ::fcntl(Fd(f), F_SETLK, &unlock);
    f.locked = false;
  }
  ::close(Fd(f));
}

int CloseHostFile(OpenFile& f, std::string& reason) {
  int rc = ::close(Fd(f));
  int err = errno;
  if (rc == 0 || err == EINTR) return 0;
  reason = Reason(err);
  return ErrorFromErrno(err, kWriteError);
}

HostTransfer ReadHostFile(OpenFile& f, char* data, std::size_t size) {
  HostTransfer t;
  ssize_t n;
  do {
    n = ::read(Fd(f), data, size);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    t.code = kReadError;
    t.reason = Reason(errno);
  } else {
    t.done = static_cast<std::size_t>(n);
  }
  return t;
}

HostTransfer ReadHostAt(OpenFile& f, char* data, std::size_t size, std::uint64_t offset) {
  HostTransfer t;
  std::optional<std::size_t> done = ReadWholeAt(Fd(f), data, size, offset);
  if (done) {
    t.done = *done;
  } else {
    t.code = kReadError;
    t.reason = Reason(errno);
  }
  return t;
}

HostTransfer WriteHostFile(OpenFile& f, const char* data, std::size_t size, std::uint64_t offset) {
  HostTransfer w;
  while (w.done < size) {
    ssize_t n = ::pwrite(Fd(f), data + w.done, size - w.done, static_cast<off_t>(offset + w.done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      w.code = kWriteError;
      w.reason = Reason(n < 0 ? errno : ENOSPC);
      break;
    }
    w.done += static_cast<std::size_t>(n);
  }
  return w;
}

// fallocate claims the blocks of any hole in the range, or fails having
// changed nothing. FALLOC_FL_KEEP_SIZE, because a range past the end would
// otherwise grow the file before a byte of it is written. Only a full disk
// or quota refuses the write: any other failure (a file system without
// fallocate answers EOPNOTSUPP) leaves it to the way every host can take.
// Copy-on-write file systems (btrfs, reflinked XFS, ZFS) may still need new
// room to overwrite blocks that are already there.
Room ReserveHostRange(OpenFile& f, std::uint64_t offset, std::size_t size, std::string& reason) {
#ifdef __linux__
  int rc;
  do {
    rc = ::fallocate(Fd(f), FALLOC_FL_KEEP_SIZE, static_cast<off_t>(offset), static_cast<off_t>(size));
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) return Room::Reserved;
  const int err = errno;
  if (err != ENOSPC && err != EDQUOT && err != EFBIG) return Room::Unknown;
  reason = Reason(err);
  return Room::Refused;
#else
  (void)f, (void)offset, (void)size, (void)reason;
  return Room::Unknown;
#endif
}

// A write past it would stop at the limit and leave part of itself behind.
std::optional<std::uint64_t> HostFileSizeLimit() { return FileSizeLimit(); }

std::optional<std::uint64_t> HostFileSize(OpenFile& f, std::string& reason) {
  struct stat st;
  if (::fstat(Fd(f), &st) != 0) {
    reason = Reason(errno);
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(st.st_size);
}

}  // namespace platform::dos

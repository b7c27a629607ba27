// The change log's file on the POSIX host: opened with O_NOFOLLOW unless the
// operator named it, checked with fstat on the descriptor it got (so nothing
// can be swapped in between the check and the write), locked with fcntl,
// appended to with O_APPEND and cut back with ftruncate.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/dos.h"
#include "platform/dos/log_host.h"
#include "platform/dos/names.h"
#include "platform/dos/posix_io.h"

namespace platform::dos::loghost {
namespace {

int Fd(std::intptr_t native) { return static_cast<int>(native); }

std::string Reason(int err) { return std::strerror(err); }

Entry EntryOf(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return Entry::Directory;
  if (!S_ISREG(st.st_mode)) return Entry::Other;
  // Without any write permission the file is read-only to everyone, the
  // superuser included.
  if ((st.st_mode & 0222) == 0) return Entry::ReadOnly;
  return Entry::Regular;
}

bool SetLock(int fd, short type, bool& busy, std::string& reason) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;  // the whole file, however long it grows
  if (::fcntl(fd, F_SETLK, &lock) == 0) return true;
  busy = errno == EACCES || errno == EAGAIN;
  reason = Reason(errno);
  return false;
}

}  // namespace

Found Find(const std::string& name) {
  Found f;
  const Resolution r = Resolve(name);
  f.name = r;
  if (r.error) return f;
  struct stat own;
  f.link = ::lstat(r.host.c_str(), &own) == 0 && S_ISLNK(own.st_mode);
  if (r.exists) f.entry = EntryOf(r.st);
  return f;
}

Opened Open(const std::string& host, bool create, bool followLinks) {
  Opened o;
  // A pipe opened for reading and writing never waits for a reader.
  int flags = O_RDWR | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  if (!followLinks) flags |= O_NOFOLLOW;
  if (create) flags |= followLinks ? O_CREAT : O_CREAT | O_EXCL;
  int fd = ::open(host.c_str(), flags, 0666);
  if (fd < 0) {
    const int err = errno;
    if (err == ELOOP && !followLinks) {
      o.refused = Entry::Link;
    } else if (err == EISDIR) {
      o.refused = Entry::Directory;
    } else {
      o.error = err == EEXIST ? kFileExists : ErrorFromErrno(err, kAccessDenied);
      o.reason = Reason(err);
    }
    return o;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    o.error = kAccessDenied;
    o.reason = Reason(errno);
    ::close(fd);
    return o;
  }
  if (Entry entry = EntryOf(st); entry != Entry::Regular) {
    o.refused = entry;
    ::close(fd);
    return o;
  }
  o.native = fd;
  return o;
}

bool Lock(std::intptr_t native, bool& busy, std::string& reason) {
  busy = false;
  return SetLock(Fd(native), F_WRLCK, busy, reason);
}

void Unlock(std::intptr_t native) {
  bool busy = false;
  std::string reason;
  SetLock(Fd(native), F_UNLCK, busy, reason);
}

std::optional<std::uint64_t> Size(std::intptr_t native, std::string& reason) {
  struct stat st;
  if (::fstat(Fd(native), &st) != 0) {
    reason = Reason(errno);
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(st.st_size);
}

std::optional<std::string> ReadAt(std::intptr_t native, std::uint64_t offset, std::size_t size, std::string& reason) {
  std::string bytes(size, '\0');
  std::optional<std::size_t> done = ReadWholeAt(Fd(native), bytes.data(), size, offset);
  if (!done) {
    reason = Reason(errno);
    return std::nullopt;
  }
  bytes.resize(*done);
  return bytes;
}

std::size_t Append(std::intptr_t native, const char* data, std::size_t size, int& error, std::string& reason) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(Fd(native), data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = kWriteError;
      reason = Reason(n < 0 ? errno : ENOSPC);
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  return done;
}

bool CutBack(std::intptr_t native, std::uint64_t size, std::string& reason) {
  int rc;
  do {
    rc = ::ftruncate(Fd(native), static_cast<off_t>(size));
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) reason = Reason(errno);
  return rc == 0;
}

std::optional<std::uint64_t> SizeLimit() { return FileSizeLimit(); }

bool SameFile(std::intptr_t native, const std::string& host) {
  struct stat open, other;
  return ::fstat(Fd(native), &open) == 0 && ::stat(host.c_str(), &other) == 0 && open.st_dev == other.st_dev &&
         open.st_ino == other.st_ino;
}

void Close(std::intptr_t native) { ::close(Fd(native)); }

}  // namespace platform::dos::loghost

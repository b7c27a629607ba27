// Record and text files on the POSIX host: opened with open(2), locked with
// fcntl, moved with pread and pwrite. What every host does the same, and the
// module's state, are in file_table.cpp.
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
#include "platform/pc.h"

namespace platform::dos {
namespace {

// Opens, locks, reads, writes and closes files through POSIX calls, and answers the shared table's
// requests for host work. Opening resolves the name, checks what it leads to, opens a descriptor
// and registers it; later calls fetch the entry by handle and take the descriptor from it. Record
// reads and writes compute their byte offset from the entry's position, which moves on only after
// success. Text reading instead follows the descriptor's own offset, and text writing a stored
// write offset. Failures are recorded with Fail or RecordFail before their code is returned.
int Fd(const OpenFile& f) { return static_cast<int>(f.native); }

std::string Reason(int err) { return std::strerror(err); }

// Whether the program may read the file, asked with its effective ids, so
// that ownership, ACLs and the superuser's rights all count. Not by opening
// it: closing any descriptor of a file gives up this process's fcntl locks
// on it.
bool Readable(const std::string& host) {
  return ::faccessat(AT_FDCWD, host.c_str(), R_OK, AT_EACCESS) == 0 || (errno != EACCES && errno != EPERM);
}

// Looks the name up as an existing regular file to open with the DOS
// access; 0 or the error, recorded.
int ExistingFile(const std::string& operation, const std::string& name, std::uint8_t access, std::string& host) {
  Resolution r = Resolve(name);
  if (r.error) return Fail(r.error, operation, name, r.reason);
  if (r.wildcard || r.last.empty())
    return Fail(kFileNotFound, operation, name, "\"" + name + "\" does not name a single file.");
  if (!r.exists) return Fail(kFileNotFound, operation, name, "There is no file " + r.host + ".");
  const struct stat& st = r.st;
  if (S_ISDIR(st.st_mode))
    return Fail(kAccessDenied, operation, name, r.host + " is a directory, not a file.");
  if (!S_ISREG(st.st_mode))
    return Fail(kAccessDenied, operation, name, r.host + " is not a regular file.");
  // Without any write permission the file is read-only to everyone, the
  // superuser included; what else keeps us from writing it the open finds.
  if (access != kReadAccess && (st.st_mode & 0222) == 0)
    return PermissionFail(operation, name, r.host, NotWritable(Readable(r.host), access), true);
  host = r.host;
  return 0;
}

int OpenFailure(const std::string& operation, const std::string& name, const std::string& host, int err,
                std::uint8_t access) {
  if (err != EACCES && err != EPERM && err != EROFS)
    return Fail(ErrorFromErrno(err, kAccessDenied), operation, name,
                host + " could not be opened: " + Reason(err) + ".");
  if (access != kWriteAccess && err != EROFS && !Readable(host))
    return PermissionFail(operation, name, host, Refusal::Unreadable, access != kReadAccess);
  if (access == kReadAccess) return PermissionFail(operation, name, host, Refusal::Other, false, Reason(err));
  struct stat st;
  if (::stat(host.c_str(), &st) == 0 && IsReadOnly(st, host))
    return PermissionFail(operation, name, host, NotWritable(Readable(host), access), true);
  return PermissionFail(operation, name, host, Refusal::Other, true, Reason(err));
}

}  // namespace

// ---- What the shared part asks of this host ----------------------------------

void PrepareHostFiles() {
  ForgetDirectoryListings();
  // A write past the file-size limit is then a refused write (101), never
  // the end of the process.
  std::signal(SIGXFSZ, SIG_IGN);
}

void ReleaseAndClose(OpenFile& f) {
  if (f.locked) {
    // The zeroed start and length cover the whole file, since a length of 0 reaches to its end
    // whatever its size.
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
  // An interrupted close counts as done and is not repeated: on Linux the descriptor is already
  // released, and its number may by then belong to another file.
  if (rc == 0 || err == EINTR) return 0;
  reason = Reason(err);
  return ErrorFromErrno(err, kWriteError);
}

std::optional<std::size_t> ReadHostFile(OpenFile& f, char* data, std::size_t size, std::string& reason) {
  ssize_t n;
  do {
    // Goes on from the descriptor's own offset, so successive chunks follow each other without an
    // offset being kept in the entry.
    n = ::read(Fd(f), data, size);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    reason = Reason(errno);
    return std::nullopt;
  }
  return static_cast<std::size_t>(n);
}

std::optional<std::size_t> ReadHostAt(OpenFile& f, char* data, std::size_t size, std::uint64_t offset,
                                      std::string& reason) {
  std::optional<std::size_t> done = ReadWholeAt(Fd(f), data, size, offset);
  if (!done) reason = Reason(errno);
  return done;
}

HostWrite WriteHostFile(OpenFile& f, const char* data, std::size_t size, std::uint64_t offset) {
  HostWrite w;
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

// A write that would pass the process's file-size limit stops at the limit
// and leaves part of itself behind: it is refused whole, before any byte.
int RefusedPastSizeLimit(const OpenFile& f, std::uint64_t offset, std::size_t size) {
  const auto limit = FileSizeLimit();
  // Ending exactly on the limit is allowed: with a limit of 1000 and offset 900, 100 bytes pass
  // and 101 are refused.
  if (!limit || offset + size <= *limit) return 0;
  return Fail(kWriteError, "write", f.name,
              "The write to " + f.host + " would pass the file-size limit of " + std::to_string(*limit) +
                  " bytes (ulimit -f); nothing was written.");
}

std::optional<std::uint64_t> HostFileSize(OpenFile& f, std::string& reason) {
  struct stat st;
  if (::fstat(Fd(f), &st) != 0) {
    reason = Reason(errno);
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(st.st_size);
}

// ---- Record files ------------------------------------------------------------

int OpenRecordFile(RecordFile& file, const std::string& name, std::uint16_t recordSize) {
  CloseIfOpen(file.handle, name);
  std::uint8_t access = OpenMode() & 0x07;
  std::uint8_t sharing = (OpenMode() >> 4) & 0x07;
  if (access > kReadWriteAccess)
    return Fail(kInvalidAccessCode, "open", name, "The open mode asks for no known access.");
  if (recordSize == 0) return Fail(kAccessDenied, "open", name, "A record size of 0.");
  std::string host;
  if (int err = ExistingFile("open", name, access, host)) return err;

  int flags = (access == kReadAccess ? O_RDONLY : access == kWriteAccess ? O_WRONLY : O_RDWR);
  int fd = ::open(host.c_str(), flags | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return OpenFailure("open", name, host, errno, access);

  bool locked = false;
  if (sharing == 1) {
    // Deny-all sharing: no other process may hold the file meanwhile.
    struct flock lock{};
    lock.l_type = access == kReadAccess ? F_RDLCK : F_WRLCK;
    lock.l_whence = SEEK_SET;
    for (std::uint32_t waited = 0;; waited += kLockRetryMs) {
      if (::fcntl(fd, F_SETLK, &lock) == 0) break;
      int err = errno;
      if ((err == EACCES || err == EAGAIN) && waited < kLockWaitMs) {
        platform::Delay(kLockRetryMs);
        continue;
      }
      ::close(fd);
      if (err == EACCES || err == EAGAIN)
        return Fail(kAccessDenied, "open", name, host + " is held open by another program.");
      return Fail(kAccessDenied, "open", name, host + " could not be locked: " + Reason(err) + ".");
    }
    locked = true;
  }
  return RegisterRecordFile(file, fd, name, host, access, recordSize, locked);
}

int ReadRecord(RecordFile& file, std::uint8_t* record) {
  OpenFile* f = RecordForReading(file);
  if (!f) return LastFileResult();
  std::string reason;
  std::optional<std::size_t> done =
      ReadHostAt(*f, reinterpret_cast<char*>(record), f->recordSize, f->position * f->recordSize, reason);
  if (!done) return RecordFail(kReadError, "read", *f, "could not be read: " + reason + ".");
  if (*done < f->recordSize)
    return RecordFail(kReadError, "read", *f, "is not wholly in the file.");
  ++f->position;
  return Done();
}

int ReadRecords(RecordFile& file, std::uint8_t* records, std::uint32_t most, std::uint32_t& read) {
  read = 0;
  OpenFile* f = RecordForReading(file);
  if (!f) return LastFileResult();
  std::string reason;
  std::optional<std::size_t> done = ReadHostAt(*f, reinterpret_cast<char*>(records), std::size_t{most} * f->recordSize,
                                               f->position * f->recordSize, reason);
  if (!done) return Fail(kReadError, "read", f->name, f->host + " could not be read: " + reason + ".");
  read = static_cast<std::uint32_t>(*done / f->recordSize);
  f->position += read;
  return Done();
}

// ---- Text files --------------------------------------------------------------

int OpenTextForReading(TextFile& file, const std::string& name) {
  CloseIfOpen(file.handle, name);
  std::string host;
  if (int err = ExistingFile("open", name, kReadAccess, host)) return err;
  int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return OpenFailure("open", name, host, errno, kReadAccess);
  return RegisterTextFile(file, fd, FileKind::TextReading, name, host);
}

int CreateTextFile(TextFile& file, const std::string& name) {
  CloseIfOpen(file.handle, name);
  Resolution r = Resolve(name);
  if (r.error) return Fail(r.error, "create", name, r.reason);
  if (r.wildcard || r.last.empty())
    return Fail(kPathNotFound, "create", name, "\"" + name + "\" is no name a file can have.");
  if (r.exists) {
    const struct stat& st = r.st;
    if (S_ISDIR(st.st_mode))
      return Fail(kAccessDenied, "create", name, r.host + " is a directory, not a file.");
    if (IsReadOnly(st, r.host))
      return PermissionFail("create", name, r.host, NotWritable(Readable(r.host), kWriteAccess), true);
  }
  int fd = ::open(r.host.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return OpenFailure("create", name, r.host, errno, kWriteAccess);
  return RegisterTextFile(file, fd, FileKind::TextWriting, name, r.host);
}

int OpenTextForAppending(TextFile& file, const std::string& name) {
  CloseIfOpen(file.handle, name);
  std::string host;
  if (int err = ExistingFile("append", name, kReadWriteAccess, host)) return err;
  int fd = ::open(host.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return OpenFailure("append", name, host, errno, kReadWriteAccess);
  struct stat st;
  off_t end = ::fstat(fd, &st) == 0 ? st.st_size : ::lseek(fd, 0, SEEK_END);
  // A final Ctrl+Z marks the end; new lines go over it.
  char last = 0;
  if (end > 0 && ::pread(fd, &last, 1, end - 1) == 1 && last == kCtrlZ) --end;
  return RegisterTextFile(file, fd, FileKind::TextWriting, name, host, static_cast<std::uint64_t>(end));
}

}  // namespace platform::dos

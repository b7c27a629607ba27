// Record and text files, the last result and its check. The module's state:
// every file the program holds open, the open mode, the last result and the
// write fault seam.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <map>
#include <optional>

#include "platform/dos.h"
#include "platform/dos/names.h"
#include "platform/pc.h"

namespace platform::dos {
namespace {

constexpr char kCtrlZ = 0x1A;
constexpr int kInvalidAccessCode = 12;
// A file held by another program is waited for as long as DOS's three more
// tries 100 ms apart take, but tried every millisecond: a program that
// holds it for a moment every few milliseconds (the add-on writing record
// after record) would otherwise be met at the same point of its cycle at
// every try.
constexpr std::uint32_t kLockWaitMs = 300;
constexpr std::uint32_t kLockRetryMs = 1;

enum class Kind { Record, TextIn, TextOut };

struct OpenFile {
  int fd = -1;
  Kind kind = Kind::Record;
  std::string name;  // as the program gave it
  std::string host;
  std::uint8_t access = kReadWriteAccess;
  bool locked = false;
  std::uint16_t recordSize = 128;
  std::uint64_t position = 0;  // record files: the next record
  // Text files read through a buffer; written ones at an offset.
  std::string buffer;
  std::size_t at = 0;
  bool drained = false;
  off_t writeOffset = 0;
};

struct DosState {
  std::map<int, OpenFile> files;
  int nextHandle = 5;  // 0-4 are DOS's own
  std::uint8_t openMode = kDefaultOpenMode;
  int lastCode = 0;
  std::string lastPlace;
  std::string lastDetail;
  std::optional<unsigned> failAfter;
  // Told after a failure to open for writing that permissions or a
  // read-only file system caused.
  std::string readOnlyAdvice;
  std::function<void()> afterRecordClose;
};

DosState gDos;

int Done() {
  gDos.lastCode = 0;
  gDos.lastPlace.clear();
  gDos.lastDetail.clear();
  return 0;
}

int Fail(int code, const std::string& operation, const std::string& name, const std::string& detail) {
  gDos.lastCode = code;
  gDos.lastPlace = name.empty() ? operation : operation + " " + name;
  gDos.lastDetail = detail;
  return code;
}

std::string Reason(int err) { return std::strerror(err); }

std::string WithReadOnlyAdvice(const std::string& detail) {
  return gDos.readOnlyAdvice.empty() ? detail : detail + " " + gDos.readOnlyAdvice;
}

// Errors 100 and 101 of a record file name the record as the editor's
// screen counts it, from 1, so that the operator can find it.
int RecordFail(int code, const std::string& operation, const OpenFile& f, const std::string& what) {
  return Fail(code, operation, f.name, "Record " + std::to_string(f.position + 1) + " of " + f.host + " " + what);
}

void Release(OpenFile& f) {
  if (f.locked) {
    struct flock unlock{};
    unlock.l_type = F_UNLCK;
    unlock.l_whence = SEEK_SET;
    ::fcntl(f.fd, F_SETLK, &unlock);
    f.locked = false;
  }
}

void CloseAll() {
  for (auto& [handle, f] : gDos.files) {
    Release(f);
    ::close(f.fd);
  }
  gDos.files.clear();
}

OpenFile* Find(int handle) {
  auto it = gDos.files.find(handle);
  return it == gDos.files.end() ? nullptr : &it->second;
}

int Register(OpenFile f) {
  int handle = gDos.nextHandle++;
  gDos.files.emplace(handle, std::move(f));
  return handle;
}

// Looks the name up as an existing regular file; 0 or the error, recorded.
int ExistingFile(const std::string& operation, const std::string& name, bool forWriting,
                 std::string& host) {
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
  if (forWriting && (st.st_mode & 0222) == 0)
    return Fail(kAccessDenied, operation, name, WithReadOnlyAdvice(r.host + " is read-only."));
  host = r.host;
  return 0;
}

int OpenFailure(const std::string& operation, const std::string& name, const std::string& host,
                int err, bool forWriting) {
  bool permission = err == EACCES || err == EPERM || err == EROFS;
  struct stat st;
  std::string detail = permission && ::stat(host.c_str(), &st) == 0 && IsReadOnly(st, host)
                           ? host + " is read-only."
                           : host + " could not be opened: " + Reason(err) + ".";
  if (permission && forWriting) detail = WithReadOnlyAdvice(detail);
  return Fail(ErrorFromErrno(err, kAccessDenied), operation, name, detail);
}

bool WriteRefusedBySeam() {
  if (!gDos.failAfter) return false;
  if (*gDos.failAfter > 0) {
    --*gDos.failAfter;
    return false;
  }
  gDos.failAfter.reset();
  return true;
}

// A write that would pass the process's file-size limit stops at the limit
// and leaves part of itself behind: it is refused whole, before any byte.
// 0, or the failure recorded.
int RefusedPastSizeLimit(const OpenFile& f, off_t offset, std::size_t size) {
  struct rlimit rl;
  if (::getrlimit(RLIMIT_FSIZE, &rl) != 0 || rl.rlim_cur == RLIM_INFINITY) return 0;
  if (static_cast<std::uint64_t>(offset) + size <= rl.rlim_cur) return 0;
  return Fail(kWriteError, "write", f.name,
              "The write to " + f.host + " would pass the file-size limit of " + std::to_string(rl.rlim_cur) +
                  " bytes (ulimit -f); nothing was written.");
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

// The next byte of a text file being read: the character, -1 at the end of
// the data, -2 on a read error (recorded).
int Peek(OpenFile& f) {
  if (f.at < f.buffer.size()) return static_cast<unsigned char>(f.buffer[f.at]);
  if (f.drained) return -1;
  char chunk[4096];
  ssize_t n;
  do {
    n = ::read(f.fd, chunk, sizeof chunk);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    int err = errno;
    Fail(kReadError, "read", f.name, f.host + " could not be read: " + Reason(err) + ".");
    f.drained = true;
    return -2;
  }
  if (n == 0) {
    f.drained = true;
    return -1;
  }
  f.buffer.assign(chunk, static_cast<std::size_t>(n));
  f.at = 0;
  return static_cast<unsigned char>(f.buffer[0]);
}

int CloseHandle(int& handle, const char* what) {
  OpenFile* f = Find(handle);
  if (!f) return Fail(kFileNotOpen, "close", what, "The file is not open.");
  // Closing gives the lock back.
  f->locked = false;
  int rc = ::close(f->fd);
  int err = errno;
  OpenFile closed = std::move(*f);
  gDos.files.erase(handle);
  handle = -1;
  if (rc != 0 && err != EINTR)
    return Fail(ErrorFromErrno(err, kWriteError), "close", closed.name,
                closed.host + " could not be closed: " + Reason(err) + ".");
  return Done();
}

}  // namespace

void InitDosServices() {
  CloseAll();
  gDos = DosState{};
  ForgetDirectoryListings();
  // A write past the file-size limit is then a refused write (101), never
  // the end of the process.
  std::signal(SIGXFSZ, SIG_IGN);
}

void SetReadOnlyAdvice(const std::string& text) { gDos.readOnlyAdvice = text; }

void SetOpenMode(std::uint8_t mode) { gDos.openMode = mode; }
std::uint8_t OpenMode() { return gDos.openMode; }

// ---- Record files ------------------------------------------------------------

int OpenRecordFile(RecordFile& file, const std::string& name, std::uint16_t recordSize) {
  if (Find(file.handle)) CloseHandle(file.handle, name.c_str());
  file.handle = -1;
  std::uint8_t access = gDos.openMode & 0x07;
  std::uint8_t sharing = (gDos.openMode >> 4) & 0x07;
  if (access > kReadWriteAccess)
    return Fail(kInvalidAccessCode, "open", name, "The open mode asks for no known access.");
  if (recordSize == 0) return Fail(kAccessDenied, "open", name, "A record size of 0.");
  std::string host;
  if (int err = ExistingFile("open", name, access != kReadAccess, host)) return err;

  int flags = (access == kReadAccess ? O_RDONLY : access == kWriteAccess ? O_WRONLY : O_RDWR);
  int fd = ::open(host.c_str(), flags | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return OpenFailure("open", name, host, errno, access != kReadAccess);

  OpenFile f;
  f.fd = fd;
  f.kind = Kind::Record;
  f.name = name;
  f.host = host;
  f.access = access;
  f.recordSize = recordSize;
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
    f.locked = true;
  }
  file.handle = Register(std::move(f));
  return Done();
}

int SeekRecord(RecordFile& file, std::uint32_t record) {
  OpenFile* f = Find(file.handle);
  if (!f || f->kind != Kind::Record) return Fail(kFileNotOpen, "seek", "", "The file is not open.");
  f->position = record;
  return Done();
}

int ReadRecord(RecordFile& file, std::uint8_t* record) {
  OpenFile* f = Find(file.handle);
  if (!f || f->kind != Kind::Record) return Fail(kFileNotOpen, "read", "", "The file is not open.");
  if (f->access == kWriteAccess)
    return Fail(kAccessDenied, "read", f->name, f->host + " was opened for writing only.");
  off_t offset = static_cast<off_t>(f->position * f->recordSize);
  std::size_t done = 0;
  while (done < f->recordSize) {
    ssize_t n = ::pread(f->fd, record + done, f->recordSize - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int err = errno;
      return RecordFail(kReadError, "read", *f, "could not be read: " + Reason(err) + ".");
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  if (done < f->recordSize)
    return RecordFail(kReadError, "read", *f, "is not wholly in the file.");
  ++f->position;
  return Done();
}

int ReadRecords(RecordFile& file, std::uint8_t* records, std::uint32_t most, std::uint32_t& read) {
  read = 0;
  OpenFile* f = Find(file.handle);
  if (!f || f->kind != Kind::Record) return Fail(kFileNotOpen, "read", "", "The file is not open.");
  if (f->access == kWriteAccess)
    return Fail(kAccessDenied, "read", f->name, f->host + " was opened for writing only.");
  const std::size_t size = std::size_t{most} * f->recordSize;
  const off_t offset = static_cast<off_t>(f->position * f->recordSize);
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::pread(f->fd, records + done, size - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int err = errno;
      return Fail(kReadError, "read", f->name, f->host + " could not be read: " + Reason(err) + ".");
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  read = static_cast<std::uint32_t>(done / f->recordSize);
  f->position += read;
  return Done();
}

int WriteRecord(RecordFile& file, const std::uint8_t* record) {
  OpenFile* f = Find(file.handle);
  if (!f || f->kind != Kind::Record) return Fail(kFileNotOpen, "write", "", "The file is not open.");
  if (f->access == kReadAccess)
    return Fail(kAccessDenied, "write", f->name, f->host + " was opened for reading only.");
  if (WriteRefusedBySeam()) return RecordFail(kWriteError, "write", *f, "was refused by the disk.");
  off_t offset = static_cast<off_t>(f->position * f->recordSize);
  if (int refused = RefusedPastSizeLimit(*f, offset, f->recordSize)) return refused;
  int err = 0;
  std::size_t done = WriteAt(f->fd, reinterpret_cast<const char*>(record), f->recordSize, offset, err);
  if (done < f->recordSize)
    return RecordFail(kWriteError, "write", *f, "could not be written: " + Reason(err ? err : ENOSPC) + ".");
  ++f->position;
  return Done();
}

int OverwriteRecord(RecordFile& file, const std::uint8_t* record) {
  OpenFile* f = Find(file.handle);
  if (!f || f->kind != Kind::Record) return Fail(kFileNotOpen, "write", "", "The file is not open.");
  struct stat st;
  if (::fstat(f->fd, &st) != 0) {
    int err = errno;
    return RecordFail(kWriteError, "write", *f, "could not be written, the file not measured: " + Reason(err) + ".");
  }
  if ((f->position + 1) * f->recordSize > static_cast<std::uint64_t>(st.st_size))
    return RecordFail(kReadError, "write", *f, "is not wholly in the file, which is not extended.");
  return WriteRecord(file, record);
}

int RecordFileSize(RecordFile& file, std::uint32_t& records) {
  records = 0;
  OpenFile* f = Find(file.handle);
  if (!f || f->kind != Kind::Record) return Fail(kFileNotOpen, "size", "", "The file is not open.");
  struct stat st;
  if (::fstat(f->fd, &st) != 0) {
    int err = errno;
    return Fail(kReadError, "size", f->name, f->host + " could not be measured: " + Reason(err) + ".");
  }
  std::uint64_t whole = static_cast<std::uint64_t>(st.st_size) / f->recordSize;
  records = whole > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(whole);
  return Done();
}

int CloseRecordFile(RecordFile& file) {
  const int result = CloseHandle(file.handle, "");
  if (gDos.afterRecordClose) gDos.afterRecordClose();
  return result;
}

// ---- Text files --------------------------------------------------------------

int OpenTextForReading(TextFile& file, const std::string& name) {
  if (Find(file.handle)) CloseHandle(file.handle, name.c_str());
  file.handle = -1;
  std::string host;
  if (int err = ExistingFile("open", name, false, host)) return err;
  int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return OpenFailure("open", name, host, errno, false);
  OpenFile f;
  f.fd = fd;
  f.kind = Kind::TextIn;
  f.name = name;
  f.host = host;
  f.access = kReadAccess;
  file.handle = Register(std::move(f));
  return Done();
}

int CreateTextFile(TextFile& file, const std::string& name) {
  if (Find(file.handle)) CloseHandle(file.handle, name.c_str());
  file.handle = -1;
  Resolution r = Resolve(name);
  if (r.error) return Fail(r.error, "create", name, r.reason);
  if (r.wildcard || r.last.empty())
    return Fail(kPathNotFound, "create", name, "\"" + name + "\" is no name a file can have.");
  if (r.exists) {
    const struct stat& st = r.st;
    if (S_ISDIR(st.st_mode))
      return Fail(kAccessDenied, "create", name, r.host + " is a directory, not a file.");
    if (IsReadOnly(st, r.host))
      return Fail(kAccessDenied, "create", name, WithReadOnlyAdvice(r.host + " is read-only."));
  }
  int fd = ::open(r.host.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return OpenFailure("create", name, r.host, errno, true);
  OpenFile f;
  f.fd = fd;
  f.kind = Kind::TextOut;
  f.name = name;
  f.host = r.host;
  f.access = kWriteAccess;
  file.handle = Register(std::move(f));
  return Done();
}

int OpenTextForAppending(TextFile& file, const std::string& name) {
  if (Find(file.handle)) CloseHandle(file.handle, name.c_str());
  file.handle = -1;
  std::string host;
  if (int err = ExistingFile("append", name, true, host)) return err;
  int fd = ::open(host.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return OpenFailure("append", name, host, errno, true);
  struct stat st;
  off_t end = ::fstat(fd, &st) == 0 ? st.st_size : ::lseek(fd, 0, SEEK_END);
  // A final Ctrl+Z marks the end; new lines go over it.
  char last = 0;
  if (end > 0 && ::pread(fd, &last, 1, end - 1) == 1 && last == kCtrlZ) --end;
  OpenFile f;
  f.fd = fd;
  f.kind = Kind::TextOut;
  f.name = name;
  f.host = host;
  f.access = kWriteAccess;
  f.writeOffset = end;
  file.handle = Register(std::move(f));
  return Done();
}

int ReadTextLine(TextFile& file, std::string& line, std::size_t capacity) {
  line.clear();
  OpenFile* f = Find(file.handle);
  if (!f || f->kind != Kind::TextIn) return Fail(kFileNotOpen, "read", "", "The file is not open for reading.");
  for (;;) {
    int c = Peek(*f);
    if (c == -2) return gDos.lastCode;
    if (c == -1 || c == kCtrlZ) break;
    ++f->at;
    if (c == '\n') break;
    if (c == '\r') {
      int next = Peek(*f);
      if (next == -2) return gDos.lastCode;
      if (next == '\n') ++f->at;
      break;
    }
    if (line.size() < capacity) line += static_cast<char>(c);
  }
  return Done();
}

bool TextAtEnd(TextFile& file) {
  OpenFile* f = Find(file.handle);
  if (!f || f->kind != Kind::TextIn) {
    Fail(kFileNotOpen, "eof", "", "The file is not open for reading.");
    return true;
  }
  int c = Peek(*f);
  if (c == -2) return true;
  Done();
  return c == -1 || c == kCtrlZ;
}

int WriteTextLine(TextFile& file, const std::string& line) {
  OpenFile* f = Find(file.handle);
  if (!f || f->kind != Kind::TextOut) return Fail(kFileNotOpen, "write", "", "The file is not open for writing.");
  if (WriteRefusedBySeam())
    return Fail(kWriteError, "write", f->name, "The disk refused the write to " + f->host + ".");
  std::string data = line + "\r\n";
  if (int refused = RefusedPastSizeLimit(*f, f->writeOffset, data.size())) return refused;
  int err = 0;
  std::size_t done = WriteAt(f->fd, data.data(), data.size(), f->writeOffset, err);
  f->writeOffset += static_cast<off_t>(done);
  if (done < data.size())
    return Fail(kWriteError, "write", f->name,
                f->host + " could not be written: " + Reason(err ? err : ENOSPC) + ".");
  return Done();
}

int CloseTextFile(TextFile& file) { return CloseHandle(file.handle, ""); }

// ---- Results ---------------------------------------------------------------------

int LastFileResult() { return gDos.lastCode; }

void CheckLastFileOperation() {
  if (gDos.lastCode == 0) return;
  int code = gDos.lastCode;
  std::string place = gDos.lastPlace;
  std::string detail = gDos.lastDetail;
  CloseAll();
  gDos.lastCode = 0;
  platform::RunTimeError(code, place, detail);
}

void FailNextWrite(unsigned after) { gDos.failAfter = after; }

void AfterEveryRecordClose(std::function<void()> action) { gDos.afterRecordClose = std::move(action); }

}  // namespace platform::dos

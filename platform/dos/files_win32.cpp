// Record and text files on Windows, opened with the share modes that the
// DOS open mode asks for; always binary, so CR LF and Ctrl+Z reach the
// program as bytes. The module's state: every file the program holds open,
// the open mode, the last result and the write fault seam.
#include <functional>
#include <map>
#include <optional>

#include "platform/dos.h"
#include "platform/dos/names_win32.h"
#include "platform/dos/share_modes.h"
#include "platform/pc.h"
#include "platform/win32/text.h"
#include "platform/win32/windows_api.h"

namespace platform::dos {
namespace {

static_assert(kFileShareRead == FILE_SHARE_READ && kFileShareWrite == FILE_SHARE_WRITE);

constexpr char kCtrlZ = 0x1A;
constexpr int kInvalidAccessCode = 12;
// A file held by another program is tried again every millisecond for
// 300 ms, so that one that holds it briefly and often is not met at the same
// point of its cycle at every try.
constexpr std::uint32_t kLockWaitMs = 300;
constexpr std::uint32_t kLockRetryMs = 1;

enum class Kind { Record, TextIn, TextOut };

struct OpenFile {
  HANDLE h = INVALID_HANDLE_VALUE;
  Kind kind = Kind::Record;
  std::string name;  // as the program gave it
  std::string host;
  std::uint8_t access = kReadWriteAccess;
  bool locked = false;
  std::uint16_t recordSize = 128;
  std::uint64_t position = 0;  // record files: the next record
  std::string buffer;
  std::size_t at = 0;
  bool drained = false;
  std::uint64_t writeOffset = 0;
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
  // read-only medium caused.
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

std::string Reason(DWORD err) { return win32::SystemMessage(err); }

OVERLAPPED At(std::uint64_t offset) {
  OVERLAPPED o{};
  o.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  o.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return o;
}

void Release(OpenFile& f) {
  if (f.locked) {
    OVERLAPPED o = At(0);
    UnlockFileEx(f.h, 0, MAXDWORD, MAXDWORD, &o);
    f.locked = false;
  }
}

void CloseAll() {
  for (auto& [handle, f] : gDos.files) {
    Release(f);
    ::CloseHandle(f.h);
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

std::string WithReadOnlyAdvice(const std::string& detail) {
  return gDos.readOnlyAdvice.empty() ? detail : detail + " " + gDos.readOnlyAdvice;
}

bool Busy(DWORD err) { return err == ERROR_SHARING_VIOLATION || err == ERROR_LOCK_VIOLATION; }

// Looks the name up as an existing file; 0 or the error, recorded.
int ExistingFile(const std::string& operation, const std::string& name, bool forWriting, std::string& host) {
  WinResolution r = ResolveWin32(name);
  if (r.error) return Fail(r.error, operation, name, r.reason);
  if (r.wildcard || r.last.empty())
    return Fail(kFileNotFound, operation, name, "\"" + name + "\" does not name a single file.");
  if (!r.exists) return Fail(kFileNotFound, operation, name, "There is no file " + r.host + ".");
  if (r.attributes & FILE_ATTRIBUTE_DIRECTORY)
    return Fail(kAccessDenied, operation, name, r.host + " is a directory, not a file.");
  if (r.attributes & FILE_ATTRIBUTE_DEVICE)
    return Fail(kAccessDenied, operation, name, r.host + " is not a regular file.");
  if (forWriting && (r.attributes & FILE_ATTRIBUTE_READONLY))
    return Fail(kAccessDenied, operation, name, WithReadOnlyAdvice(r.host + " is read-only."));
  host = r.host;
  return 0;
}

int OpenFailure(const std::string& operation, const std::string& name, const std::string& host, DWORD err) {
  if (err == ERROR_WRITE_PROTECT)
    return Fail(kAccessDenied, operation, name, WithReadOnlyAdvice(host + " is on a read-only medium."));
  return Fail(ErrorFromWin32(err, kAccessDenied), operation, name,
              host + " could not be opened: " + Reason(err) + ".");
}

HANDLE OpenHandle(const std::string& host, DWORD access, DWORD share, DWORD disposition) {
  return CreateFileW(win32::WideFromCp437(host).c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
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

// Writes all of data at offset; the bytes written.
std::size_t WriteAt(HANDLE h, const char* data, std::size_t size, std::uint64_t offset, DWORD& err) {
  std::size_t done = 0;
  err = 0;
  while (done < size) {
    OVERLAPPED o = At(offset + done);
    DWORD n = 0;
    if (!WriteFile(h, data + done, static_cast<DWORD>(size - done), &n, &o)) {
      err = GetLastError();
      break;
    }
    if (n == 0) {
      err = ERROR_DISK_FULL;
      break;
    }
    done += n;
  }
  return done;
}

// Reads up to size bytes at offset; the bytes read, or nullopt with err.
std::optional<std::size_t> ReadAt(HANDLE h, char* data, std::size_t size, std::uint64_t offset, DWORD& err) {
  std::size_t done = 0;
  err = 0;
  while (done < size) {
    OVERLAPPED o = At(offset + done);
    DWORD n = 0;
    if (!ReadFile(h, data + done, static_cast<DWORD>(size - done), &n, &o)) {
      err = GetLastError();
      if (err == ERROR_HANDLE_EOF) break;
      return std::nullopt;
    }
    if (n == 0) break;
    done += n;
  }
  return done;
}

std::optional<std::uint64_t> SizeOf(HANDLE h) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(h, &size)) return std::nullopt;
  return static_cast<std::uint64_t>(size.QuadPart);
}

int Peek(OpenFile& f) {
  if (f.at < f.buffer.size()) return static_cast<unsigned char>(f.buffer[f.at]);
  if (f.drained) return -1;
  char chunk[4096];
  DWORD n = 0;
  if (!ReadFile(f.h, chunk, sizeof chunk, &n, nullptr)) {
    DWORD err = GetLastError();
    if (err != ERROR_HANDLE_EOF && err != ERROR_BROKEN_PIPE) {
      Fail(kReadError, "read", f.name, f.host + " could not be read: " + Reason(err) + ".");
      f.drained = true;
      return -2;
    }
    n = 0;
  }
  if (n == 0) {
    f.drained = true;
    return -1;
  }
  f.buffer.assign(chunk, n);
  f.at = 0;
  return static_cast<unsigned char>(f.buffer[0]);
}

int CloseFile(int& handle, const char* what) {
  OpenFile* f = Find(handle);
  if (!f) return Fail(kFileNotOpen, "close", what, "The file is not open.");
  // Closing gives the lock back.
  f->locked = false;
  BOOL ok = ::CloseHandle(f->h);
  DWORD err = GetLastError();
  OpenFile closed = std::move(*f);
  gDos.files.erase(handle);
  handle = -1;
  if (!ok)
    return Fail(ErrorFromWin32(err, kWriteError), "close", closed.name,
                closed.host + " could not be closed: " + Reason(err) + ".");
  return Done();
}

}  // namespace

void InitDosServices() {
  CloseAll();
  gDos = DosState{};
}

void SetReadOnlyAdvice(const std::string& text) { gDos.readOnlyAdvice = text; }

void SetOpenMode(std::uint8_t mode) { gDos.openMode = mode; }
std::uint8_t OpenMode() { return gDos.openMode; }

// ---- Record files ------------------------------------------------------------

int OpenRecordFile(RecordFile& file, const std::string& name, std::uint16_t recordSize) {
  if (Find(file.handle)) CloseFile(file.handle, name.c_str());
  file.handle = -1;
  std::optional<ShareRule> rule = ShareRuleFor(gDos.openMode);
  if (!rule) return Fail(kInvalidAccessCode, "open", name, "The open mode asks for no known access.");
  if (recordSize == 0) return Fail(kAccessDenied, "open", name, "A record size of 0.");
  std::string host;
  if (int err = ExistingFile("open", name, rule->write, host)) return err;

  DWORD access = (rule->read ? GENERIC_READ : 0) | (rule->write ? GENERIC_WRITE : 0);
  HANDLE h = INVALID_HANDLE_VALUE;
  bool locked = false;
  // Another program holding the file denies either the open (its share mode)
  // or the lock (its byte-range or fcntl lock); both are tried again, as DOS
  // does for sharing conflicts.
  for (std::uint32_t waited = 0;; waited += kLockRetryMs) {
    DWORD err = 0;
    h = OpenHandle(host, access, rule->shareMode, OPEN_EXISTING);
    if (h == INVALID_HANDLE_VALUE) {
      err = GetLastError();
    } else if (rule->lock != ShareRule::Lock::None) {
      OVERLAPPED o = At(0);
      DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (rule->lock == ShareRule::Lock::Exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
      if (LockFileEx(h, flags, 0, MAXDWORD, MAXDWORD, &o)) {
        locked = true;
      } else {
        err = GetLastError();
        ::CloseHandle(h);
        h = INVALID_HANDLE_VALUE;
      }
    }
    if (h != INVALID_HANDLE_VALUE) break;
    if (Busy(err) && waited < kLockWaitMs) {
      platform::Delay(kLockRetryMs);
      continue;
    }
    if (Busy(err)) return Fail(kAccessDenied, "open", name, host + " is held open by another program.");
    return OpenFailure("open", name, host, err);
  }

  OpenFile f;
  f.h = h;
  f.kind = Kind::Record;
  f.name = name;
  f.host = host;
  f.access = gDos.openMode & 0x07;
  f.recordSize = recordSize;
  f.locked = locked;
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
  DWORD err = 0;
  auto done = ReadAt(f->h, reinterpret_cast<char*>(record), f->recordSize, f->position * f->recordSize, err);
  if (!done) {
    if (err == ERROR_LOCK_VIOLATION)
      return Fail(kAccessDenied, "read", f->name, "Another program has locked part of " + f->host + ".");
    return Fail(kReadError, "read", f->name, f->host + " could not be read: " + Reason(err) + ".");
  }
  if (*done < f->recordSize)
    return Fail(kReadError, "read", f->name,
                "Record " + std::to_string(f->position) + " is not wholly in " + f->host + ".");
  ++f->position;
  return Done();
}

int ReadRecords(RecordFile& file, std::uint8_t* records, std::uint32_t most, std::uint32_t& read) {
  read = 0;
  OpenFile* f = Find(file.handle);
  if (!f || f->kind != Kind::Record) return Fail(kFileNotOpen, "read", "", "The file is not open.");
  if (f->access == kWriteAccess)
    return Fail(kAccessDenied, "read", f->name, f->host + " was opened for writing only.");
  DWORD err = 0;
  auto done = ReadAt(f->h, reinterpret_cast<char*>(records), std::size_t{most} * f->recordSize,
                     f->position * f->recordSize, err);
  if (!done) {
    if (err == ERROR_LOCK_VIOLATION)
      return Fail(kAccessDenied, "read", f->name, "Another program has locked part of " + f->host + ".");
    return Fail(kReadError, "read", f->name, f->host + " could not be read: " + Reason(err) + ".");
  }
  read = static_cast<std::uint32_t>(*done / f->recordSize);
  f->position += read;
  return Done();
}

int WriteRecord(RecordFile& file, const std::uint8_t* record) {
  OpenFile* f = Find(file.handle);
  if (!f || f->kind != Kind::Record) return Fail(kFileNotOpen, "write", "", "The file is not open.");
  if (f->access == kReadAccess)
    return Fail(kAccessDenied, "write", f->name, f->host + " was opened for reading only.");
  if (WriteRefusedBySeam())
    return Fail(kWriteError, "write", f->name, "The disk refused the write to " + f->host + ".");
  DWORD err = 0;
  std::size_t done =
      WriteAt(f->h, reinterpret_cast<const char*>(record), f->recordSize, f->position * f->recordSize, err);
  if (done < f->recordSize) {
    if (err == ERROR_LOCK_VIOLATION)
      return Fail(kAccessDenied, "write", f->name, "Another program has locked part of " + f->host + ".");
    return Fail(kWriteError, "write", f->name,
                f->host + " could not be written: " + Reason(err ? err : ERROR_DISK_FULL) + ".");
  }
  ++f->position;
  return Done();
}

int OverwriteRecord(RecordFile& file, const std::uint8_t* record) {
  OpenFile* f = Find(file.handle);
  if (!f || f->kind != Kind::Record) return Fail(kFileNotOpen, "write", "", "The file is not open.");
  auto size = SizeOf(f->h);
  if (!size) {
    DWORD err = GetLastError();
    return Fail(kWriteError, "write", f->name, f->host + " could not be measured: " + Reason(err) + ".");
  }
  if ((f->position + 1) * f->recordSize > *size)
    return Fail(kReadError, "write", f->name,
                "Record " + std::to_string(f->position) + " is not wholly in " + f->host +
                    "; the file is not extended.");
  return WriteRecord(file, record);
}

int RecordFileSize(RecordFile& file, std::uint32_t& records) {
  records = 0;
  OpenFile* f = Find(file.handle);
  if (!f || f->kind != Kind::Record) return Fail(kFileNotOpen, "size", "", "The file is not open.");
  auto size = SizeOf(f->h);
  if (!size) {
    DWORD err = GetLastError();
    return Fail(kReadError, "size", f->name, f->host + " could not be measured: " + Reason(err) + ".");
  }
  std::uint64_t whole = *size / f->recordSize;
  records = whole > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(whole);
  return Done();
}

int CloseRecordFile(RecordFile& file) {
  int result = CloseFile(file.handle, "");
  if (gDos.afterRecordClose) gDos.afterRecordClose();
  return result;
}

// ---- Text files --------------------------------------------------------------

int OpenTextForReading(TextFile& file, const std::string& name) {
  if (Find(file.handle)) CloseFile(file.handle, name.c_str());
  file.handle = -1;
  std::string host;
  if (int err = ExistingFile("open", name, false, host)) return err;
  HANDLE h = OpenHandle(host, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
  if (h == INVALID_HANDLE_VALUE) return OpenFailure("open", name, host, GetLastError());
  OpenFile f;
  f.h = h;
  f.kind = Kind::TextIn;
  f.name = name;
  f.host = host;
  f.access = kReadAccess;
  file.handle = Register(std::move(f));
  return Done();
}

int CreateTextFile(TextFile& file, const std::string& name) {
  if (Find(file.handle)) CloseFile(file.handle, name.c_str());
  file.handle = -1;
  WinResolution r = ResolveWin32(name);
  if (r.error) return Fail(r.error, "create", name, r.reason);
  if (r.wildcard || r.last.empty())
    return Fail(kPathNotFound, "create", name, "\"" + name + "\" is no name a file can have.");
  if (r.exists) {
    if (r.attributes & FILE_ATTRIBUTE_DIRECTORY)
      return Fail(kAccessDenied, "create", name, r.host + " is a directory, not a file.");
    if (r.attributes & FILE_ATTRIBUTE_READONLY) return Fail(kAccessDenied, "create", name, r.host + " is read-only.");
  }
  HANDLE h = OpenHandle(r.host, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, CREATE_ALWAYS);
  if (h == INVALID_HANDLE_VALUE) return OpenFailure("create", name, r.host, GetLastError());
  OpenFile f;
  f.h = h;
  f.kind = Kind::TextOut;
  f.name = name;
  f.host = r.host;
  f.access = kWriteAccess;
  file.handle = Register(std::move(f));
  return Done();
}

int OpenTextForAppending(TextFile& file, const std::string& name) {
  if (Find(file.handle)) CloseFile(file.handle, name.c_str());
  file.handle = -1;
  std::string host;
  if (int err = ExistingFile("append", name, true, host)) return err;
  HANDLE h = OpenHandle(host, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
  if (h == INVALID_HANDLE_VALUE) return OpenFailure("append", name, host, GetLastError());
  std::uint64_t end = SizeOf(h).value_or(0);
  // A final Ctrl+Z marks the end; new lines go over it.
  char last = 0;
  DWORD err = 0;
  if (end > 0) {
    auto n = ReadAt(h, &last, 1, end - 1, err);
    if (n && *n == 1 && last == kCtrlZ) --end;
  }
  OpenFile f;
  f.h = h;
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
  DWORD err = 0;
  std::size_t done = WriteAt(f->h, data.data(), data.size(), f->writeOffset, err);
  f->writeOffset += done;
  if (done < data.size())
    return Fail(kWriteError, "write", f->name,
                f->host + " could not be written: " + Reason(err ? err : ERROR_DISK_FULL) + ".");
  return Done();
}

int CloseTextFile(TextFile& file) { return CloseFile(file.handle, ""); }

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

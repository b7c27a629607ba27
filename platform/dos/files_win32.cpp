// Record and text files on Windows, opened with the share modes that the
// DOS open mode asks for; always binary, so CR LF and Ctrl+Z reach the
// program as bytes. What every host does the same, and the module's state,
// are in file_table.cpp.
#include <algorithm>
#include <optional>

#include "platform/dos.h"
#include "platform/dos/file_table.h"
#include "platform/dos/names_win32.h"
#include "platform/dos/share_modes.h"
#include "platform/pc.h"
#include "platform/win32/host_names.h"
#include "platform/win32/text.h"
#include "platform/win32/windows_api.h"

#include <winioctl.h>

namespace platform::dos {
namespace {

static_assert(kFileShareRead == FILE_SHARE_READ && kFileShareWrite == FILE_SHARE_WRITE);

HANDLE H(const OpenFile& f) { return reinterpret_cast<HANDLE>(f.native); }
std::intptr_t Native(HANDLE h) { return reinterpret_cast<std::intptr_t>(h); }

std::string Reason(DWORD err) { return win32::SystemMessage(err); }

OVERLAPPED At(std::uint64_t offset) {
  OVERLAPPED o{};
  o.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  o.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return o;
}

bool Busy(DWORD err) { return err == ERROR_SHARING_VIOLATION || err == ERROR_LOCK_VIOLATION; }

HANDLE OpenHandle(const std::string& host, DWORD access, DWORD share, DWORD disposition) {
  return CreateFileW(win32::WideHost(host).c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

// Whether the program may open the file for reading, asked by opening it
// (sharing everything, so that no other program is in the way): its ACL
// decides. A byte-range lock belongs to its handle, so no lock is lost.
bool Readable(const std::string& host) {
  HANDLE h = OpenHandle(host, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING);
  if (h == INVALID_HANDLE_VALUE) return GetLastError() != ERROR_ACCESS_DENIED;
  ::CloseHandle(h);
  return true;
}

// Looks the name up as an existing file to open with the DOS access; 0 or
// the error, recorded.
int ExistingFile(const std::string& operation, const std::string& name, std::uint8_t access, std::string& host) {
  WinResolution r = ResolveWin32(name);
  if (r.error) return Fail(r.error, operation, name, r.reason);
  if (r.wildcard || r.last.empty())
    return Fail(kFileNotFound, operation, name, "\"" + name + "\" does not name a single file.");
  if (!r.exists) return Fail(kFileNotFound, operation, name, "There is no file " + r.host + ".");
  if (r.attributes & FILE_ATTRIBUTE_DIRECTORY)
    return Fail(kAccessDenied, operation, name, r.host + " is a directory, not a file.");
  if (r.attributes & FILE_ATTRIBUTE_DEVICE)
    return Fail(kAccessDenied, operation, name, r.host + " is not a regular file.");
  if (access != kReadAccess && (r.attributes & FILE_ATTRIBUTE_READONLY))
    return PermissionFail(operation, name, r.host, NotWritable(Readable(r.host), access), true);
  host = r.host;
  return 0;
}

int OpenFailure(const std::string& operation, const std::string& name, const std::string& host, DWORD err,
                std::uint8_t access) {
  const bool forWriting = access != kReadAccess;
  if (err == ERROR_WRITE_PROTECT && forWriting)
    return PermissionFail(operation, name, host, Refusal::ReadOnlyMedium, true);
  if (err == ERROR_ACCESS_DENIED) {
    const bool unreadable = access != kWriteAccess && !Readable(host);
    return PermissionFail(operation, name, host, unreadable ? Refusal::Unreadable : Refusal::Other, forWriting,
                          Reason(err));
  }
  return Fail(ErrorFromWin32(err, kAccessDenied), operation, name,
              host + " could not be opened: " + Reason(err) + ".");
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

}  // namespace

// ---- What the shared part asks of this host ----------------------------------

void PrepareHostFiles() {}

void ReleaseAndClose(OpenFile& f) {
  if (f.locked) {
    OVERLAPPED o = At(0);
    UnlockFileEx(H(f), 0, MAXDWORD, MAXDWORD, &o);
    f.locked = false;
  }
  ::CloseHandle(H(f));
}

int CloseHostFile(OpenFile& f, std::string& reason) {
  BOOL ok = ::CloseHandle(H(f));
  DWORD err = GetLastError();
  if (ok) return 0;
  reason = Reason(err);
  return ErrorFromWin32(err, kWriteError);
}

std::optional<std::size_t> ReadHostFile(OpenFile& f, char* data, std::size_t size, std::string& reason) {
  DWORD n = 0;
  if (!ReadFile(H(f), data, static_cast<DWORD>(size), &n, nullptr)) {
    DWORD err = GetLastError();
    if (err != ERROR_HANDLE_EOF && err != ERROR_BROKEN_PIPE) {
      reason = Reason(err);
      return std::nullopt;
    }
    n = 0;
  }
  return n;
}

std::optional<std::size_t> ReadHostAt(OpenFile& f, char* data, std::size_t size, std::uint64_t offset,
                                      std::string& reason) {
  DWORD err = 0;
  auto done = ReadAt(H(f), data, size, offset, err);
  if (!done) reason = Reason(err);
  return done;
}

HostWrite WriteHostFile(OpenFile& f, const char* data, std::size_t size, std::uint64_t offset) {
  HostWrite w;
  DWORD err = 0;
  w.done = WriteAt(H(f), data, size, offset, err);
  if (w.done < size) {
    w.code = err == ERROR_LOCK_VIOLATION ? kAccessDenied : kWriteError;
    w.reason = Reason(err ? err : ERROR_DISK_FULL);
  }
  return w;
}

// A file that is neither sparse nor compressed holds every cluster up to its
// end, and growing it claims the clusters before a byte lands: a write
// cannot run out of room part-way. In a sparse file's hole it could, and no
// Windows call claims a range without writing it; a compressed file may
// need more room for the same bytes. Those go the way every host can take
// (Unknown), unless the file system lists the range as allocated. ReFS
// with integrity streams writes anew at every write, beyond what any check
// here can see.
Room ReserveHostRange(OpenFile& f, std::uint64_t offset, std::size_t size, std::string&) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(H(f), &info)) return Room::Unknown;
  if (info.dwFileAttributes & FILE_ATTRIBUTE_COMPRESSED) return Room::Unknown;
  if (!(info.dwFileAttributes & FILE_ATTRIBUTE_SPARSE_FILE)) return Room::Reserved;
  const std::uint64_t end = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  if (offset >= end) return Room::Unknown;
  const std::uint64_t length = std::min<std::uint64_t>(size, end - offset);
  FILE_ALLOCATED_RANGE_BUFFER query{};
  query.FileOffset.QuadPart = static_cast<LONGLONG>(offset);
  query.Length.QuadPart = static_cast<LONGLONG>(length);
  FILE_ALLOCATED_RANGE_BUFFER ranges[4];
  DWORD bytes = 0;
  if (!DeviceIoControl(H(f), FSCTL_QUERY_ALLOCATED_RANGES, &query, sizeof query, ranges, sizeof ranges, &bytes,
                       nullptr))
    return Room::Unknown;
  for (DWORD i = 0; i < bytes / sizeof ranges[0]; ++i) {
    const auto from = static_cast<std::uint64_t>(ranges[i].FileOffset.QuadPart);
    if (from <= offset && from + static_cast<std::uint64_t>(ranges[i].Length.QuadPart) >= offset + length)
      return Room::Reserved;
  }
  return Room::Unknown;
}

// Windows sets no limit on the size of a process's files.
int RefusedPastSizeLimit(const OpenFile&, std::uint64_t, std::size_t) { return 0; }

std::optional<std::uint64_t> HostFileSize(OpenFile& f, std::string& reason) {
  auto size = SizeOf(H(f));
  if (!size) reason = Reason(GetLastError());
  return size;
}

// ---- Record files ------------------------------------------------------------

int OpenRecordFile(RecordFile& file, const std::string& name, std::uint16_t recordSize) {
  CloseIfOpen(file.handle, name);
  std::optional<ShareRule> rule = ShareRuleFor(OpenMode());
  if (!rule) return Fail(kInvalidAccessCode, "open", name, "The open mode asks for no known access.");
  if (recordSize == 0) return Fail(kAccessDenied, "open", name, "A record size of 0.");
  std::string host;
  const std::uint8_t access = OpenMode() & 0x07;
  if (int err = ExistingFile("open", name, access, host)) return err;

  const DWORD rights = (rule->read ? GENERIC_READ : 0) | (rule->write ? GENERIC_WRITE : 0);
  HANDLE h = INVALID_HANDLE_VALUE;
  bool locked = false;
  // Another program holding the file denies either the open (its share mode)
  // or the lock (its byte-range or fcntl lock); both are tried again, as DOS
  // does for sharing conflicts.
  for (std::uint32_t waited = 0;; waited += kLockRetryMs) {
    DWORD err = 0;
    h = OpenHandle(host, rights, rule->shareMode, OPEN_EXISTING);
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
    return OpenFailure("open", name, host, err, access);
  }
  return RegisterRecordFile(file, Native(h), name, host, access, recordSize, locked);
}

int ReadRecord(RecordFile& file, std::uint8_t* record) {
  OpenFile* f = RecordForReading(file);
  if (!f) return LastFileResult();
  DWORD err = 0;
  auto done = ReadAt(H(*f), reinterpret_cast<char*>(record), f->recordSize, f->position * f->recordSize, err);
  if (!done) {
    if (err == ERROR_LOCK_VIOLATION)
      return Fail(kAccessDenied, "read", f->name, "Another program has locked part of " + f->host + ".");
    return RecordFail(kReadError, "read", *f, "could not be read: " + Reason(err) + ".");
  }
  if (*done < f->recordSize) return RecordFail(kReadError, "read", *f, "is not wholly in the file.");
  ++f->position;
  return Done();
}

int ReadRecords(RecordFile& file, std::uint8_t* records, std::uint32_t most, std::uint32_t& read) {
  read = 0;
  OpenFile* f = RecordForReading(file);
  if (!f) return LastFileResult();
  DWORD err = 0;
  auto done = ReadAt(H(*f), reinterpret_cast<char*>(records), std::size_t{most} * f->recordSize,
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

// ---- Text files --------------------------------------------------------------

int OpenTextForReading(TextFile& file, const std::string& name) {
  CloseIfOpen(file.handle, name);
  std::string host;
  if (int err = ExistingFile("open", name, kReadAccess, host)) return err;
  HANDLE h = OpenHandle(host, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
  if (h == INVALID_HANDLE_VALUE) return OpenFailure("open", name, host, GetLastError(), kReadAccess);
  return RegisterTextFile(file, Native(h), FileKind::TextReading, name, host);
}

int CreateTextFile(TextFile& file, const std::string& name) {
  CloseIfOpen(file.handle, name);
  WinResolution r = ResolveWin32(name);
  if (r.error) return Fail(r.error, "create", name, r.reason);
  if (r.wildcard || r.last.empty())
    return Fail(kPathNotFound, "create", name, "\"" + name + "\" is no name a file can have.");
  if (r.exists) {
    if (r.attributes & FILE_ATTRIBUTE_DIRECTORY)
      return Fail(kAccessDenied, "create", name, r.host + " is a directory, not a file.");
    if (r.attributes & FILE_ATTRIBUTE_READONLY)
      return PermissionFail("create", name, r.host, NotWritable(Readable(r.host), kWriteAccess), true);
  }
  HANDLE h = OpenHandle(r.host, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, CREATE_ALWAYS);
  if (h == INVALID_HANDLE_VALUE) return OpenFailure("create", name, r.host, GetLastError(), kWriteAccess);
  return RegisterTextFile(file, Native(h), FileKind::TextWriting, name, r.host);
}

int OpenTextForAppending(TextFile& file, const std::string& name) {
  CloseIfOpen(file.handle, name);
  std::string host;
  if (int err = ExistingFile("append", name, kReadWriteAccess, host)) return err;
  HANDLE h = OpenHandle(host, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
  if (h == INVALID_HANDLE_VALUE) return OpenFailure("append", name, host, GetLastError(), kReadWriteAccess);
  std::uint64_t end = SizeOf(h).value_or(0);
  // A final Ctrl+Z marks the end; new lines go over it.
  char last = 0;
  DWORD err = 0;
  if (end > 0) {
    auto n = ReadAt(h, &last, 1, end - 1, err);
    if (n && *n == 1 && last == kCtrlZ) --end;
  }
  return RegisterTextFile(file, Native(h), FileKind::TextWriting, name, host, end);
}

}  // namespace platform::dos

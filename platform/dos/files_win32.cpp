// Record and text files on Windows, opened with the share modes that the
// DOS open mode asks for; always binary, so CR LF and Ctrl+Z reach the
// program as bytes. What the file services decide, alike on every host, is
// in file_table.cpp and file_opens.cpp.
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

// ShareRule's shareMode goes to CreateFileW unconverted, so the portable share bits must equal the
// Windows ones.
static_assert(kFileShareRead == FILE_SHARE_READ && kFileShareWrite == FILE_SHARE_WRITE);

// OpenFile keeps its handle as a plain integer. H and Native are the two directions of that cast,
// and every Windows call on an OpenFile here goes through H.
HANDLE H(const OpenFile& f) { return reinterpret_cast<HANDLE>(f.native); }
std::intptr_t Native(HANDLE h) { return reinterpret_cast<std::intptr_t>(h); }

std::string Reason(DWORD err) { return win32::SystemMessage(err); }

// Splits a 64-bit file offset into the two halves Windows wants: 0x100000010 becomes Offset 0x10
// and OffsetHigh 1. The event handle stays null, as the files are opened for synchronous use and
// the structure only carries the position.
OVERLAPPED At(std::uint64_t offset) {
  OVERLAPPED o{};
  o.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  o.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return o;
}

// The two errors that may pass by themselves once another program lets go; OpenRecordFile retries
// on these alone.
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

HostRefusal Refused(DWORD err) {
  HostRefusal why;
  why.reason = Reason(err);
  if (Busy(err)) {
    why.kind = HostRefusal::Kind::Busy;
  } else if (err == ERROR_ACCESS_DENIED) {
    why.kind = HostRefusal::Kind::Permission;
  } else {
    why.kind = err == ERROR_WRITE_PROTECT ? HostRefusal::Kind::ReadOnlyMedium : HostRefusal::Kind::Error;
    why.code = ErrorFromWin32(err, kAccessDenied);
  }
  return why;
}

// Moves size bytes at offset, call by call, until all are moved, a call
// fails (its error in err) or moves none; the bytes moved. `transfer` is
// ReadFile or WriteFile on the bytes from `done` on.
template <typename Transfer>
std::size_t TransferAt(std::size_t size, std::uint64_t offset, DWORD& err, Transfer transfer) {
  std::size_t done = 0;
  err = 0;
  while (done < size) {
    OVERLAPPED o = At(offset + done);
    DWORD n = 0;
    if (!transfer(done, static_cast<DWORD>(size - done), &n, &o)) {
      err = GetLastError();
      break;
    }
    if (n == 0) break;
    done += n;
  }
  return done;
}

// Writes all of data at offset; the bytes written. A write that takes
// nothing more is a full disk.
std::size_t WriteAt(HANDLE h, const char* data, std::size_t size, std::uint64_t offset, DWORD& err) {
  const std::size_t done = TransferAt(size, offset, err, [&](std::size_t from, DWORD n, DWORD* moved, OVERLAPPED* o) {
    return WriteFile(h, data + from, n, moved, o);
  });
  if (err == 0 && done < size) err = ERROR_DISK_FULL;
  return done;
}

// Reads up to size bytes at offset; the bytes read (fewer at the end of the
// file), or nullopt with err.
std::optional<std::size_t> ReadAt(HANDLE h, char* data, std::size_t size, std::uint64_t offset, DWORD& err) {
  const std::size_t done = TransferAt(size, offset, err, [&](std::size_t from, DWORD n, DWORD* moved, OVERLAPPED* o) {
    return ReadFile(h, data + from, n, moved, o);
  });
  if (err != 0 && err != ERROR_HANDLE_EOF) return std::nullopt;
  return done;
}

// On nullopt the cause is still in GetLastError, where HostFileSize picks it up, so nothing may be
// called in between.
std::optional<std::uint64_t> SizeOf(HANDLE h) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(h, &size)) return std::nullopt;
  return static_cast<std::uint64_t>(size.QuadPart);
}

}  // namespace

// ---- What the shared part asks of this host ----------------------------------

void PrepareHostFiles() {}

HostEntry LookUpHostFile(const std::string& name) {
  WinResolution r = ResolveWin32(name);
  HostEntry e = EntryOf(r);
  if (!r.exists) return e;
  e.type = (r.attributes & FILE_ATTRIBUTE_DIRECTORY) ? HostEntry::Type::Directory
           : (r.attributes & FILE_ATTRIBUTE_DEVICE)  ? HostEntry::Type::Other
                                                     : HostEntry::Type::File;
  e.readOnly = e.unwritable = (r.attributes & FILE_ATTRIBUTE_READONLY) != 0;
  return e;
}

bool HostFileReadable(const std::string& host) { return Readable(host); }

// A text file (deny-none) shares reading and writing, as it always did.
std::intptr_t OpenHostFile(const std::string& host, std::uint8_t openMode, Creation creation, HostRefusal& why) {
  std::optional<ShareRule> rule = ShareRuleFor(openMode);
  if (!rule) {
    why.kind = HostRefusal::Kind::Error;
    why.code = kInvalidAccessCode;
    why.reason = "no known access";
    return -1;
  }
  const DWORD rights = (rule->read ? GENERIC_READ : 0) | (rule->write ? GENERIC_WRITE : 0);
  HANDLE h = OpenHandle(host, rights, rule->shareMode, creation == Creation::Emptied ? CREATE_ALWAYS : OPEN_EXISTING);
  if (h != INVALID_HANDLE_VALUE) return Native(h);
  why = Refused(GetLastError());
  return -1;
}

// Another program's byte-range or fcntl lock (wine turns LockFileEx into
// fcntl locks) makes it busy.
HostRefusal LockHostFile(std::intptr_t native, bool exclusive) {
  OVERLAPPED o = At(0);
  const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
  if (LockFileEx(reinterpret_cast<HANDLE>(native), flags, 0, MAXDWORD, MAXDWORD, &o)) return {};
  return Refused(GetLastError());
}

void ReleaseAndClose(OpenFile& f) {
  // The lock is taken off before the close because Windows gives no promise how soon it drops the
  // locks of a closed handle, and another program may be waiting. The range must be exactly the
  // one OpenRecordFile locked.
  if (f.locked) {
    OVERLAPPED o = At(0);
    UnlockFileEx(H(f), 0, MAXDWORD, MAXDWORD, &o);
    f.locked = false;
  }
  ::CloseHandle(H(f));
}

// Unlike ReleaseAndClose, this reports a failed close, as a write error unless the Windows code
// has a DOS number of its own.
int CloseHostFile(OpenFile& f, std::string& reason) {
  BOOL ok = ::CloseHandle(H(f));
  DWORD err = GetLastError();
  if (ok) return 0;
  reason = Reason(err);
  return ErrorFromWin32(err, kWriteError);
}

HostTransfer ReadHostFile(OpenFile& f, char* data, std::size_t size) {
  HostTransfer t;
  DWORD n = 0;
  if (!ReadFile(H(f), data, static_cast<DWORD>(size), &n, nullptr)) {
    DWORD err = GetLastError();
    if (err != ERROR_HANDLE_EOF && err != ERROR_BROKEN_PIPE) {
      t.code = kReadError;
      t.reason = Reason(err);
      return t;
    }
    n = 0;
  }
  t.done = n;
  return t;
}

HostTransfer ReadHostAt(OpenFile& f, char* data, std::size_t size, std::uint64_t offset) {
  HostTransfer t;
  DWORD err = 0;
  auto done = ReadAt(H(f), data, size, offset, err);
  if (done) {
    t.done = *done;
  } else {
    t.code = err == ERROR_LOCK_VIOLATION ? kAccessDenied : kReadError;
    t.reason = Reason(err);
  }
  return t;
}

HostTransfer WriteHostFile(OpenFile& f, const char* data, std::size_t size, std::uint64_t offset) {
  HostTransfer w;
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
std::optional<std::uint64_t> HostFileSizeLimit() { return std::nullopt; }

std::optional<std::uint64_t> HostFileSize(OpenFile& f, std::string& reason) {
  auto size = SizeOf(H(f));
  if (!size) reason = Reason(GetLastError());
  return size;
}

}  // namespace platform::dos

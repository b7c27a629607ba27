// Opening record and text files, decided once for every host: which names
// may be opened, how long a file another program holds is waited for, and
// which DOS error and words a refused open gets. The host only looks the
// name up, opens, locks and sorts its errors (file_table.h).
#include "platform/dos.h"
#include "platform/dos/file_table.h"
#include "platform/pc.h"

namespace platform::dos {
namespace {

constexpr std::uint8_t kDenyAllSharing = 1;

// The fault seam's refusal of an open or a lock, as the host would sort it.
HostRefusal SeamRefusal(int code) {
  HostRefusal why;
  why.code = code;
  why.reason = "the system refused it";
  why.kind = code == kAccessDenied ? HostRefusal::Kind::Permission : HostRefusal::Kind::Error;
  return why;
}

std::intptr_t Open(const std::string& host, std::uint8_t openMode, Creation creation, HostRefusal& why) {
  if (int code = RefusedBySeam(Call::Open)) {
    why = SeamRefusal(code);
    return -1;
  }
  return OpenHostFile(host, openMode, creation, why);
}

HostRefusal Lock(std::intptr_t native, bool exclusive) {
  if (int code = RefusedBySeam(Call::Lock)) {
    HostRefusal why = SeamRefusal(code);
    why.kind = HostRefusal::Kind::Error;
    return why;
  }
  return LockHostFile(native, exclusive);
}

void CloseUnregistered(std::intptr_t native) {
  OpenFile f;
  f.native = native;
  ReleaseAndClose(f);
}

// Looks the name up as an existing regular file to open with the DOS
// access: its host path, or the failure.
Outcome ExistingFile(const std::string& operation, const std::string& name, std::uint8_t access, std::string& host) {
  const HostEntry e = LookUpHostFile(name);
  if (e.error) return Failure(e.error, operation, name, e.reason);
  if (!e.single) return Failure(kFileNotFound, operation, name, "\"" + name + "\" does not name a single file.");
  if (!e.exists) return Failure(kFileNotFound, operation, name, "There is no file " + e.host + ".");
  if (e.type == HostEntry::Type::Directory)
    return Failure(kAccessDenied, operation, name, e.host + " is a directory, not a file.");
  if (e.type == HostEntry::Type::Other)
    return Failure(kAccessDenied, operation, name, e.host + " is not a regular file.");
  if (access != kReadAccess && e.readOnly)
    return PermissionFailure(operation, name, e.host, NotWritable(HostFileReadable(e.host), access), true);
  host = e.host;
  return {};
}

// Only a file that can be read is called read-only; one that cannot is
// said so, whatever the open was for.
Outcome OpenFailure(const std::string& operation, const std::string& name, const std::string& host,
                    const HostRefusal& why, std::uint8_t access) {
  const bool forWriting = access != kReadAccess;
  if (why.kind == HostRefusal::Kind::ReadOnlyMedium && forWriting)
    return PermissionFailure(operation, name, host, Refusal::ReadOnlyMedium, true);
  if (why.kind != HostRefusal::Kind::Permission)
    return Failure(why.code ? why.code : kAccessDenied, operation, name,
                   host + " could not be opened: " + why.reason + ".");
  if (access != kWriteAccess && why.mayBeUnreadable && !HostFileReadable(host))
    return PermissionFailure(operation, name, host, Refusal::Unreadable, forWriting);
  if (!forWriting) return PermissionFailure(operation, name, host, Refusal::Other, false, why.reason);
  if (why.readOnly) return PermissionFailure(operation, name, host, NotWritable(HostFileReadable(host), access), true);
  return PermissionFailure(operation, name, host, Refusal::Other, true, why.reason);
}

// A text file shares everything: the log and the exports are read and
// written by others at the same time.
Outcome OpenText(TextFile& file, const std::string& operation, const std::string& name, const std::string& host,
                 std::uint8_t access, Creation creation, FileKind kind) {
  HostRefusal why;
  const std::intptr_t native = Open(host, access | kDenyNone, creation, why);
  if (native == -1) return OpenFailure(operation, name, host, why, access);
  std::uint64_t end = 0;
  if (kind == FileKind::TextWriting && creation == Creation::Existing) {
    OpenFile f;
    f.native = native;
    std::string reason;
    end = HostFileSize(f, reason).value_or(0);
    // A final Ctrl+Z marks the end; new lines go over it.
    char last = 0;
    if (end > 0 && ReadHostAt(f, &last, 1, end - 1).done == 1 && last == kCtrlZ) --end;
  }
  RegisterTextFile(file, native, kind, name, host, end);
  return {};
}

}  // namespace

// ---- Record files ------------------------------------------------------------

int OpenRecordFile(RecordFile& file, const std::string& name, std::uint16_t recordSize) {
  CloseIfOpen(file.handle, name);
  const std::uint8_t mode = OpenMode();
  const std::uint8_t access = mode & 0x07;
  const bool lock = ((mode >> 4) & 0x07) == kDenyAllSharing;
  if (access > kReadWriteAccess)
    return Fail(kInvalidAccessCode, "open", name, "The open mode asks for no known access.");
  if (recordSize == 0) return Fail(kAccessDenied, "open", name, "A record size of 0.");
  std::string host;
  if (Outcome refused = ExistingFile("open", name, access, host)) return Recorded(refused);

  // Another program holding the file denies either the open (a Windows
  // share mode) or the whole-file lock taken for deny-all sharing; both are
  // tried again, as DOS does for sharing conflicts.
  std::intptr_t native = -1;
  for (std::uint32_t waited = 0;; waited += kLockRetryMs) {
    HostRefusal why;
    if (native == -1) native = Open(host, mode, Creation::Existing, why);
    if (native != -1 && lock) why = Lock(native, access != kReadAccess);
    if (native != -1 && why.kind == HostRefusal::Kind::None) break;
    if (why.kind == HostRefusal::Kind::Busy && waited < kLockWaitMs) {
      platform::Delay(kLockRetryMs);
      continue;
    }
    const bool opened = native != -1;
    if (opened) CloseUnregistered(native);
    if (why.kind == HostRefusal::Kind::Busy)
      return Fail(kAccessDenied, "open", name, host + " is held open by another program.");
    if (opened) return Fail(kAccessDenied, "open", name, host + " could not be locked: " + why.reason + ".");
    return Recorded(OpenFailure("open", name, host, why, access));
  }
  RegisterRecordFile(file, native, name, host, access, recordSize, lock);
  return Done();
}

// ---- Text files --------------------------------------------------------------

int OpenTextForReading(TextFile& file, const std::string& name) {
  CloseIfOpen(file.handle, name);
  std::string host;
  if (Outcome refused = ExistingFile("open", name, kReadAccess, host)) return Recorded(refused);
  return Recorded(OpenText(file, "open", name, host, kReadAccess, Creation::Existing, FileKind::TextReading));
}

int CreateTextFile(TextFile& file, const std::string& name) {
  CloseIfOpen(file.handle, name);
  const HostEntry e = LookUpHostFile(name);
  if (e.error) return Fail(e.error, "create", name, e.reason);
  if (!e.single) return Fail(kPathNotFound, "create", name, "\"" + name + "\" is no name a file can have.");
  if (e.exists) {
    if (e.type == HostEntry::Type::Directory)
      return Fail(kAccessDenied, "create", name, e.host + " is a directory, not a file.");
    if (e.unwritable)
      return Recorded(
          PermissionFailure("create", name, e.host, NotWritable(HostFileReadable(e.host), kWriteAccess), true));
  }
  return Recorded(OpenText(file, "create", name, e.host, kWriteAccess, Creation::Emptied, FileKind::TextWriting));
}

int OpenTextForAppending(TextFile& file, const std::string& name) {
  CloseIfOpen(file.handle, name);
  std::string host;
  if (Outcome refused = ExistingFile("append", name, kReadWriteAccess, host)) return Recorded(refused);
  return Recorded(OpenText(file, "append", name, host, kReadWriteAccess, Creation::Existing, FileKind::TextWriting));
}

}  // namespace platform::dos

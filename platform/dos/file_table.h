// What the record and text file services do the same on every host: the
// table of open files, the last result and its report, the fault seam, the
// lines of text files (read through a buffer, written with CR LF, ended by
// Ctrl+Z) here; the opens in file_opens.cpp, the records in
// record_files.cpp. Every decision is made there: which DOS error, which
// words, whether a record is wholly in the file. Each host's file service
// (files_posix.cpp, files_win32.cpp) only looks names up, opens, locks, moves
// bytes, measures, closes and sorts its errors, in the functions declared
// at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/dos.h"
#include "platform/dos/resolved_name.h"

namespace platform::dos {

constexpr char kCtrlZ = 0x1A;
constexpr int kInvalidAccessCode = 12;
// A file held by another program is waited for as long as DOS's three more
// tries 100 ms apart take, but tried every millisecond: a program that
// holds it for a moment every few milliseconds (the add-on writing record
// after record) would otherwise be met at the same point of its cycle at
// every try.
constexpr std::uint32_t kLockWaitMs = 300;
constexpr std::uint32_t kLockRetryMs = 1;

// No enumerator may be called TextOut: windows.h defines that as a macro.
enum class FileKind { Record, TextReading, TextWriting };

struct OpenFile {
  // The host's file descriptor or HANDLE; -1 is neither.
  std::intptr_t native = -1;
  FileKind kind = FileKind::Record;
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
  std::uint64_t writeOffset = 0;
};

// What a read or a write moved: `done` bytes; when fewer than asked (a
// write) or on a failure (a read), the DOS error in `code` (5 when another
// program has locked part of the range) and the host's reason.
struct HostTransfer {
  std::size_t done = 0;
  int code = 0;
  std::string reason;
};

// ---- The last result ---------------------------------------------------------

// A result on its way out of the file services: 0, or the failure with the
// operation, the name as the program gave it and the plain words. Inside
// the module results are passed back so; only a public entry point records
// one as the last result, so that no step has to know what an earlier one
// left behind.
struct Outcome {
  int code = 0;
  std::string operation;
  std::string name;
  std::string detail;
  explicit operator bool() const { return code != 0; }
};

Outcome Failure(int code, const std::string& operation, const std::string& name, const std::string& detail);

// For the public entry points: each records the result as the last one and
// returns its code.
int Recorded(const Outcome& outcome);
int Done();
int Fail(int code, const std::string& operation, const std::string& name, const std::string& detail);

// The detail followed by the read-only advice, when there is one.
std::string WithReadOnlyAdvice(const std::string& detail);
// Errors 100 and 101 of a record file name the record as the editor's
// screen counts it, from 1, so that the operator can find it.
Outcome RecordFailure(int code, const std::string& operation, const OpenFile& f, const std::string& what);

// The DOS error the fault seam fails this call with, or 0: each call to
// the host's side asks first.
int RefusedBySeam(Call call);
// True when record writes go on as where no disk space can be set aside.
bool SpaceReservationSkipped();
// Runs the test's action for this step of a new file, when there is one.
void NewFileStepReached(NewFileStep step, std::uint64_t offset, std::size_t size);

// What keeps an existing file from being opened as asked, as the host's
// checks found it.
enum class Refusal {
  Unreadable,      // the program may not read it
  Unwritable,      // nor write it, when it was only to be written
  ReadOnly,        // it may be read but not written
  ReadOnlyMedium,  // as ReadOnly, for the medium or file system
  Other,           // permissions, otherwise: the host's reason says how
};

// A file that may not be written, refused an open with the DOS access: one
// the program can read is read-only; one it cannot "cannot be read" when it
// was to be read too, "cannot be written" when it was only to be written.
Refusal NotWritable(bool readable, std::uint8_t access);

// 5, in the words that fit. Only a file that can be read is called
// read-only, and only then, when it was to be written, does the read-only
// advice follow: starting read-only cannot help with one that cannot be read.
Outcome PermissionFailure(const std::string& operation, const std::string& name, const std::string& host,
                          Refusal why, bool forWriting, const std::string& reason = "");

// ---- The table of open files ------------------------------------------------

OpenFile* Find(int handle);

// A handle still open is closed before it is opened again; its close
// failing is not told.
void CloseIfOpen(int& handle, const std::string& name);

// Each enters an opened file into the table and sets the handle.
void RegisterRecordFile(RecordFile& file, std::intptr_t native, const std::string& name, const std::string& host,
                        std::uint8_t access, std::uint16_t recordSize, bool locked);
void RegisterTextFile(TextFile& file, std::intptr_t native, FileKind kind, const std::string& name,
                      const std::string& host, std::uint64_t writeOffset = 0);

// The record file behind the handle in f, or the failure (f then nullptr):
// 103 when none is open; for reading or writing also 5 when the file was
// opened without that access.
Outcome OpenRecord(const RecordFile& file, const char* operation, OpenFile*& f);
Outcome RecordForReading(const RecordFile& file, OpenFile*& f);
Outcome RecordForWriting(const RecordFile& file, OpenFile*& f);

// ---- Calls to the host that the fault seam can refuse -----------------------

// A read or write the seam refused with the DOS error.
HostTransfer SeamTransfer(int code);
// ReadHostAt and HostFileSize, unless the seam refuses them.
HostTransfer ReadFileAt(OpenFile& f, char* data, std::size_t size, std::uint64_t offset);
std::optional<std::uint64_t> MeasureFile(OpenFile& f, std::string& reason);

// Error 101 when a write of size bytes at offset would pass the limit the
// host sets on file sizes: refused whole, before any byte.
Outcome PastSizeLimit(const OpenFile& f, std::uint64_t offset, std::size_t size);

// ---- What each host supplies -------------------------------------------------

// InitDosServices' own part of the host, after the table is emptied.
void PrepareHostFiles();

// What the host found at a name, in the terms the shared part decides on.
struct HostEntry {
  int error = 0;       // 0, or 3 when the drive or a directory is missing
  std::string reason;  // in plain words, when error is set
  std::string host;    // the entry found, or the path a new file would get
  bool single = true;  // the name has a last component and no wildcard
  bool exists = false;
  enum class Type { File, Directory, Other } type = Type::File;
  // Nobody may write it (no write permission at all, the read-only
  // attribute); and this program may not, for whatever reason.
  bool readOnly = false;
  bool unwritable = false;
};

HostEntry LookUpHostFile(const std::string& name);

// What every host's resolution of a name tells alike.
inline HostEntry EntryOf(const ResolvedName& r) {
  HostEntry e;
  e.error = r.error;
  e.reason = r.reason;
  e.host = r.host;
  e.single = r.Single();
  e.exists = r.exists;
  return e;
}

// Whether the program may read the file, asked without disturbing any lock
// it holds.
bool HostFileReadable(const std::string& host);

// Why the host refused an open or a lock, sorted for the shared part's
// words: Busy, another program has it; Permission, permissions or a
// read-only file system (reason: the host's words); ReadOnlyMedium, a
// write-protected medium; Error, anything else, as the DOS error `code`.
struct HostRefusal {
  enum class Kind { None, Busy, Permission, ReadOnlyMedium, Error } kind = Kind::None;
  int code = 0;
  std::string reason;
  // Permission: whether the file's read permission may be the cause, and
  // whether the file is read-only as the host finds it after the refusal.
  bool mayBeUnreadable = true;
  bool readOnly = false;
};

enum class Creation { Existing, Emptied };

// Opens the host file with the access and sharing of the DOS open mode,
// binary: the native handle, or -1 and why. Emptied creates the file or
// empties it.
std::intptr_t OpenHostFile(const std::string& host, std::uint8_t openMode, Creation creation, HostRefusal& why);

// Locks the whole file, shared or exclusive, without waiting: Kind::None,
// or why not.
HostRefusal LockHostFile(std::intptr_t native, bool exclusive);

// Gives back the lock and closes, as the program ends: nothing is told.
void ReleaseAndClose(OpenFile& f);

// Closes the file, which gives its lock back: 0, or the DOS error and the
// host's reason.
int CloseHostFile(OpenFile& f, std::string& reason);

// Up to size bytes from where the last read of a text file ended: how many
// came (0 at the end).
HostTransfer ReadHostFile(OpenFile& f, char* data, std::size_t size);

// Up to size bytes at offset: how many came (fewer at the end of the file).
HostTransfer ReadHostAt(OpenFile& f, char* data, std::size_t size, std::uint64_t offset);

// Writes all of data at offset: when fewer, 101 (or 5) in code.
HostTransfer WriteHostFile(OpenFile& f, const char* data, std::size_t size, std::uint64_t offset);

enum class Room { Reserved, Refused, Unknown };

// Sets the disk space for size bytes at offset aside, so that a write there
// cannot run out of room part-way, without changing the file's size or any
// byte in it: Reserved; Refused, with the host's reason, when the disk has
// no room for them; Unknown when the file system cannot set room aside or
// say that the range needs none.
Room ReserveHostRange(OpenFile& f, std::uint64_t offset, std::size_t size, std::string& reason);

// The limit the host sets on a process's file sizes, when it sets one.
std::optional<std::uint64_t> HostFileSizeLimit();

// The file's size in bytes, or nullopt and the host's reason.
std::optional<std::uint64_t> HostFileSize(OpenFile& f, std::string& reason);

}  // namespace platform::dos

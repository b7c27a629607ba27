// What the record and text file services do the same on every host: the
// table of open files, the last result and its report, the fault seams, and
// the lines of text files (read through a buffer, written with CR LF, ended
// by Ctrl+Z). Each host's file service opens, locks, moves bytes, measures,
// closes and maps its errors, and supplies the few functions declared at the
// end for the shared part to call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/dos.h"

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

// ---- The last result ---------------------------------------------------------

// Each returns the code it records: 0, or the failure.
int Done();
int Fail(int code, const std::string& operation, const std::string& name, const std::string& detail);

// The detail followed by the read-only advice, when there is one.
std::string WithReadOnlyAdvice(const std::string& detail);
// Errors 100 and 101 of a record file name the record as the editor's
// screen counts it, from 1, so that the operator can find it.
int RecordFail(int code, const std::string& operation, const OpenFile& f, const std::string& what);

// True when the fault seam refuses this write.
bool WriteRefusedBySeam();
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

// 5 recorded, in the words that fit. Only a file that can be read is called
// read-only, and only then, when it was to be written, does the read-only
// advice follow: starting read-only cannot help with one that cannot be read.
int PermissionFail(const std::string& operation, const std::string& name, const std::string& host, Refusal why,
                   bool forWriting, const std::string& reason = "");

// ---- The table of open files ------------------------------------------------

OpenFile* Find(int handle);

// A handle still open is closed before it is opened again; its close
// failing is not told.
void CloseIfOpen(int& handle, const std::string& name);

// Each enters an opened file into the table, sets the handle and returns 0.
int RegisterRecordFile(RecordFile& file, std::intptr_t native, const std::string& name, const std::string& host,
                       std::uint8_t access, std::uint16_t recordSize, bool locked);
int RegisterTextFile(TextFile& file, std::intptr_t native, FileKind kind, const std::string& name,
                     const std::string& host, std::uint64_t writeOffset = 0);

// The record file behind the handle, or nullptr with the failure recorded:
// 103 when none is open; for reading or writing also 5 when the file was
// opened without that access.
OpenFile* OpenRecord(const RecordFile& file, const char* operation);
OpenFile* RecordForReading(const RecordFile& file);
OpenFile* RecordForWriting(const RecordFile& file);

// ---- What each host supplies -------------------------------------------------

// InitDosServices' own part of the host, after the table is emptied.
void PrepareHostFiles();

// Gives back the lock and closes, as the program ends: nothing is told.
void ReleaseAndClose(OpenFile& f);

// Closes the file, which gives its lock back: 0, or the DOS error and the
// host's reason.
int CloseHostFile(OpenFile& f, std::string& reason);

// Up to size bytes from where the last read of a text file ended: how many
// came (0 at the end), or nullopt and the host's reason.
std::optional<std::size_t> ReadHostFile(OpenFile& f, char* data, std::size_t size, std::string& reason);

// Up to size bytes at offset: how many came (fewer at the end of the file),
// or nullopt and the host's reason.
std::optional<std::size_t> ReadHostAt(OpenFile& f, char* data, std::size_t size, std::uint64_t offset,
                                      std::string& reason);

struct HostWrite {
  std::size_t done = 0;  // bytes written
  // When fewer than asked: 101, or 5 when another program has locked part
  // of the range; and the host's reason.
  int code = 0;
  std::string reason;
};

// Writes all of data at offset.
HostWrite WriteHostFile(OpenFile& f, const char* data, std::size_t size, std::uint64_t offset);

enum class Room { Reserved, Refused, Unknown };

// Sets the disk space for size bytes at offset aside, so that a write there
// cannot run out of room part-way, without changing the file's size or any
// byte in it: Reserved; Refused, with the host's reason, when the disk has
// no room for them; Unknown when the file system cannot set room aside or
// say that the range needs none.
Room ReserveHostRange(OpenFile& f, std::uint64_t offset, std::size_t size, std::string& reason);

// 0, or error 101 recorded when the write would pass a limit the host sets
// on file sizes.
int RefusedPastSizeLimit(const OpenFile& f, std::uint64_t offset, std::size_t size);

// The file's size in bytes, or nullopt and the host's reason.
std::optional<std::uint64_t> HostFileSize(OpenFile& f, std::string& reason);

}  // namespace platform::dos

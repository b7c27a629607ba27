// DOS file and process services on the host's file system. DOS names are
// mapped onto host paths: \ and / both separate, a leading separator is an
// absolute host path, a drive X: is the directory named by the environment
// variable ROVADOD_DRIVE_X (an unmapped drive does not exist), and every
// component is found without regard to letter case, an exact match first.
// A name holding a NUL byte names nothing: path not found (3).
//
// Each operation returns its DOS error number (0 = done) and remembers it
// with the operation, the name as given and a plain-words account naming the
// host path; CheckLastFileOperation turns a failure into the run-time error
// report, as the DOS run time does after every checked file operation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace platform::dos {

constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kTooManyOpenFiles = 4;
constexpr int kAccessDenied = 5;
constexpr int kNoMoreFiles = 18;
constexpr int kFileExists = 80;
constexpr int kReadError = 100;
constexpr int kWriteError = 101;
constexpr int kFileNotOpen = 103;

// Directory entry attributes.
constexpr std::uint8_t kReadOnly = 0x01;
constexpr std::uint8_t kHidden = 0x02;
constexpr std::uint8_t kSystem = 0x04;
constexpr std::uint8_t kVolumeLabel = 0x08;
constexpr std::uint8_t kDirectory = 0x10;
constexpr std::uint8_t kArchive = 0x20;
constexpr std::uint8_t kAnyEntry = 0x3F;

// Open-mode byte: access in bits 0-2, sharing in bits 4-6.
constexpr std::uint8_t kReadAccess = 0;
constexpr std::uint8_t kWriteAccess = 1;
constexpr std::uint8_t kReadWriteAccess = 2;
constexpr std::uint8_t kDenyAll = 0x10;
constexpr std::uint8_t kDenyWrite = 0x20;
constexpr std::uint8_t kDenyRead = 0x30;
constexpr std::uint8_t kDenyNone = 0x40;
constexpr std::uint8_t kDefaultOpenMode = kReadWriteAccess;
// The two modes the database is opened with: reading under a lock that
// other readers share and no writer gets (read-only files and media can
// still be read), and reading and writing under a lock nobody shares.
constexpr std::uint8_t kSharedReadMode = kReadAccess | kDenyAll;
constexpr std::uint8_t kExclusiveMode = kReadWriteAccess | kDenyAll;

// Closes every file still open, forgets the last result, sets the open mode
// to its default, clears the fault seams and the read-only advice, and has a
// write past the file-size limit fail rather than end the process.
void InitDosServices();

// A sentence added to the report's plain-words line when an open for
// writing fails for want of permission or on a read-only file system: how
// the program can be used without writing. Never for a file that the
// program may not read (that "cannot be read: permission denied"), which
// no way of starting it helps with. Empty: nothing is added.
void SetReadOnlyAdvice(const std::string& text);

// ---- Names and directory search -------------------------------------------

struct FoundEntry {
  std::string name;  // as the host directory holds it
  std::uint8_t attributes = 0;
  std::uint64_t size = 0;
};

// The first entry that matches the name (the last component may hold * and
// ? as on DOS, case-blind) and the attribute mask: normal files always
// match, hidden (dot-files) and directories only when the mask holds their
// bit. 0 and the entry, or 2, 3 or 18 when nothing matches.
int FindFirst(const std::string& name, std::uint8_t mask, FoundEntry* found = nullptr);

// The host path a name stands for: the existing entry, or, when the last
// component is missing, the path a created file would get. nullopt when a
// directory on the way or the drive does not exist, or the name holds a NUL.
std::optional<std::string> HostPath(const std::string& name);

// The environment variable that would map the drive a name starts with,
// when that drive is not mapped ("ROVADOD_DRIVE_C"); empty otherwise.
std::string UnmappedDriveVariable(const std::string& name);

// While one lives, a name found is not looked up again: an operation that
// visits one file many times (the name search) walks its path once. A file
// that has gone meanwhile fails its open as before.
class ResolvedOnce {
 public:
  ResolvedOnce();
  ~ResolvedOnce();
  ResolvedOnce(const ResolvedOnce&) = delete;
  ResolvedOnce& operator=(const ResolvedOnce&) = delete;
};

// Deletes a file: 0, or the failure (2, 3, 5) as a result only.
int DeleteFile(const std::string& name);

// ---- Record files ----------------------------------------------------------

// The open mode that the next OpenRecordFile uses.
void SetOpenMode(std::uint8_t mode);
std::uint8_t OpenMode();

struct RecordFile {
  int handle = -1;
};

// Opens an existing file (never creates it) with the open mode in force.
// When the sharing mode denies others reading and writing, the whole file is
// locked; a file held by another process is tried again every millisecond
// for 300 ms, then the open fails with 5.
int OpenRecordFile(RecordFile& file, const std::string& name, std::uint16_t recordSize);
int SeekRecord(RecordFile& file, std::uint32_t record);
// One record at the current position, which then moves on by one. A record
// not wholly in the file is error 100; a short or refused write is 101, as
// is one that would pass the file-size limit or that the disk has no room
// for (refused before any byte).
int ReadRecord(RecordFile& file, std::uint8_t* record);
// Up to `most` whole records from the current position on, in one read,
// which then moves on past them. `read` is how many came: fewer when the
// file ends sooner, none at or past its end (no error; a bare remainder
// of a record is never one, though it may land in the buffer behind them).
int ReadRecords(RecordFile& file, std::uint8_t* records, std::uint32_t most, std::uint32_t& read);
int WriteRecord(RecordFile& file, const std::uint8_t* record);
// As WriteRecord, but only over a record wholly in the file: a file that
// others may have shortened meanwhile is never extended (error 100).
int OverwriteRecord(RecordFile& file, const std::uint8_t* record);
// `count` consecutive records from the current position over records wholly
// in the file, in one write; `written` tells how many of them were written
// whole, and the position moves on past those. Refused before any byte
// when a record is not wholly in the file (100, the file is never
// extended), when the write would pass the file-size limit or the disk has
// no room for all of it (101). A write cut short anyway (a copy-on-write
// file system, another program's byte-range lock) leaves whole records
// only: the one it stopped inside gets its bytes back. Its failure names
// the first record not written. A write that the fault seam refuses stops
// halfway, inside a record (half of a single one), as a disk that fills
// part-way may.
int OverwriteRecords(RecordFile& file, const std::uint8_t* records, std::uint32_t count, std::uint32_t& written);
// The file size in whole records.
int RecordFileSize(RecordFile& file, std::uint32_t& records);
// Releases the lock and closes.
int CloseRecordFile(RecordFile& file);

// ---- Text files --------------------------------------------------------------

struct TextFile {
  int handle = -1;
};

int OpenTextForReading(TextFile& file, const std::string& name);
// Created empty (an existing file is emptied).
int CreateTextFile(TextFile& file, const std::string& name);
// An existing file, written at its end (over a final Ctrl+Z).
int OpenTextForAppending(TextFile& file, const std::string& name);
// One line into a counted string of the given capacity; the rest of the
// line is skipped. A line ends at CR LF, LF or CR; Ctrl+Z ends the file. At
// the end of the file the line is empty.
int ReadTextLine(TextFile& file, std::string& line, std::size_t capacity = 255);
// True at the end of the file or at a Ctrl+Z.
bool TextAtEnd(TextFile& file);
// The line followed by CR LF.
int WriteTextLine(TextFile& file, const std::string& line);
int CloseTextFile(TextFile& file);

// ---- New files, put in place whole -----------------------------------------

// A file that nobody may ever find half-written (a copy kept in case):
// written under a temporary name in the directory it goes to, flushed to
// the disk, given its name only while no entry of that name exists (an
// existing one is never replaced), and the directory flushed. Whenever the
// process is killed, the name holds nothing or the whole file.
//
// The temporary is ".NAME.ombplay-tmp-PID-XXXXXXXX" (NAME the file's name,
// cut to 200 bytes; PID the writer's process; XXXXXXXX random hex). What a
// killed writer left is removed by the next CreateNewFile in that
// directory: a regular file (never a link) of that pattern whose process
// is gone and that no process holds open for writing.
//
// Each call returns 0, or the failure, recorded as the record and text
// files' failures are; after a failure the temporary is gone and the name
// as it was.
struct NewFile {
  NewFile() = default;
  ~NewFile();  // a file not yet in place is removed
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  std::string name;  // as the program gave it
  std::string host;  // the path it gets
  std::uint64_t size = 0;
  // The host's own: the temporary, open for writing, and its directory.
  std::intptr_t native = -1;
  std::intptr_t directory = -1;
  std::string directoryPath;
  std::string last;       // the name it gets in the directory
  std::string temporary;  // the temporary's name there
  bool placed = false;
  bool replacing = false;  // made by CreateReplacingFile
};

// 3 when a directory on the way is missing, 5 when the directory cannot be
// written, 80 when an entry of the name exists (a file, a directory, a
// link, also one that points nowhere).
int CreateNewFile(NewFile& file, const std::string& name);
// The same for a file made again and again under one name (a bulletin): an
// existing regular file of the name is replaced whole when the new one is
// given its name, and the new one keeps its permissions. An entry of the
// name that is no regular file is refused with 80, a symbolic link too (also
// one that points nowhere): nothing is written through a link, so a link
// put in the place of a bulletin cannot aim the write at another file; name
// the file it points to instead.
int CreateReplacingFile(NewFile& file, const std::string& name);
// At the end of what is written; 101 when the disk cannot take all of it.
int AppendNewFile(NewFile& file, const char* data, std::size_t size);
// Back to a size it had before.
int CutNewFile(NewFile& file, std::uint64_t size);
// Flushed and given its name: 80 when an entry of the name has appeared
// meanwhile (a replacing file takes the name whatever holds it then; a
// link there is replaced, never followed), 101 when it could not be flushed (also when the directory
// could not be; the file then has its name).
int PlaceNewFile(NewFile& file);
// A file not in place is removed; nothing is told.
void DiscardNewFile(NewFile& file);

// ---- Results -------------------------------------------------------------------

// The result of the last file operation (0 = done).
int LastFileResult();
// Ends the program with the run-time error report when the last file
// operation failed: "Runtime error N at open C:\BBS\OMBPLAY.DAT." and a line
// naming the host path. Files still open are closed first, as DOS does when
// a program ends.
void CheckLastFileOperation();

// ---- Fault seam for tests ---------------------------------------------------------

// The system calls a test can have fail: opening, locking, reading,
// writing, closing and measuring a file.
enum class Call { Open, Lock, Read, Write, Close, Size };

// The call of that kind that comes after `after` more successful ones fails
// as the host's call would, sorted as that DOS error (not 0): a write as a
// full disk refuses it (record, text, new file or log), the others for
// record and text files. The operation then fails as it does when the host
// refuses: where every failure of the call means one error (a size
// measured is 100, a write's 101), that error. One failure is pending for
// each kind of call at a time.
void FailNext(Call call, int dosError, unsigned after = 0);

// Record writes go on as on a file system that cannot set disk space aside,
// until the start-up routine clears it.
void SkipSpaceReservation();

// Where the writing of a new file stands: before each write (at the offset,
// of the size given), before it is given its name (offset: its size) and
// after, before its directory is flushed.
enum class NewFileStep { Write, Place, Placed };

// The action runs at every step of every new file, until the start-up
// routine clears it: a test ends the process there.
void AtEveryNewFileStep(std::function<void(NewFileStep, std::uint64_t offset, std::size_t size)> action);

// The action runs after every close of a record file, until the start-up
// routine clears it: a test changes the file between two visits with it.
void AfterEveryRecordClose(std::function<void()> action);

}  // namespace platform::dos

// The file services' state, kept here for every host: every file the program
// holds open, the open mode, the last result, the fault seams and the
// read-only advice; and what both hosts decide alike: the words for a file
// that permissions keep closed, and a record written whole or not at all.
#include "platform/dos/file_table.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <utility>

#include "platform/pc.h"

namespace platform::dos {
namespace {

struct DosState {
  std::map<int, OpenFile> files;
  int nextHandle = 5;  // 0-4 are DOS's own
  std::uint8_t openMode = kDefaultOpenMode;
  int lastCode = 0;
  std::string lastPlace;
  std::string lastDetail;
  std::optional<unsigned> failAfter;
  bool skipReservation = false;
  // Told after a failure to open for writing that permissions or a
  // read-only file system or medium caused.
  std::string readOnlyAdvice;
  std::function<void()> afterRecordClose;
  std::function<void(NewFileStep, std::uint64_t, std::size_t)> newFileStep;
};

DosState gDos;

void CloseAll() {
  for (auto& [handle, f] : gDos.files) ReleaseAndClose(f);
  gDos.files.clear();
}

int Register(OpenFile f) {
  int handle = gDos.nextHandle++;
  gDos.files.emplace(handle, std::move(f));
  return handle;
}

int CloseFile(int& handle, const std::string& what) {
  OpenFile* f = Find(handle);
  if (!f) return Fail(kFileNotOpen, "close", what, "The file is not open.");
  // Closing gives the lock back.
  f->locked = false;
  std::string reason;
  int code = CloseHostFile(*f, reason);
  OpenFile closed = std::move(*f);
  gDos.files.erase(handle);
  handle = -1;
  if (code) return Fail(code, "close", closed.name, closed.host + " could not be closed: " + reason + ".");
  return Done();
}

// The next byte of a text file being read: the character, -1 at the end of
// the data, -2 on a read error (recorded).
int Peek(OpenFile& f) {
  if (f.at < f.buffer.size()) return static_cast<unsigned char>(f.buffer[f.at]);
  if (f.drained) return -1;
  char chunk[4096];
  std::string reason;
  std::optional<std::size_t> n = ReadHostFile(f, chunk, sizeof chunk, reason);
  if (!n) {
    Fail(kReadError, "read", f.name, f.host + " could not be read: " + reason + ".");
    f.drained = true;
    return -2;
  }
  if (*n == 0) {
    f.drained = true;
    return -1;
  }
  f.buffer.assign(chunk, *n);
  f.at = 0;
  return static_cast<unsigned char>(f.buffer[0]);
}

// Another program's byte-range lock, or the disk, kept a write from being
// made whole.
int WriteFail(const OpenFile& f, const HostWrite& w, const std::string& after) {
  if (w.code == kAccessDenied)
    return Fail(kAccessDenied, "write", f.name, "Another program has locked part of " + f.host + ".");
  return RecordFail(kWriteError, "write", f, "could not be written: " + w.reason + after);
}

// A record write that the disk could take only in part would leave a
// record half new: room for all of the size bytes at offset is made first,
// or the write is not begun. `stored` is what the file holds there, when
// the caller has read it. 0, or the failure recorded.
int MakeRoom(OpenFile& f, std::uint64_t offset, std::size_t size, const std::string* stored = nullptr) {
  std::string reason;
  const Room room = gDos.skipReservation ? Room::Unknown : ReserveHostRange(f, offset, size, reason);
  if (room == Room::Reserved) return 0;
  if (room == Room::Refused)
    return RecordFail(kWriteError, "write", f, "could not be written: " + reason + "; nothing was written.");
  // Where no room can be set aside, the bytes already in the records' place
  // are written over themselves: that claims the blocks a hole in the file
  // held, and failing part-way it changes nothing. What lies past the end
  // (only a plain write goes there) is written as it comes.
  std::string read;
  if (!stored) {
    read.assign(size, '\0');
    std::optional<std::size_t> n = ReadHostAt(f, read.data(), read.size(), offset, reason);
    if (!n)
      return RecordFail(kWriteError, "write", f, "could not be written, its bytes not read first: " + reason + ".");
    read.resize(*n);
    stored = &read;
  }
  if (stored->empty()) return 0;
  HostWrite again = WriteHostFile(f, stored->data(), stored->size(), offset);
  if (again.done < stored->size()) return WriteFail(f, again, "; nothing was written.");
  return 0;
}

OpenFile* OpenText(const TextFile& file, FileKind kind) {
  OpenFile* f = Find(file.handle);
  return f && f->kind == kind ? f : nullptr;
}

}  // namespace

// ---- The last result ---------------------------------------------------------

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

int RecordFail(int code, const std::string& operation, const OpenFile& f, const std::string& what) {
  return Fail(code, operation, f.name, "Record " + std::to_string(f.position + 1) + " of " + f.host + " " + what);
}

std::string WithReadOnlyAdvice(const std::string& detail) {
  return gDos.readOnlyAdvice.empty() ? detail : detail + " " + gDos.readOnlyAdvice;
}

Refusal NotWritable(bool readable, std::uint8_t access) {
  if (readable) return Refusal::ReadOnly;
  return access == kWriteAccess ? Refusal::Unwritable : Refusal::Unreadable;
}

int PermissionFail(const std::string& operation, const std::string& name, const std::string& host, Refusal why,
                   bool forWriting, const std::string& reason) {
  std::string detail;
  switch (why) {
    case Refusal::Unreadable:
      return Fail(kAccessDenied, operation, name, host + " cannot be read: permission denied.");
    case Refusal::Unwritable:
      return Fail(kAccessDenied, operation, name, host + " cannot be written: permission denied.");
    case Refusal::ReadOnly:
      detail = host + " is read-only.";
      break;
    case Refusal::ReadOnlyMedium:
      detail = host + " is on a read-only medium.";
      break;
    case Refusal::Other:
      detail = host + " could not be opened: " + reason + ".";
      break;
  }
  return Fail(kAccessDenied, operation, name, forWriting ? WithReadOnlyAdvice(detail) : detail);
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

void NewFileStepReached(NewFileStep step, std::uint64_t offset, std::size_t size) {
  if (gDos.newFileStep) gDos.newFileStep(step, offset, size);
}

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

void SkipSpaceReservation() { gDos.skipReservation = true; }

void AfterEveryRecordClose(std::function<void()> action) { gDos.afterRecordClose = std::move(action); }

void AtEveryNewFileStep(std::function<void(NewFileStep, std::uint64_t, std::size_t)> action) {
  gDos.newFileStep = std::move(action);
}

// ---- Start-up and modes ------------------------------------------------------

void InitDosServices() {
  CloseAll();
  gDos = DosState{};
  PrepareHostFiles();
}

void SetReadOnlyAdvice(const std::string& text) { gDos.readOnlyAdvice = text; }

void SetOpenMode(std::uint8_t mode) { gDos.openMode = mode; }
std::uint8_t OpenMode() { return gDos.openMode; }

// ---- The table of open files ------------------------------------------------

OpenFile* Find(int handle) {
  auto it = gDos.files.find(handle);
  return it == gDos.files.end() ? nullptr : &it->second;
}

void CloseIfOpen(int& handle, const std::string& name) {
  if (Find(handle)) CloseFile(handle, name);
  handle = -1;
}

int RegisterRecordFile(RecordFile& file, std::intptr_t native, const std::string& name, const std::string& host,
                       std::uint8_t access, std::uint16_t recordSize, bool locked) {
  OpenFile f;
  f.native = native;
  f.kind = FileKind::Record;
  f.name = name;
  f.host = host;
  f.access = access;
  f.recordSize = recordSize;
  f.locked = locked;
  file.handle = Register(std::move(f));
  return Done();
}

int RegisterTextFile(TextFile& file, std::intptr_t native, FileKind kind, const std::string& name,
                     const std::string& host, std::uint64_t writeOffset) {
  OpenFile f;
  f.native = native;
  f.kind = kind;
  f.name = name;
  f.host = host;
  f.access = kind == FileKind::TextReading ? kReadAccess : kWriteAccess;
  f.writeOffset = writeOffset;
  file.handle = Register(std::move(f));
  return Done();
}

OpenFile* OpenRecord(const RecordFile& file, const char* operation) {
  OpenFile* f = Find(file.handle);
  if (f && f->kind == FileKind::Record) return f;
  Fail(kFileNotOpen, operation, "", "The file is not open.");
  return nullptr;
}

OpenFile* RecordForReading(const RecordFile& file) {
  OpenFile* f = OpenRecord(file, "read");
  if (f && f->access == kWriteAccess) {
    Fail(kAccessDenied, "read", f->name, f->host + " was opened for writing only.");
    return nullptr;
  }
  return f;
}

OpenFile* RecordForWriting(const RecordFile& file) {
  OpenFile* f = OpenRecord(file, "write");
  if (f && f->access == kReadAccess) {
    Fail(kAccessDenied, "write", f->name, f->host + " was opened for reading only.");
    return nullptr;
  }
  return f;
}

// ---- Record files ------------------------------------------------------------

int SeekRecord(RecordFile& file, std::uint32_t record) {
  OpenFile* f = OpenRecord(file, "seek");
  if (!f) return gDos.lastCode;
  f->position = record;
  return Done();
}

int RecordFileSize(RecordFile& file, std::uint32_t& records) {
  records = 0;
  OpenFile* f = OpenRecord(file, "size");
  if (!f) return gDos.lastCode;
  std::string reason;
  std::optional<std::uint64_t> size = HostFileSize(*f, reason);
  if (!size) return Fail(kReadError, "size", f->name, f->host + " could not be measured: " + reason + ".");
  std::uint64_t whole = *size / f->recordSize;
  records = whole > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(whole);
  return Done();
}

int WriteRecord(RecordFile& file, const std::uint8_t* record) {
  OpenFile* f = RecordForWriting(file);
  if (!f) return gDos.lastCode;
  if (WriteRefusedBySeam()) return RecordFail(kWriteError, "write", *f, "was refused by the disk.");
  const std::uint64_t offset = f->position * f->recordSize;
  if (int refused = RefusedPastSizeLimit(*f, offset, f->recordSize)) return refused;
  if (int refused = MakeRoom(*f, offset, f->recordSize)) return refused;
  HostWrite w = WriteHostFile(*f, reinterpret_cast<const char*>(record), f->recordSize, offset);
  if (w.done < f->recordSize) return WriteFail(*f, w, ".");
  ++f->position;
  return Done();
}

int OverwriteRecord(RecordFile& file, const std::uint8_t* record) {
  OpenFile* f = OpenRecord(file, "write");
  if (!f) return gDos.lastCode;
  std::string reason;
  std::optional<std::uint64_t> size = HostFileSize(*f, reason);
  if (!size) return RecordFail(kWriteError, "write", *f, "could not be written, the file not measured: " + reason + ".");
  if ((f->position + 1) * f->recordSize > *size)
    return RecordFail(kReadError, "write", *f, "is not wholly in the file, which is not extended.");
  return WriteRecord(file, record);
}

int OverwriteRecords(RecordFile& file, const std::uint8_t* records, std::uint32_t count, std::uint32_t& written) {
  written = 0;
  OpenFile* f = RecordForWriting(file);
  if (!f) return gDos.lastCode;
  if (count == 0) return Done();
  const std::size_t size = std::size_t{count} * f->recordSize;
  const std::uint64_t offset = f->position * f->recordSize;
  std::string reason;
  std::optional<std::uint64_t> fileSize = HostFileSize(*f, reason);
  if (!fileSize)
    return RecordFail(kWriteError, "write", *f, "could not be written, the file not measured: " + reason + ".");
  if (offset + size > *fileSize) {
    // Named by the first record that is not wholly there.
    const std::uint64_t missing = std::max<std::uint64_t>(f->position, *fileSize / f->recordSize);
    return Fail(kReadError, "write", f->name,
                "Record " + std::to_string(missing + 1) + " of " + f->host +
                    " is not wholly in the file, which is not extended; nothing was written.");
  }
  if (int refused = RefusedPastSizeLimit(*f, offset, size)) return refused;
  // What the records hold now: to claim their room with, where the host
  // cannot set it aside, and to put a record back that a write cut short
  // left part new.
  std::string stored(size, '\0');
  std::optional<std::size_t> n = ReadHostAt(*f, stored.data(), size, offset, reason);
  if (!n || *n < size)
    return RecordFail(kWriteError, "write", *f, "could not be written, its bytes not read first: " +
                                                   (n ? std::string("the file ends sooner") : reason) + ".");
  if (int refused = MakeRoom(*f, offset, size, &stored)) return refused;
  const char* data = reinterpret_cast<const char*>(records);
  HostWrite w;
  if (WriteRefusedBySeam()) {
    // As a disk that fills part-way: it stops inside a record, halfway.
    w = WriteHostFile(*f, data, std::size_t{count / 2} * f->recordSize + f->recordSize / 2, offset);
    if (w.code == 0) {
      w.code = kWriteError;
      w.reason = "refused by the disk";
    }
  } else {
    w = WriteHostFile(*f, data, size, offset);
  }
  if (w.done == size) {
    written = count;
    f->position += count;
    return Done();
  }
  // Cut short: the records written whole stand, the one it stopped inside
  // gets its bytes back, so that no record is left part new.
  written = static_cast<std::uint32_t>(w.done / f->recordSize);
  f->position += written;
  const std::size_t whole = std::size_t{written} * f->recordSize;
  const std::size_t torn = w.done - whole;
  if (torn > 0) {
    HostWrite back = WriteHostFile(*f, stored.data() + whole, torn, offset + whole);
    if (back.done < torn)
      return RecordFail(kWriteError, "write", *f,
                        "could not be written: " + w.reason + "; its first " + std::to_string(torn) +
                            " bytes were written and could not be put back: " + back.reason + ".");
  }
  return WriteFail(*f, w, "; nothing of it was written.");
}

int CloseRecordFile(RecordFile& file) {
  const int result = CloseFile(file.handle, "");
  if (gDos.afterRecordClose) gDos.afterRecordClose();
  return result;
}

// ---- Text files --------------------------------------------------------------

namespace {

// Characters from `at` before a CR, an LF, a Ctrl+Z or the buffer's end.
std::size_t RunBeforeLineEnd(const std::string& buffer, std::size_t at) {
  std::size_t end = at;
  while (end < buffer.size() && buffer[end] != '\n' && buffer[end] != '\r' && buffer[end] != kCtrlZ) ++end;
  return end - at;
}

}  // namespace

int ReadTextLine(TextFile& file, std::string& line, std::size_t capacity) {
  line.clear();
  OpenFile* f = OpenText(file, FileKind::TextReading);
  if (!f) return Fail(kFileNotOpen, "read", "", "The file is not open for reading.");
  for (;;) {
    int c = Peek(*f);
    if (c == -2) return gDos.lastCode;
    if (c == -1 || c == kCtrlZ) break;
    // The rest of the line that is in the buffer goes in one piece: a log
    // of a million lines is read this way.
    const std::size_t run = RunBeforeLineEnd(f->buffer, f->at);
    if (run > 0) {
      if (line.size() < capacity) line.append(f->buffer, f->at, std::min(run, capacity - line.size()));
      f->at += run;
      continue;
    }
    ++f->at;
    if (c == '\n') break;
    if (c == '\r') {
      int next = Peek(*f);
      if (next == -2) return gDos.lastCode;
      if (next == '\n') ++f->at;
      break;
    }
  }
  return Done();
}

bool TextAtEnd(TextFile& file) {
  OpenFile* f = OpenText(file, FileKind::TextReading);
  if (!f) {
    Fail(kFileNotOpen, "eof", "", "The file is not open for reading.");
    return true;
  }
  int c = Peek(*f);
  if (c == -2) return true;
  Done();
  return c == -1 || c == kCtrlZ;
}

int WriteTextLine(TextFile& file, const std::string& line) {
  OpenFile* f = OpenText(file, FileKind::TextWriting);
  if (!f) return Fail(kFileNotOpen, "write", "", "The file is not open for writing.");
  if (WriteRefusedBySeam())
    return Fail(kWriteError, "write", f->name, "The disk refused the write to " + f->host + ".");
  std::string data = line + "\r\n";
  if (int refused = RefusedPastSizeLimit(*f, f->writeOffset, data.size())) return refused;
  HostWrite w = WriteHostFile(*f, data.data(), data.size(), f->writeOffset);
  f->writeOffset += w.done;
  if (w.done < data.size())
    return Fail(kWriteError, "write", f->name, f->host + " could not be written: " + w.reason + ".");
  return Done();
}

int CloseTextFile(TextFile& file) { return CloseFile(file.handle, ""); }

}  // namespace platform::dos

// The file services' state, kept here for every host: every file the program
// holds open, the open mode, the last result, the fault seam and the
// read-only advice; the words for a file that permissions keep closed, the
// calls to the host that the seam can refuse, closing, and text lines.
#include "platform/dos/file_table.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <utility>

#include "platform/pc.h"

namespace platform::dos {
namespace {

// The single instance, gDos, holds all state the file services share. InitDosServices replaces it
// as a whole, so a new field needs a default initialiser that suits a fresh start.
struct DosState {
  std::map<int, OpenFile> files;
  // Counts up and does not reuse a closed file's number, so a stale handle finds no entry instead
  // of someone else's file. InitDosServices starts it at 5 again, so handles must not be kept
  // across that call.
  int nextHandle = 5;  // 0-4 are DOS's own
  std::uint8_t openMode = kDefaultOpenMode;
  int lastCode = 0;
  std::string lastPlace;
  std::string lastDetail;
  // One planned refusal for a kind of call: `after` calls are let through first, then one fails
  // with `code`.
  struct Pending {
    unsigned after = 0;
    int code = 0;
  };
  std::map<Call, Pending> failures;
  bool skipReservation = false;
  // Told after a failure to open for writing that permissions or a
  // read-only file system or medium caused.
  std::string readOnlyAdvice;
  std::function<void()> afterRecordClose;
  std::function<void(NewFileStep, std::uint64_t, std::size_t)> newFileStep;
};

DosState gDos;

// Records no result and leaves the callers' handles as they are; those simply no longer match an
// entry.
void CloseAll() {
  for (auto& [handle, f] : gDos.files) ReleaseAndClose(f);
  gDos.files.clear();
}

int Register(OpenFile f) {
  int handle = gDos.nextHandle++;
  gDos.files.emplace(handle, std::move(f));
  return handle;
}

// Takes the file out of the table even when the host reports a failed close, so a close cannot be
// retried. The outcome is returned, not recorded: CloseIfOpen drops it, while the public closes
// record it. `what` serves only when there is no entry to take a name from.
Outcome CloseFile(int& handle, const std::string& what) {
  OpenFile* f = Find(handle);
  if (!f) return Failure(kFileNotOpen, "close", what, "The file is not open.");
  // Closing gives the lock back.
  f->locked = false;
  std::string reason = "the system refused it";
  int code = RefusedBySeam(Call::Close);
  if (code) {
    // A staged refusal must still release the real native handle, or it would leak. Working on a
    // copy keeps the entry's name and host intact for the message.
    OpenFile gone = *f;
    ReleaseAndClose(gone);
  } else {
    code = CloseHostFile(*f, reason);
  }
  // Moved out first because erasing destroys the entry f points to, and the failure text still
  // needs its name and host.
  OpenFile closed = std::move(*f);
  gDos.files.erase(handle);
  handle = -1;
  if (code) return Failure(code, "close", closed.name, closed.host + " could not be closed: " + reason + ".");
  return {};
}

constexpr int kEndOfData = -1;

// The next byte of a text file being read: the character, or kEndOfData;
// `failed` gets a failure.
int Peek(OpenFile& f, Outcome& failed) {
  failed = {};
  // The cast keeps byte 0xFF at 255; where char is signed it would come out as -1, which is
  // kEndOfData.
  if (f.at < f.buffer.size()) return static_cast<unsigned char>(f.buffer[f.at]);
  // Set at the end of the data and also after a failed read. A read failure is therefore told
  // once, and later calls see a plain end of file.
  if (f.drained) return kEndOfData;
  char chunk[4096];
  const int refused = RefusedBySeam(Call::Read);
  const HostTransfer t = refused ? SeamTransfer(refused) : ReadHostFile(f, chunk, sizeof chunk);
  if (t.code) {
    failed = Failure(kReadError, "read", f.name, f.host + " could not be read: " + t.reason + ".");
    f.drained = true;
    return kEndOfData;
  }
  if (t.done == 0) {
    f.drained = true;
    return kEndOfData;
  }
  // Reached only when the old buffer is used up, so replacing it loses nothing. The byte is not
  // consumed here; callers advance `at` themselves.
  f.buffer.assign(chunk, t.done);
  f.at = 0;
  return static_cast<unsigned char>(f.buffer[0]);
}

// A file open as another kind counts as not open, so a text read on a file being written gets the
// same error as a closed one.
OpenFile* OpenText(const TextFile& file, FileKind kind) {
  OpenFile* f = Find(file.handle);
  return f && f->kind == kind ? f : nullptr;
}

}  // namespace

// ---- The last result ---------------------------------------------------------

Outcome Failure(int code, const std::string& operation, const std::string& name, const std::string& detail) {
  return {code, operation, name, detail};
}

// Success wipes an earlier failure too, so a failure has to be checked before the next recorded
// operation.
int Recorded(const Outcome& outcome) {
  gDos.lastCode = outcome.code;
  if (outcome.code == 0) {
    gDos.lastPlace.clear();
    gDos.lastDetail.clear();
  } else {
    gDos.lastPlace = outcome.name.empty() ? outcome.operation : outcome.operation + " " + outcome.name;
    gDos.lastDetail = outcome.detail;
  }
  return outcome.code;
}

int Done() { return Recorded({}); }

int Fail(int code, const std::string& operation, const std::string& name, const std::string& detail) {
  return Recorded(Failure(code, operation, name, detail));
}

// position counts from 0: at position 0 the text says "Record 1".
Outcome RecordFailure(int code, const std::string& operation, const OpenFile& f, const std::string& what) {
  return Failure(code, operation, f.name, "Record " + std::to_string(f.position + 1) + " of " + f.host + " " + what);
}

std::string WithReadOnlyAdvice(const std::string& detail) {
  return gDos.readOnlyAdvice.empty() ? detail : detail + " " + gDos.readOnlyAdvice;
}

Refusal NotWritable(bool readable, std::uint8_t access) {
  if (readable) return Refusal::ReadOnly;
  return access == kWriteAccess ? Refusal::Unwritable : Refusal::Unreadable;
}

Outcome PermissionFailure(const std::string& operation, const std::string& name, const std::string& host,
                          Refusal why, bool forWriting, const std::string& reason) {
  std::string detail;
  switch (why) {
    case Refusal::Unreadable:
      return Failure(kAccessDenied, operation, name, host + " cannot be read: permission denied.");
    case Refusal::Unwritable:
      return Failure(kAccessDenied, operation, name, host + " cannot be written: permission denied.");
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
  return Failure(kAccessDenied, operation, name, forWriting ? WithReadOnlyAdvice(detail) : detail);
}

// Asking uses the refusal up, so each host call must ask exactly once. With after = 2 and code =
// 5, two calls return 0 while the count falls to 0; the third returns 5 and removes the entry, and
// the fourth goes through.
int RefusedBySeam(Call call) {
  auto it = gDos.failures.find(call);
  if (it == gDos.failures.end()) return 0;
  if (it->second.after > 0) {
    --it->second.after;
    return 0;
  }
  const int code = it->second.code;
  gDos.failures.erase(it);
  return code;
}

void NewFileStepReached(NewFileStep step, std::uint64_t offset, std::size_t size) {
  if (gDos.newFileStep) gDos.newFileStep(step, offset, size);
}

int LastFileResult() { return gDos.lastCode; }

// Turns a recorded failure into a run-time error after closing every open file, not just the one
// that failed. The code is cleared before RunTimeError, so a further check does not report the
// same failure again.
void CheckLastFileOperation() {
  if (gDos.lastCode == 0) return;
  int code = gDos.lastCode;
  std::string place = gDos.lastPlace;
  std::string detail = gDos.lastDetail;
  CloseAll();
  gDos.lastCode = 0;
  platform::RunTimeError(code, place, detail);
}

// Only one refusal is pending for each kind of call; a second request for the same kind replaces
// the first.
void FailNext(Call call, int dosError, unsigned after) { gDos.failures[call] = {after, dosError}; }

void SkipSpaceReservation() { gDos.skipReservation = true; }
bool SpaceReservationSkipped() { return gDos.skipReservation; }

void AfterEveryRecordClose(std::function<void()> action) { gDos.afterRecordClose = std::move(action); }

void AtEveryNewFileStep(std::function<void(NewFileStep, std::uint64_t, std::size_t)> action) {
  gDos.newFileStep = std::move(action);
}

// ---- Start-up and modes ------------------------------------------------------

void InitDosServices() {
  // Must come before the state is replaced: an OpenFile does not close its native handle when
  // destroyed, so assigning over the table would leak them. The open mode, the advice and the test
  // hooks are reset as well, so they have to be set after this call.
  CloseAll();
  gDos = DosState{};
  PrepareHostFiles();
}

void SetReadOnlyAdvice(const std::string& text) { gDos.readOnlyAdvice = text; }

// Takes any value; OpenRecordFile checks the access bits when it opens. 0x12, for instance, gives
// access 2 from the low three bits and sharing 1, deny-all, from bits 4 to 6. Text files ignore
// this mode.
void SetOpenMode(std::uint8_t mode) { gDos.openMode = mode; }
std::uint8_t OpenMode() { return gDos.openMode; }

// ---- The table of open files ------------------------------------------------

OpenFile* Find(int handle) {
  // The returned pointer stays good while other files are added or removed, since map entries do
  // not move, but not once this file itself is closed.
  auto it = gDos.files.find(handle);
  return it == gDos.files.end() ? nullptr : &it->second;
}

void CloseIfOpen(int& handle, const std::string& name) {
  // Looking first avoids a "not open" failure for a handle that was never opened. A pending
  // refusal of Call::Close is used up here as well.
  if (Find(handle)) CloseFile(handle, name);
  // Also clears a stale handle, so if the open that follows fails, the file variable counts as
  // closed.
  handle = -1;
}

void RegisterRecordFile(RecordFile& file, std::intptr_t native, const std::string& name, const std::string& host,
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
}

void RegisterTextFile(TextFile& file, std::intptr_t native, FileKind kind, const std::string& name,
                      const std::string& host, std::uint64_t writeOffset) {
  OpenFile f;
  f.native = native;
  f.kind = kind;
  f.name = name;
  f.host = host;
  // A file opened for appending has read and write access at the host, so that a final Ctrl+Z can
  // be read, but is entered here as write-only.
  f.access = kind == FileKind::TextReading ? kReadAccess : kWriteAccess;
  f.writeOffset = writeOffset;
  file.handle = Register(std::move(f));
}

// A handle to a text file is refused like a closed one. There is no entry to name then, so the
// failure carries the operation alone.
Outcome OpenRecord(const RecordFile& file, const char* operation, OpenFile*& f) {
  f = Find(file.handle);
  if (f && f->kind == FileKind::Record) return {};
  f = nullptr;
  return Failure(kFileNotOpen, operation, "", "The file is not open.");
}

namespace {

// The record file, unless it was opened with only the other access.
Outcome RecordFor(const RecordFile& file, const char* operation, std::uint8_t onlyOther, const char* opened,
                  OpenFile*& f) {
  if (Outcome failed = OpenRecord(file, operation, f)) return failed;
  // Reading passes kWriteAccess as the access to refuse and writing passes kReadAccess, so a
  // read-write file passes both.
  if (f->access != onlyOther) return {};
  Outcome refused = Failure(kAccessDenied, operation, f->name, f->host + " was opened for " + opened + " only.");
  f = nullptr;
  return refused;
}

}  // namespace

Outcome RecordForReading(const RecordFile& file, OpenFile*& f) {
  return RecordFor(file, "read", kWriteAccess, "writing", f);
}

Outcome RecordForWriting(const RecordFile& file, OpenFile*& f) {
  return RecordFor(file, "write", kReadAccess, "reading", f);
}

// ---- Calls to the host that the fault seam can refuse ------------------------

HostTransfer SeamTransfer(int code) {
  HostTransfer t;
  t.code = code;
  t.reason = "the system refused it";
  return t;
}

HostTransfer ReadFileAt(OpenFile& f, char* data, std::size_t size, std::uint64_t offset) {
  if (int code = RefusedBySeam(Call::Read)) return SeamTransfer(code);
  return ReadHostAt(f, data, size, offset);
}

std::optional<std::uint64_t> MeasureFile(OpenFile& f, std::string& reason) {
  if (RefusedBySeam(Call::Size)) {
    reason = "the system refused it";
    return std::nullopt;
  }
  return HostFileSize(f, reason);
}

Outcome PastSizeLimit(const OpenFile& f, std::uint64_t offset, std::size_t size) {
  const std::optional<std::uint64_t> limit = HostFileSizeLimit();
  // Ending exactly at the limit is allowed: with a limit of 1000, 10 bytes at offset 990 pass and
  // 11 are refused.
  if (!limit || offset + size <= *limit) return {};
  return Failure(kWriteError, "write", f.name,
              "The write to " + f.host + " would pass the file-size limit of " + std::to_string(*limit) +
                  " bytes (ulimit -f); nothing was written.");
}

int CloseRecordFile(RecordFile& file) {
  const int result = Recorded(CloseFile(file.handle, ""));
  // Runs even when the close failed. The result is recorded and held beforehand, so file
  // operations in the action can change the last result but not the value returned here.
  if (gDos.afterRecordClose) gDos.afterRecordClose();
  return result;
}

// ---- Text files --------------------------------------------------------------

namespace {

// Characters from `at` before a CR, an LF, a Ctrl+Z or the buffer's end.
std::size_t RunBeforeLineEnd(const std::string& buffer, std::size_t at) {
  // In "AB\r\nCD" this gives 2 from index 0, and 0 from index 2, where the caller has to handle
  // the CR itself.
  std::size_t end = at;
  while (end < buffer.size() && buffer[end] != '\n' && buffer[end] != '\r' && buffer[end] != kCtrlZ) ++end;
  return end - at;
}

}  // namespace

// Reads "AB\r\nCD" and a Ctrl+Z as "AB", then "CD". An empty line and the end of the file both
// give an empty string and 0, so callers tell them apart with TextAtEnd before reading. After a
// read failure, `line` holds what had arrived until then.
int ReadTextLine(TextFile& file, std::string& line, std::size_t capacity) {
  line.clear();
  OpenFile* f = OpenText(file, FileKind::TextReading);
  if (!f) return Fail(kFileNotOpen, "read", "", "The file is not open for reading.");
  for (;;) {
    Outcome failed;
    int c = Peek(*f, failed);
    if (failed) return Recorded(failed);
    // The Ctrl+Z is left unconsumed, so later calls stop at it again and nothing behind it is
    // delivered.
    if (c == kEndOfData || c == kCtrlZ) break;
    // The rest of the line that is in the buffer goes in one piece: a log
    // of a million lines is read this way.
    const std::size_t run = RunBeforeLineEnd(f->buffer, f->at);
    if (run > 0) {
      // Characters beyond capacity are dropped but still consumed: with capacity 3, "ABCDE" gives
      // "ABC", and the next call starts on the next line.
      if (line.size() < capacity) line.append(f->buffer, f->at, std::min(run, capacity - line.size()));
      f->at += run;
      continue;
    }
    ++f->at;
    if (c == '\n') break;
    if (c == '\r') {
      // The LF may lie in the next chunk, so this goes through Peek, which refills the buffer,
      // instead of looking at the buffer directly. A CR without an LF ends the line too.
      int next = Peek(*f, failed);
      if (failed) return Recorded(failed);
      if (next == '\n') ++f->at;
      break;
    }
  }
  return Done();
}

// Consumes nothing, though it may read a chunk from the host. Failures answer true so that a loop
// reading until the end stops; the recorded result tells them from a real end.
bool TextAtEnd(TextFile& file) {
  OpenFile* f = OpenText(file, FileKind::TextReading);
  if (!f) {
    Fail(kFileNotOpen, "eof", "", "The file is not open for reading.");
    return true;
  }
  Outcome failed;
  int c = Peek(*f, failed);
  if (failed) {
    Recorded(failed);
    return true;
  }
  Done();
  return c == kEndOfData || c == kCtrlZ;
}

int WriteTextLine(TextFile& file, const std::string& line) {
  OpenFile* f = OpenText(file, FileKind::TextWriting);
  if (!f) return Fail(kFileNotOpen, "write", "", "The file is not open for writing.");
  if (int code = RefusedBySeam(Call::Write))
    return Fail(code, "write", f->name, "The disk refused the write to " + f->host + ".");
  std::string data = line + "\r\n";
  // Measured with the CR LF included, so a line is not cut off before its ending.
  if (Outcome refused = PastSizeLimit(*f, f->writeOffset, data.size())) return Recorded(refused);
  HostTransfer w = WriteHostFile(*f, data.data(), data.size(), f->writeOffset);
  // Advances by what was really written, even on a failure, so a later line follows the partial
  // one instead of overwriting it.
  f->writeOffset += w.done;
  if (w.done < data.size())
    return Fail(kWriteError, "write", f->name, f->host + " could not be written: " + w.reason + ".");
  return Done();
}

int CloseTextFile(TextFile& file) { return Recorded(CloseFile(file.handle, "")); }

}  // namespace platform::dos

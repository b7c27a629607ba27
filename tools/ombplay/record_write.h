// The editor's kind of write, for scripts, in runs: visits under the
// exclusive lock (with the DOS sharing retries), each over at most 256
// records, that read the run as stored in one read, change in memory only
// what the command changes (a name's stored bytes behind it kept), write
// each stretch of consecutive records that changed in one write, and let
// go; the file is never grown. The changes a visit stored then go to the
// change log in one append; the log is opened before the first visit.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "editor/change_log.h"
#include "editor/database.h"

namespace ombplay {

// The editor's change log (ROVADOD.LOG in the current directory, or the
// file of --log), with the database path as given on the command line.
// Made before the first visit it records; its first error is kept and never
// stops the writes.
class ChangeLog : public editor::ChangeLog {
 public:
  using editor::ChangeLog::ChangeLog;
  // The line for standard error when the log could not be written; empty
  // when it could.
  std::string FailureNote() const;
};

// Which records the visits go to, counted from 0.
struct WantedRecords {
  // In ascending order, each once.
  std::vector<std::uint32_t> indices;
  // Instead of the list: every record from the first on, to the end of the
  // file as each visit finds it, so that a file that grows or shrinks
  // meanwhile is walked to its end as it then is.
  bool toEnd = false;
  std::uint32_t first = 0;
};

// One record as its visit found and left it.
struct RecordVisit {
  std::uint32_t index = 0;
  editor::PlayerRecord stored;
  editor::PlayerRecord written;  // as stored when nothing changed
  bool wrote = false;            // only when some byte changed
};

struct BatchResult {
  int error = 0;        // DOS error number of the visit that failed, 0 when none did
  std::string message;  // the failure in plain words
  // A record asked for is not wholly in the file: neither it nor any after
  // it was visited (with toEnd, reaching the end is no such thing).
  bool pastEnd = false;
  // After a failure or pastEnd: the first record not changed; the records
  // asked for before it are changed and logged, it and those after it not.
  std::uint32_t stoppedAt = 0;
  std::uint32_t records = 0;  // whole records in the file at the last visit
  std::uint32_t looked = 0;   // records visited whose visit stands
  std::uint32_t changed = 0;  // of them, the records written
};

// `change` is given each record asked for, as stored at its visit, under
// the lock, and alters it in place. After each visit, once its changes are
// logged, `told` hears of every record visited whose outcome stands, in
// order: those before a failure, not the one it happened at or any after.
// A stretch that the disk cut short still leaves whole records only; the
// records it did write count as changed and are logged.
//
// `quick`, when given, is asked first under the lock for each record: a
// change it can make of the stored bytes alone, in place (true), spares
// the record's reading there, which then comes once the lock is given
// back; false leaves the bytes as they were, to `change`. What it makes
// must be what `change` would make of the same bytes.
using BytesChange = std::function<bool(std::uint32_t index, editor::RecordBytes& bytes)>;
BatchResult ChangeStoredRecords(const std::string& name, const WantedRecords& wanted,
                                const std::function<void(std::uint32_t index, editor::PlayerRecord&)>& change,
                                ChangeLog& log, const std::function<void(const RecordVisit&)>& told,
                                const BytesChange& quick = {});

}  // namespace ombplay

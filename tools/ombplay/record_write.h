// The editor's kind of write, for scripts: per record one visit under the
// exclusive lock (with the DOS sharing retries) that reads the record as
// stored, changes only what the command changes, and writes it back over
// its place; the file is never grown. Each stored value changed goes to the
// change log, which is opened before the visits.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "editor/change_log.h"
#include "editor/database.h"

namespace ombplay {

struct RecordVisit {
  int error = 0;         // DOS error number, 0 when the visit was made
  std::string message;   // the failure in plain words
  bool pastEnd = false;  // the record is not wholly in the file: nothing read or written
  std::uint32_t records = 0;  // whole records in the file at the visit
  editor::PlayerRecord stored;
  editor::PlayerRecord written;  // as stored when nothing changed
  bool wrote = false;            // only when some byte changed
};

// Record `index` (from 0) of the database named as for dump: `change` is
// given the record as stored now and alters it in place.
RecordVisit ChangeStoredRecord(const std::string& name, std::uint32_t index,
                               const std::function<void(editor::PlayerRecord&)>& change);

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

}  // namespace ombplay

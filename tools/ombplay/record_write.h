// The editor's kind of write, for scripts: per record one visit under the
// exclusive lock (with the DOS sharing retries) that reads the record as
// stored, changes only what the command changes, and writes it back over
// its place; the file is never grown. Each stored value changed goes to the
// change log.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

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

// ROVADOD.LOG in the current directory, in the editor's format, with the
// database path as given on the command line.
class ChangeLog {
 public:
  ChangeLog(std::string databaseName, bool enabled)
      : databaseName_(std::move(databaseName)), enabled_(enabled) {}
  // One append per write; a log that cannot be written never stops the
  // writes, its first error is kept.
  void Record(std::uint32_t index, const editor::PlayerRecord& before, const editor::PlayerRecord& after);
  int Error() const { return error_; }
  // The line for standard error when the log could not be written; empty
  // when it could.
  std::string FailureNote() const;

 private:
  std::string databaseName_;
  bool enabled_;
  int error_ = 0;
};

}  // namespace ombplay

// The change log, ROVADOD.LOG in the current directory or the file the
// operator names: one line for every stored value that a write of the editor
// or of ombplay changed, so that a mistake can be seen and undone by hand.
// Lines are tab-separated: local time, the database path as the program
// names it, the record counted from 1, the field's column name, the old value
// and the new one; each append is whole lines (platform/dos/log_file.h).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "editor/database.h"
#include "platform/dos/log_file.h"

namespace editor {

constexpr const char* kChangeLogName = "ROVADOD.LOG";

// The lines for the fields in which `after` differs from `before`, each
// ending with CR LF; empty when nothing changed. The path and the values are
// written as platform::EscapeLog has them, so none splits a line or a field.
std::string ChangeLogLines(const std::string& timeStamp, const std::string& databasePath,
                           std::uint32_t recordIndex, const PlayerRecord& before, const PlayerRecord& after);

// Where the changes of a run are logged. A plain bool is a log switched on
// or off, in the default place.
struct LogTarget {
  LogTarget(bool on = true, std::string named = {}) : enabled(on), file(std::move(named)) {}
  bool enabled;
  // The file the operator named (--log FILE), written through a link as
  // they asked; empty: kChangeLogName in the current directory, which is
  // never written through a link (the game's account may put one there).
  std::string file;
};

// The change log of one write or a run of writes. It is looked up and opened
// when it is made, before the database visits it records, so that after each
// visit only the one write of its lines is left to do; it closes when it
// goes. A log that cannot be opened or written never stops a database write:
// the first error is kept and told by the caller after the write.
class ChangeLog {
 public:
  // `databasePath` as the lines name the database.
  ChangeLog(std::string databasePath, LogTarget target);

  // The lines for the fields in which `after` differs from `before`, in one
  // append, whole or not at all; nothing when nothing changed or the log is
  // off.
  void Record(std::uint32_t recordIndex, const PlayerRecord& before, const PlayerRecord& after);

  // One record's change, for a run of records written in one visit.
  struct Change {
    std::uint32_t recordIndex = 0;
    const PlayerRecord* before = nullptr;
    const PlayerRecord* after = nullptr;
  };
  // The lines of every change, in order and with one time stamp, in one
  // append, whole or not at all.
  void Record(std::span<const Change> changes);

  // 0, or the DOS error of the first lines that could not be written, and
  // why in plain words.
  int Error() const { return error_; }
  const std::string& Reason() const { return reason_; }
  // The log as the operator knows it: kChangeLogName, or the file named.
  const std::string& Name() const { return name_; }

 private:
  std::string databasePath_;
  bool enabled_;
  std::string name_;
  platform::dos::LogFile file_;
  int openError_ = 0;
  std::string openReason_;
  int error_ = 0;
  std::string reason_;
};

}  // namespace editor

// H: the shown record's changes as the change log holds them, newest first,
// in a scrolling window. The entries and their lines are built apart from
// the window, so that another presentation can print the same lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/log_reader.h"

namespace editor {

// At most this many entries are kept, the newest: a record a script set
// every night for years must not fill the memory.
constexpr std::size_t kMaxHistoryEntries = 5000;

struct RecordHistory {
  int error = 0;                  // 0, or the DOS error reading the log (2: there is none)
  std::vector<LogEntry> entries;  // newest first
  std::uint64_t older = 0;        // matching entries beyond kMaxHistoryEntries, not kept
};

// The entries of the log `logName` whose database path is `databasePath`
// exactly and whose record (counted from 0) is `record`.
RecordHistory ReadRecordHistory(const std::string& logName, const std::string& databasePath,
                                std::uint32_t record);

// One entry as shown: its time to the second, the field's label, the old
// and the new value as the screen shows them; on one line when it fits
// `width` columns, else the new value on a second, indented line. Values
// are bytes as stored (code page 437), shown as their glyphs; `arrow`
// stands between them.
std::vector<std::string> HistoryLines(const LogEntry& entry, std::size_t width, const std::string& arrow);

// The H command on the shown record: the window, or a message box when the
// log is off, cannot be read, or holds nothing about the record.
void ShowRecordHistory();

}  // namespace editor

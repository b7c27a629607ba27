// Reading the change log back (editor/change_log.h writes it): one line
// split into its six tab-separated parts with the values decoded, and a log
// read as a stream, line by line, so that a log that only ever grows is
// never held in memory whole. The editor's record history and ombplay's
// history and revert read it through here.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace editor {

struct LogEntry {
  std::string time;          // as logged: "2026-12-22T09:14:03+01:00"
  std::string databasePath;  // decoded, as the writing program named it
  std::uint32_t record = 0;  // counted from 1, as logged
  std::string field;         // the column name ("gems")
  std::string oldValue;      // decoded bytes
  std::string newValue;
};

// The six tab-separated parts of a line, undecoded: views into the line,
// for a reader that looks at many lines and decodes few. nullopt for
// another count of parts.
struct RawLogLine {
  std::string_view time, databasePath, record, field, oldValue, newValue;
};
std::optional<RawLogLine> SplitLogLine(std::string_view line);
// The parts decoded into `entry` (its strings keep their room); false for
// parts that make no entry, as ParseLogLine says.
bool DecodeLogLine(const RawLogLine& raw, LogEntry& entry);

// One line without its line end (a CR left at its end is dropped). nullopt
// for anything that is not an entry: not six parts, a record that is not a
// whole number from 1 to 4,294,967,295, an empty field name, a malformed
// escape in the path or a value.
std::optional<LogEntry> ParseLogLine(std::string_view line);
// The same into `entry`, whose strings keep their room (a reader of many
// lines allocates nothing per line); false, `entry` then undefined, for a
// line that is no entry.
bool ParseLogLine(std::string_view line, LogEntry& entry);

// What ReadLog found besides the entries.
struct LogReadResult {
  int error = 0;                // 0, or the DOS error of the open or a read
  std::uint64_t lines = 0;      // lines read
  std::uint64_t notEntries = 0; // lines that are no entry (skipped)
};

// Lines longer than this are no entry: no line the programs write comes
// near it, and a reader keeps at most this much of one.
constexpr std::size_t kMaxLogLine = 16384;

// Reads the log `name` (a DOS name, looked up as every name) a block at a
// time, calling `onLine` with each line (LF or CR LF ends it; the last one
// may lack it; a CR or Ctrl+Z inside is a byte of it, as lines written
// before every control byte was escaped may hold them) and its number from
// 1. A line longer than `longest` is handed cut to longest + 1 bytes (the
// rest passed over unread into memory). `lines` counts them; `notEntries`
// is left to the caller. A missing log is error 2 with no lines. The last file result, which LastFileResult and
// CheckLastFileOperation report, is left to the caller: a log that cannot
// be read never ends the program.
LogReadResult ReadLogLines(const std::string& name,
                           const std::function<void(std::uint64_t lineNumber, std::string_view line)>& onLine,
                           std::size_t longest = static_cast<std::size_t>(-1) / 2);

// The same, calling `onEntry` with each entry and its line number in file
// order; the entry passed lives only for the call (copy what is kept).
LogReadResult ReadLog(const std::string& name,
                      const std::function<void(std::uint64_t lineNumber, const LogEntry& entry)>& onEntry);

}  // namespace editor

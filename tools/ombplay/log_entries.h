// The change log read back: one entry per line that a write of the editor or
// of ombplay appended (editor/change_log.h), in the order the lines stand.
// The log only grows, so it is read as a stream, a block at a time, and an
// entry is handed on as it is read; nothing holds the whole log.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "editor/log_reader.h"
#include "editor/player_fields.h"

namespace ombplay {

// One line of the log, its values decoded (platform::UnescapeLog).
struct LogEntry {
  std::uint64_t number = 0;  // its line in the log, from 1
  std::string time;
  std::string databasePath;  // as the program that wrote it named the database
  std::uint32_t record = 0;  // from 1
  editor::PlayerField field{};
  std::string oldValue, newValue;
};

// The six tab-separated fields of a line (without its line end), or nullopt
// when it is no entry: another count of fields, a record that is no number
// from 1 to 65,535, an unknown field name, a malformed escape. `number` is
// left to the caller.
std::optional<LogEntry> ParseLogLine(std::string_view line);

// The fields of a line before decoding are the editor's reader's
// (editor/log_reader.h); an entry of a player database also needs a record
// the editor can count and a field it knows.
using editor::RawLogLine;
using editor::SplitLogLine;
std::optional<LogEntry> DecodeLogLine(const RawLogLine& raw);

struct LogReadResult {
  int error = 0;        // 0, or the DOS error of an open or read that failed
  std::string message;  // in plain words
  std::uint64_t lines = 0;
  // Lines that are not entries (a line cut short by a crash before appends
  // were whole, text of something else): skipped, and counted so that the
  // caller can say so; of those with six fields, only the ones `wanted`
  // took are decoded, and so counted.
  std::uint64_t skipped = 0;
};

// Calls `line` with each line of the log (named as every file is) and its
// number from 1, as editor::ReadLogLines reads them.
LogReadResult ReadLogLines(const std::string& name,
                           const std::function<void(std::uint64_t number, std::string_view line)>& line);

// Calls `wanted` with each line's raw fields, and `entry` with the entries
// of the lines it accepts, decoded; lines that are not entries are skipped
// and counted.
LogReadResult ReadLogEntries(const std::string& name, const std::function<bool(std::uint64_t number, const RawLogLine&)>& wanted,
                             const std::function<void(const LogEntry&)>& entry);

}  // namespace ombplay

/*
 * Turns lines of the change log into entries of player records. ReadLogEntries streams the log
 * through ReadLogLines, splits a line into raw fields, lets the caller's filter choose and only
 * then decodes, so unwanted lines cost no unescaping. ParseLogLine does the same split and decode
 * for a single line.
 */
#include "tools/ombplay/log_entries.h"

#include <charconv>

#include "tools/ombplay/failure.h"
#include "tools/ombplay/values.h"

namespace ombplay {
std::optional<LogEntry> DecodeLogLine(const RawLogLine& raw) {
  editor::LogEntry decoded;
  // The entry keeps the 65,535 limit itself, so record 70000 is refused even when the editor's
  // decoder accepts it.
  if (!editor::DecodeLogLine(raw, decoded) || decoded.record > 65535) return std::nullopt;
  std::optional<editor::PlayerField> field = editor::FieldNamed(decoded.field);
  if (!field) return std::nullopt;
  LogEntry entry;
  entry.record = decoded.record;
  entry.field = *field;
  entry.time = std::move(decoded.time);
  entry.databasePath = std::move(decoded.databasePath);
  entry.oldValue = std::move(decoded.oldValue);
  entry.newValue = std::move(decoded.newValue);
  return entry;
}

std::optional<LogEntry> ParseLogLine(std::string_view line) {
  std::optional<RawLogLine> raw = SplitLogLine(line);
  if (!raw) return std::nullopt;
  return DecodeLogLine(*raw);
}

LogReadResult ReadLogLines(const std::string& name,
                           const std::function<void(std::uint64_t number, std::string_view line)>& line) {
  const editor::LogReadResult read = editor::ReadLogLines(name, line);
  LogReadResult result;
  result.error = read.error;
  result.lines = read.lines;
  // The failure text is fetched only after an error, straight after the read that caused it.
  if (read.error != 0) result.message = LastFileFailure();
  return result;
}

LogReadResult ReadLogEntries(const std::string& name, const std::function<bool(std::uint64_t number, const RawLogLine&)>& wanted,
                             const std::function<void(const LogEntry&)>& entry) {
  // Counted apart from the result, which is still being initialised while the callback runs.
  std::uint64_t skipped = 0;
  LogReadResult result = ReadLogLines(name, [&](std::uint64_t number, std::string_view line) {
    std::optional<RawLogLine> raw = SplitLogLine(line);
    if (!raw) {
      ++skipped;
      return;
    }
    if (!wanted(number, *raw)) return;
    std::optional<LogEntry> decoded = DecodeLogLine(*raw);
    if (!decoded) {
      ++skipped;
      return;
    }
    // Decoding sees fields alone, so the line's position is filled in here.
    decoded->number = number;
    entry(*decoded);
  });
  result.skipped = skipped;
  return result;
}

}  // namespace ombplay

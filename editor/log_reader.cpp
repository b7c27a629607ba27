#include "editor/log_reader.h"

#include <array>
#include <charconv>

#include "platform/dos.h"
#include "platform/escape.h"

namespace editor {
namespace {

// Most values hold no escape: those are taken as they are, which is most of
// the time a long log takes to read.
bool Decoded(std::string_view logged, std::string& into) {
  if (logged.find('\\') == std::string_view::npos) {
    into = logged;
    return true;
  }
  std::optional<std::string> bytes = platform::UnescapeLog(logged);
  if (!bytes) return false;
  into = std::move(*bytes);
  return true;
}

}  // namespace

std::optional<LogEntry> ParseLogLine(std::string_view line) {
  LogEntry entry;
  if (!ParseLogLine(line, entry)) return std::nullopt;
  return entry;
}

std::optional<RawLogLine> SplitLogLine(std::string_view line) {
  std::array<std::string_view, 6> parts;
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) return std::nullopt;
    parts[i] = line.substr(0, tab);
    line.remove_prefix(tab + 1);
  }
  // A seventh part: the line has a tab too many.
  if (line.find('\t') != std::string_view::npos) return std::nullopt;
  parts[5] = line;
  return RawLogLine{parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]};
}

bool DecodeLogLine(const RawLogLine& raw, LogEntry& entry) {
  const std::string_view record = raw.record;
  if (record.empty() || record.size() > 10 || record.front() == '0') return false;
  std::uint64_t number = 0;
  const auto [end, failure] = std::from_chars(record.data(), record.data() + record.size(), number);
  if (failure != std::errc() || end != record.data() + record.size() || number > 0xFFFFFFFFu) return false;
  entry.record = static_cast<std::uint32_t>(number);
  if (raw.field.empty()) return false;
  if (!Decoded(raw.databasePath, entry.databasePath) || !Decoded(raw.oldValue, entry.oldValue) ||
      !Decoded(raw.newValue, entry.newValue))
    return false;
  entry.time = raw.time;
  entry.field = raw.field;
  return true;
}

bool ParseLogLine(std::string_view line, LogEntry& entry) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const std::optional<RawLogLine> raw = SplitLogLine(line);
  return raw && DecodeLogLine(*raw, entry);
}

LogReadResult ReadLog(const std::string& name,
                      const std::function<void(std::uint64_t lineNumber, const LogEntry& entry)>& onEntry) {
  namespace dos = platform::dos;
  LogReadResult result;
  dos::TextFile file;
  result.error = dos::OpenTextForReading(file, name);
  if (result.error != 0) return result;
  std::string line;
  // One entry for all lines: its strings keep their room from line to line.
  LogEntry entry;
  while (!dos::TextAtEnd(file)) {
    // One byte over the limit tells a line cut short from one that fits.
    result.error = dos::ReadTextLine(file, line, kMaxLogLine + 1);
    if (result.error != 0) break;
    ++result.lines;
    if (line.size() <= kMaxLogLine && ParseLogLine(line, entry))
      onEntry(result.lines, entry);
    else
      ++result.notEntries;
  }
  dos::CloseTextFile(file);
  return result;
}

}  // namespace editor

#include "editor/log_reader.h"

#include <array>
#include <charconv>

#include "platform/dos.h"
#include "platform/escape.h"

namespace editor {

std::optional<LogEntry> ParseLogLine(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  std::array<std::string_view, 6> parts;
  std::size_t count = 0;
  while (count < parts.size()) {
    const std::size_t tab = line.find('\t');
    parts[count++] = line.substr(0, tab);
    if (tab == std::string_view::npos) {
      line = {};
      break;
    }
    line.remove_prefix(tab + 1);
    // A seventh part: the line has a tab too many.
    if (count == parts.size()) return std::nullopt;
  }
  if (count != parts.size()) return std::nullopt;

  LogEntry entry;
  const std::string_view record = parts[2];
  if (record.empty() || record.size() > 10 || record.front() == '0') return std::nullopt;
  std::uint64_t number = 0;
  const auto [end, failure] = std::from_chars(record.data(), record.data() + record.size(), number);
  if (failure != std::errc() || end != record.data() + record.size() || number > 0xFFFFFFFFu) return std::nullopt;
  entry.record = static_cast<std::uint32_t>(number);
  if (parts[3].empty()) return std::nullopt;

  auto path = platform::UnescapeLog(parts[1]);
  auto oldValue = platform::UnescapeLog(parts[4]);
  auto newValue = platform::UnescapeLog(parts[5]);
  if (!path || !oldValue || !newValue) return std::nullopt;
  entry.time = std::string(parts[0]);
  entry.databasePath = std::move(*path);
  entry.field = std::string(parts[3]);
  entry.oldValue = std::move(*oldValue);
  entry.newValue = std::move(*newValue);
  return entry;
}

LogReadResult ReadLog(const std::string& name,
                      const std::function<void(std::uint64_t lineNumber, const LogEntry& entry)>& onEntry) {
  namespace dos = platform::dos;
  LogReadResult result;
  dos::TextFile file;
  result.error = dos::OpenTextForReading(file, name);
  if (result.error != 0) return result;
  std::string line;
  while (!dos::TextAtEnd(file)) {
    // One byte over the limit tells a line cut short from one that fits.
    result.error = dos::ReadTextLine(file, line, kMaxLogLine + 1);
    if (result.error != 0) break;
    ++result.lines;
    std::optional<LogEntry> entry;
    if (line.size() <= kMaxLogLine) entry = ParseLogLine(line);
    if (entry)
      onEntry(result.lines, *entry);
    else
      ++result.notEntries;
  }
  dos::CloseTextFile(file);
  return result;
}

}  // namespace editor

#include "editor/log_reader.h"

#include <array>
#include <algorithm>
#include <cstring>

#include "display/whole_number.h"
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
  // The log writes a record number without leading zeros.
  if (record.empty() || record.front() == '0') return false;
  const std::optional<std::uint64_t> number = display::ParseWhole(record, 1, 0xFFFFFFFFu);
  if (!number) return false;
  entry.record = static_cast<std::uint32_t>(*number);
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

LogReadResult ReadLogLines(const std::string& name,
                           const std::function<void(std::uint64_t lineNumber, std::string_view line)>& onLine,
                           std::size_t longest) {
  namespace dos = platform::dos;
  constexpr std::uint32_t kBlock = 1 << 16;
  LogReadResult result;
  // Bytes as records of one, with no lock: the writers' appends are whole,
  // and a reader must not hold them up.
  dos::SetOpenMode(dos::kReadAccess | dos::kDenyNone);
  dos::RecordFile file;
  result.error = dos::OpenRecordFile(file, name, 1);
  if (result.error != 0) return result;
  // A line longer than a block is carried over until its end comes; one
  // past `longest` is cut there and the rest of it passed over.
  std::string buffer(2 * kBlock, '\0');
  std::size_t kept = 0;
  bool cut = false;
  auto hand = [&](const char* from, std::size_t size) {
    if (size > 0 && from[size - 1] == '\r' && !cut) --size;
    onLine(++result.lines, std::string_view(from, std::min(size, longest + 1)));
    cut = false;
  };
  for (;;) {
    std::uint32_t got = 0;
    result.error = dos::ReadRecords(file, reinterpret_cast<std::uint8_t*>(buffer.data() + kept), kBlock, got);
    if (result.error != 0 || got == 0) break;
    const char* at = buffer.data();
    const char* end = buffer.data() + kept + got;
    for (const char* stop; (stop = static_cast<const char*>(std::memchr(at, '\n', end - at))) != nullptr;
         at = stop + 1)
      hand(at, cut ? longest + 1 : static_cast<std::size_t>(stop - at));
    kept = static_cast<std::size_t>(end - at);
    if (kept > longest) {
      cut = true;
      kept = longest + 1;
    }
    std::memmove(buffer.data(), at, kept);
    if (buffer.size() - kept < kBlock) buffer.resize(kept + kBlock);
  }
  if (result.error == 0 && kept > 0) hand(buffer.data(), kept);
  const int closed = dos::CloseRecordFile(file);
  if (result.error == 0) result.error = closed;
  return result;
}

LogReadResult ReadLog(const std::string& name,
                      const std::function<void(std::uint64_t lineNumber, const LogEntry& entry)>& onEntry) {
  // One entry for all lines: its strings keep their room from line to line.
  LogEntry entry;
  std::uint64_t notEntries = 0;
  LogReadResult result = ReadLogLines(name, [&](std::uint64_t number, std::string_view line) {
    if (line.size() <= kMaxLogLine && ParseLogLine(line, entry))
      onEntry(number, entry);
    else
      ++notEntries;
  }, kMaxLogLine);
  result.notEntries = notEntries;
  return result;
}

}  // namespace editor

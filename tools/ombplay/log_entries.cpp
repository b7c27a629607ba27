#include "tools/ombplay/log_entries.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/escape.h"
#include "tools/ombplay/values.h"

namespace ombplay {
namespace {

constexpr std::size_t kBlock = 1 << 16;

}  // namespace

std::optional<LogEntry> DecodeLogLine(const RawLogLine& raw) {
  editor::LogEntry decoded;
  if (!editor::DecodeLogLine(raw, decoded) || decoded.record > 65535) return std::nullopt;
  std::optional<editor::PlayerField> field = FieldByName(decoded.field);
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

LogReadResult ReadLogLines(const std::string& hostPath,
                           const std::function<void(std::uint64_t number, std::string_view line)>& line) {
  LogReadResult result;
  std::FILE* file = std::fopen(hostPath.c_str(), "rb");
  if (file == nullptr) {
    result.error = errno;
    result.message = std::strerror(errno);
    return result;
  }
  // A line longer than a block is carried over until its end comes.
  std::vector<char> buffer(kBlock);
  std::size_t kept = 0;
  auto hand = [&](const char* from, std::size_t size) {
    if (size > 0 && from[size - 1] == '\r') --size;
    line(++result.lines, std::string_view(from, size));
  };
  for (;;) {
    if (buffer.size() - kept < kBlock / 2) buffer.resize(buffer.size() * 2);
    const std::size_t got = std::fread(buffer.data() + kept, 1, buffer.size() - kept, file);
    if (got == 0) {
      if (std::ferror(file)) {
        result.error = errno ? errno : EIO;
        result.message = std::strerror(result.error);
      }
      break;
    }
    const char* at = buffer.data();
    const char* end = buffer.data() + kept + got;
    for (;;) {
      const void* nl = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
      if (nl == nullptr) break;
      const char* stop = static_cast<const char*>(nl);
      hand(at, static_cast<std::size_t>(stop - at));
      at = stop + 1;
    }
    kept = static_cast<std::size_t>(end - at);
    std::memmove(buffer.data(), at, kept);
  }
  if (result.error == 0 && kept > 0) hand(buffer.data(), kept);
  std::fclose(file);
  return result;
}

LogReadResult ReadLogEntries(const std::string& hostPath, const std::function<bool(std::uint64_t number, const RawLogLine&)>& wanted,
                             const std::function<void(const LogEntry&)>& entry) {
  std::uint64_t skipped = 0;
  LogReadResult result = ReadLogLines(hostPath, [&](std::uint64_t number, std::string_view line) {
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
    decoded->number = number;
    entry(*decoded);
  });
  result.skipped = skipped;
  return result;
}

}  // namespace ombplay

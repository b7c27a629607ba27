/*
 * Handles texts, numbers, paths, files and console keys with free functions that keep no state
 * between calls. ConvertNumber is the strict number reader, and LenientNumber calls it a second
 * time on the part that was readable. The file routines lean on FileExists: EraseFile asks it
 * before deleting, and AppendLine before deciding whether to create the file. UpperCase and
 * AddBackslash cut their results to kMaxText, while ProgramDir keeps its path whole.
 */
#include "display/utils.h"


#include "platform/console.h"
#include "platform/dos.h"
#include "platform/pc.h"

namespace display {
namespace {

namespace dos = platform::dos;

constexpr std::size_t kMaxText = 255;

std::string Cut(std::string text) {
  if (text.size() > kMaxText) text.resize(kMaxText);
  return text;
}

int DigitValue(char c, bool hex) {
  if (c >= '0' && c <= '9') return c - '0';
  if (hex && c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (hex && c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The run time's whole-number conversion: 0 and the value, or the 1-based
// position of the first character that cannot continue the number (the
// position behind the end when the text holds no digits). A digit that
// would leave the 32-bit range is such a character.
std::size_t ConvertNumber(const std::string& text, std::int32_t& value) {
  std::size_t i = 0, n = text.size();
  while (i < n && text[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  bool hex = false;
  if (i < n && text[i] == '$') {
    hex = true;
    ++i;
  }
  // A negative decimal may go one further than a positive one, to -2147483648, and hex may fill
  // all 32 bits. The 64-bit magnitude is checked after each digit, so it cannot overflow itself.
  const std::int64_t limit = hex ? 0xFFFFFFFFLL : (negative ? 2147483648LL : 2147483647LL);
  std::size_t first = i;
  std::int64_t magnitude = 0;
  for (; i < n; ++i) {
    int d = DigitValue(text[i], hex);
    if (d < 0) break;
    magnitude = magnitude * (hex ? 16 : 10) + d;
    if (magnitude > limit) return i + 1;
  }
  // A blank behind the digits fails too. On failure `value` keeps what it held.
  if (i == first || i < n) return i + 1;
  // Hex is taken as a bit pattern: $FFFFFFFF becomes -1.
  if (hex) magnitude = static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude));
  value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  return 0;
}

}  // namespace

std::string UpperCase(const std::string& text) {
  std::string result = Cut(text);
  for (char& c : result)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return result;
}

std::string RepeatChar(std::uint8_t count, char ch) { return std::string(count, ch); }

std::string NumberText(std::int32_t value) { return std::to_string(value); }

std::string ThousandsText(std::int32_t value) {
  // Widened first, because -2147483648 has no positive counterpart in 32 bits.
  std::int64_t wide = value;
  std::string digits = std::to_string(wide < 0 ? -wide : wide);
  std::string result = value < 0 ? "-" : "";
  const std::size_t n = digits.size();
  for (std::size_t i = 0; i < n; ++i) {
    result += digits[i];
    std::size_t remaining = n - (i + 1);
    // A comma goes wherever a multiple of three digits is still to come: 1234567 gets one with 6
    // left and one with 3 left, giving 1,234,567.
    if (remaining > 0 && remaining % 3 == 0) result += ',';
  }
  return result;
}

std::int32_t LenientNumber(const std::string& text) {
  std::int32_t value = 0;
  std::size_t failedAt = ConvertNumber(text, value);
  if (failedAt == 0) return value;
  // The position is 1-based, so one less is the length of the readable part: "7x" fails at 2 and
  // keeps "7". 2147483648 fails at its tenth digit and gives 214748364. A lone "-" fails again and
  // gives 0.
  std::string kept = text.substr(0, failedAt - 1);
  if (kept.empty() || ConvertNumber(kept, value) != 0) return 0;
  return value;
}

std::string AddBackslash(const std::string& path) {
  if (path.empty()) return path;
  char last = path.back();
  if (last == '\\' || last == '/' || last == ':') return path;
  return Cut(path + '\\');
}

std::string RemoveBackslash(const std::string& path) {
  if (!path.empty() && path.back() == '\\') return path.substr(0, path.size() - 1);
  return path;
}

std::string ProgramDir() {
  // The whole directory is kept, however long: a host path cut short would
  // name some other directory.
  std::string program = platform::ProgramArgument(0);
  std::size_t end = 0;
  for (std::size_t i = 0; i < program.size(); ++i) {
    char c = program[i];
    // A colon separates only as the second character after a letter; elsewhere it belongs to a
    // name.
    bool driveColon = c == ':' && i == 1 &&
                      ((program[0] >= 'A' && program[0] <= 'Z') || (program[0] >= 'a' && program[0] <= 'z'));
    if (c == '\\' || c == '/' || driveColon) end = i + 1;
  }
  return RemoveBackslash(program.substr(0, end));
}

bool FileExists(const std::string& name) {
  return !name.empty() && dos::FindFirst(name, dos::kAnyEntry) == 0;
}

std::uint8_t EraseFile(const std::string& name) {
  if (!FileExists(name)) return 255;
  return dos::DeleteFile(name) == 0 ? 0 : 1;
}

void AppendLine(const std::string& line, const std::string& fileName, bool deleteFirst) {
  if (deleteFirst) EraseFile(fileName);
  dos::TextFile file;
  if (!FileExists(fileName)) {
    dos::CreateTextFile(file, fileName);
    dos::CheckLastFileOperation();
    dos::CloseTextFile(file);
    dos::CheckLastFileOperation();
  }
  dos::OpenTextForAppending(file, fileName);
  dos::CheckLastFileOperation();
  dos::WriteTextLine(file, line);
  dos::CheckLastFileOperation();
  dos::CloseTextFile(file);
  dos::CheckLastFileOperation();
}

char WaitForKey(const std::string& allowed, const std::string& typedOnly) {
  bool scanCodeNext = false;
  for (;;) {
    char key = static_cast<char>(platform::console::ReadConsoleKey());
    const bool scanCode = scanCodeNext;
    // A zero byte announces a scan code. A zero that is itself the scan code does not announce
    // another.
    scanCodeNext = key == '\0' && !scanCode;
    // Scan codes are folded as well, so both lists must hold letters in upper case.
    if (key >= 'a' && key <= 'z') key = static_cast<char>(key - 'a' + 'A');
    if (scanCode && typedOnly.find(key) != std::string::npos) continue;
    if (key != '\0' && allowed.find(key) != std::string::npos) return key;
  }
}

void BlankLines(std::uint8_t count) {
  for (std::uint8_t i = 0; i < count; ++i) platform::console::WriteLineEnd();
}

}  // namespace display

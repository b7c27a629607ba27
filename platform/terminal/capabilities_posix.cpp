#include "platform/terminal/capabilities.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>
#include <fcntl.h>
#include <unistd.h>

// The compiled entry is read here rather than through the terminfo library:
// loading that library and its set-up cost the start more time and memory
// than the six capabilities the program asks for.
namespace platform::terminal {
namespace {

// Where ncurses looks, in its order: $TERMINFO, ~/.terminfo, each directory
// of $TERMINFO_DIRS (an empty one standing for the system's), the system's.
std::vector<std::string> SearchDirectories() {
  const std::vector<std::string> system = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"};
  std::vector<std::string> dirs;
  if (const char* dir = std::getenv("TERMINFO"); dir != nullptr && *dir != '\0') dirs.emplace_back(dir);
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
    dirs.push_back(std::string(home) + "/.terminfo");
  if (const char* list = std::getenv("TERMINFO_DIRS"); list != nullptr && *list != '\0') {
    std::string_view rest = list;
    while (true) {
      std::size_t colon = rest.find(':');
      std::string_view dir = rest.substr(0, colon);
      if (dir.empty()) dirs.insert(dirs.end(), system.begin(), system.end());
      else dirs.emplace_back(dir);
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  dirs.insert(dirs.end(), system.begin(), system.end());
  return dirs;
}

// A compiled entry is at most 32 KiB (ncurses' own limit).
constexpr std::size_t kLargestEntry = 32768;

std::optional<std::string> ReadFile(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string bytes(kLargestEntry, '\0');
  std::size_t length = 0;
  for (ssize_t n; length < bytes.size() && (n = read(fd, bytes.data() + length, bytes.size() - length)) > 0;)
    length += static_cast<std::size_t>(n);
  close(fd);
  bytes.resize(length);
  return bytes;
}

// The legacy format (numbers of 16 bits) and ncurses' extended one (32).
constexpr int kLegacyMagic = 0432, kWideMagic = 01036;

class Entry {
 public:
  // False when the bytes are no compiled entry.
  bool Parse(std::string_view bytes) {
    bytes_ = bytes;
    if (bytes.size() < 12) return false;
    int magic = Short(0);
    if (magic != kLegacyMagic && magic != kWideMagic) return false;
    numberWidth_ = magic == kWideMagic ? 4 : 2;
    int names = Short(2), bools = Short(4), numbers = Short(6), strings = Short(8), table = Short(10);
    if (names < 0 || bools < 0 || numbers < 0 || strings < 0 || table < 0) return false;
    bools_ = 12 + static_cast<std::size_t>(names);
    boolCount_ = static_cast<std::size_t>(bools);
    numbers_ = bools_ + boolCount_;
    numbers_ += numbers_ % 2;  // numbers start on an even byte
    numberCount_ = static_cast<std::size_t>(numbers);
    strings_ = numbers_ + numberCount_ * numberWidth_;
    stringCount_ = static_cast<std::size_t>(strings);
    table_ = strings_ + stringCount_ * 2;
    tableSize_ = static_cast<std::size_t>(table);
    return table_ + tableSize_ <= bytes.size();
  }

  bool Flag(std::size_t index) const { return index < boolCount_ && bytes_[bools_ + index] == 1; }

  // Negative when absent or cancelled.
  long Number(std::size_t index) const {
    if (index >= numberCount_) return -1;
    std::size_t at = numbers_ + index * numberWidth_;
    if (numberWidth_ == 2) return Short(at);
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(Byte(at + i)) << (8 * i);
    return static_cast<std::int32_t>(value);
  }

  // Empty when absent or cancelled.
  std::string_view String(std::size_t index) const {
    if (index >= stringCount_) return {};
    int offset = Short(strings_ + index * 2);
    if (offset < 0 || static_cast<std::size_t>(offset) >= tableSize_) return {};
    std::string_view rest = bytes_.substr(table_ + static_cast<std::size_t>(offset), tableSize_ - static_cast<std::size_t>(offset));
    return rest.substr(0, rest.find('\0'));
  }

 private:
  unsigned Byte(std::size_t at) const { return static_cast<unsigned char>(bytes_[at]); }
  // A little-endian signed 16-bit number.
  int Short(std::size_t at) const { return static_cast<std::int16_t>(Byte(at) | (Byte(at + 1) << 8)); }

  std::string_view bytes_;
  std::size_t numberWidth_ = 2;
  std::size_t bools_ = 0, boolCount_ = 0, numbers_ = 0, numberCount_ = 0, strings_ = 0, stringCount_ = 0;
  std::size_t table_ = 0, tableSize_ = 0;
};

// The capabilities' places in a compiled entry, as term.h numbers them.
constexpr std::size_t kBackColorErase = 28;
constexpr std::size_t kMaxColors = 13;
constexpr std::size_t kClrEol = 6, kClrEos = 7, kColumnAddress = 8, kCursorAddress = 10, kEraseChars = 37;

// A string capability without its padding ($<5>).
std::string WithoutPadding(std::string_view value) {
  std::string text;
  for (std::string_view rest = value; !rest.empty();) {
    if (rest.substr(0, 2) == "$<") {
      std::size_t end = rest.find('>');
      if (end != std::string_view::npos) {
        rest.remove_prefix(end + 1);
        continue;
      }
    }
    text += rest.front();
    rest.remove_prefix(1);
  }
  return text;
}

// The first compiled entry for the name: under the name's first letter, or
// that letter's code in hexadecimal where file systems fold case.
template <typename Use>
bool WithEntry(const std::string& term, Use use) {
  static const char kHex[] = "0123456789abcdef";
  auto first = static_cast<unsigned char>(term[0]);
  const std::string hex = {kHex[first >> 4], kHex[first & 15]};
  for (const std::string& dir : SearchDirectories()) {
    for (const std::string& sub : {std::string(1, term[0]), hex}) {
      std::optional<std::string> bytes = ReadFile(dir + "/" + sub + "/" + term);
      Entry entry;
      if (bytes && entry.Parse(*bytes)) {
        use(entry);
        return true;
      }
    }
  }
  return false;
}

}  // namespace

std::optional<TerminalCapabilities> ReadTerminfo(const std::string& term) {
  // A name that could lead out of the directories is no terminal's.
  if (term.empty() || term.find('/') != std::string::npos || term == "." || term == "..") return std::nullopt;
  TerminalCapabilities caps;
  bool found = WithEntry(term, [&](const Entry& entry) {
    // The program sends these exact sequences: an entry that spells one
    // otherwise, or lacks it, does without it.
    caps.backgroundErase = entry.Flag(kBackColorErase);
    caps.eraseCharacters = WithoutPadding(entry.String(kEraseChars)) == "\x1b[%p1%dX";
    caps.eraseLine = WithoutPadding(entry.String(kClrEol)) == "\x1b[K";
    caps.eraseDown = WithoutPadding(entry.String(kClrEos)) == "\x1b[J";
    caps.columnAddress = WithoutPadding(entry.String(kColumnAddress)) == "\x1b[%i%p1%dG";
    caps.cursorAddress = !entry.String(kCursorAddress).empty();
    long colours = entry.Number(kMaxColors);
    caps.colours = colours >= 16 ? 16 : colours >= 8 ? 8 : 0;
  });
  if (!found) return std::nullopt;
  return caps;
}

bool InsideTmux(std::string_view tmux, std::string_view sty, std::string_view term) {
  return !tmux.empty() && (sty.empty() || term.starts_with("tmux"));
}

TerminalCapabilities CapabilitiesFor(const std::string& term, bool insideTmux) {
  TerminalCapabilities caps = ReadTerminfo(term).value_or(TerminalCapabilities{});
  if (insideTmux || term.rfind("tmux", 0) == 0) {
    // tmux erases in the current background, erases characters and knows
    // the bright colours, though its entries (and screen's, which it also
    // uses) say none of it; it translates for the terminal it runs in.
    caps.backgroundErase = true;
    caps.eraseCharacters = true;
    if (caps.colours < 16) caps.colours = 16;
  }
  return caps;
}

}  // namespace platform::terminal

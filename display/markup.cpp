#include "display/markup.h"

#include <algorithm>
#include <string_view>

#include "display/markup_state.h"
#include "display/utils.h"
#include "platform/console.h"

namespace display {
namespace {

namespace con = platform::console;

char Upper(char ch) { return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch; }

void CutToCapacity(std::string& text) {
  if (text.size() > kMaxText) text.resize(kMaxText);
}

// The tilde command a backtick code stands for; empty for B (the pair just
// vanishes); nullptr when the character is no code at all.
const char* CommandForCode(char code) {
  switch (Upper(code)) {
    case '1': return "~C01";
    case '2': return "~C02";
    case '3': return "~C03";
    case '4': return "~C04";
    case '5': return "~C05";
    case '6': return "~C06";
    case '7': return "~C07";
    case '8': return "~C08";
    case '9': return "~C09";
    case '0': return "~C0A";
    case '!': return "~C0B";
    case '@': return "~C0C";
    case '#': return "~C0D";
    case '$': return "~C0E";
    case '%': return "~C0F";
    case 'B': return "";
    default: return nullptr;
  }
}

// Characters a tilde command takes, the tilde included; 1 for a tilde that
// starts no command (it alone is dropped).
std::size_t CommandLength(char letter) {
  switch (Upper(letter)) {
    case 'B':
    case 'F': return 3;
    case 'C':
    case 'X':
    case 'Y': return 4;
    case 'W':
    case 'Z': return 2;
    default: return 1;
  }
}

// The attribute after a colour command (B, F or C; cmd starts at the
// tilde); any other command leaves it as it is.
std::uint8_t AttributeAfter(std::string_view cmd, std::uint8_t attr) {
  switch (Upper(cmd[1])) {
    case 'B': return static_cast<std::uint8_t>((attr & 0x8F) | ((HexDigitValue(cmd[2]) & 0x07) << 4));
    case 'F': return static_cast<std::uint8_t>((attr & 0x70) | HexDigitValue(cmd[2]));
    case 'C': return PairAttribute(cmd[2], cmd[3]);
    default: return attr;
  }
}

// Carries out one whole command; cmd starts at the tilde.
void RunCommand(const std::string& cmd) {
  switch (Upper(cmd[1])) {
    case 'B':
    case 'F':
    case 'C': con::SetTextAttribute(AttributeAfter(cmd, con::TextAttribute())); break;
    case 'W': con::ClearScreen(); break;
    case 'X':
      con::MoveCursor(static_cast<int>(LenientNumber(cmd.substr(2, 2))), con::CursorRow());
      break;
    case 'Y':
      con::MoveCursor(con::CursorColumn(), static_cast<int>(LenientNumber(cmd.substr(2, 2))));
      break;
    case 'Z': con::ClearToLineEnd(); break;
    default: break;
  }
}

// Goes through a text's tilde commands as they are carried out: `text` is
// given each run of visible characters and `command` each whole command
// (from its tilde), in order.
template <typename OnText, typename OnCommand>
void WalkMarkup(const std::string& text, OnText onText, OnCommand onCommand) {
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t tilde = text.find('~', at);
    if (tilde == std::string::npos) tilde = text.size();
    if (tilde > at) onText(text.substr(at, tilde - at));
    if (tilde == text.size()) break;
    std::size_t length = tilde + 1 < text.size() ? CommandLength(text[tilde + 1]) : 1;
    if (length == 1 && tilde + 1 < text.size()) {
      // Not a command: the tilde is dropped and the next character is text,
      // even another tilde, so "~~" writes one tilde.
      onText(text.substr(tilde + 1, 1));
      at = tilde + 2;
      continue;
    }
    // A command cut short by the end of the text is dropped without effect.
    if (length > 1 && tilde + length <= text.size()) onCommand(text.substr(tilde, length));
    at = std::min(tilde + length, text.size());
  }
}

}  // namespace

std::uint8_t HexDigitValue(char ch) {
  ch = Upper(ch);
  if (ch >= '0' && ch <= '9') return static_cast<std::uint8_t>(ch - '0');
  if (ch >= 'A' && ch <= 'F') return static_cast<std::uint8_t>(ch - 'A' + 10);
  return 0;
}

std::string TranslateBackticks(std::string text) {
  CutToCapacity(text);
  // Everything before `from` is already free of backticks: the inserted
  // commands hold none.
  std::size_t from = 0;
  for (std::size_t at; (at = text.find('`', from)) != std::string::npos; from = at) {
    const char* command = at + 1 < text.size() ? CommandForCode(text[at + 1]) : nullptr;
    if (command == nullptr) {
      text.erase(at, 1);
    } else {
      text.replace(at, 2, command);
      CutToCapacity(text);
      at += std::char_traits<char>::length(command);
    }
  }
  return text;
}

std::string RenderMarkup(std::string text) {
  CutToCapacity(text);
  if (BacktickTranslation) text = TranslateBackticks(std::move(text));
  if (text.find('~') == std::string::npos) return text;
  // Glyphs, so that control characters in a name show in place and never
  // act on the console.
  WalkMarkup(text, [](const std::string& run) { con::WriteGlyphs(run); }, RunCommand);
  return {};
}

std::vector<ShownChar> ShownChars(const std::string& text, std::uint8_t attribute) {
  std::vector<ShownChar> shown;
  WalkMarkup(
      text.substr(0, kMaxText),
      [&](const std::string& run) {
        for (char ch : run) shown.push_back({ch, attribute});
      },
      [&](const std::string& cmd) { attribute = AttributeAfter(cmd, attribute); });
  return shown;
}

std::string StripMarkup(std::string text) {
  CutToCapacity(text);
  if (BacktickTranslation) text = TranslateBackticks(std::move(text));
  std::size_t from = 0;
  for (std::size_t tilde; (tilde = text.find('~', from)) != std::string::npos; from = tilde) {
    std::size_t length = tilde + 1 < text.size() ? CommandLength(text[tilde + 1]) : 1;
    text.erase(tilde, length);
    // As RenderMarkup has it: after a tilde that starts no command the next
    // character is text, even a tilde, so the visible text is what is shown.
    if (length == 1 && tilde < text.size()) ++tilde;
  }
  return text;
}

void WriteMarkup(const std::string& text) { con::WriteGlyphs(RenderMarkup(text)); }

void WriteMarkupLine(const std::string& text) {
  WriteMarkup(text);
  con::WriteLineEnd();
}

void WriteCentredLine(const std::string& text) {
  int width = static_cast<int>(StripMarkup(text).size());
  con::MoveCursor(40 - width / 2, con::CursorRow());
  WriteMarkupLine(text);
}

void WriteMarkupAt(std::uint8_t column, std::uint8_t row, const std::string& text) {
  con::MoveCursor(column, row);
  WriteMarkup(text);
}

std::uint8_t PairAttribute(char background, char foreground) {
  std::uint8_t high = HexDigitValue(background);
  std::uint8_t blink = high >= 8 ? 0x80 : 0x00;
  return static_cast<std::uint8_t>(blink | ((high & 0x07) << 4) | HexDigitValue(foreground));
}

void SetColourPair(char background, char foreground) { con::SetTextAttribute(PairAttribute(background, foreground)); }

}  // namespace display

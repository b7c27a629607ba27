#include "tools/ombplay/text.h"

#include "display/markup.h"
#include "display/markup_state.h"
#include "platform/escape.h"
#include "platform/terminal/glyphs.h"

namespace ombplay {

std::string DisplayText(std::string_view bytes, bool utf8) {
  std::string out;
  for (char c : bytes) {
    auto b = static_cast<std::uint8_t>(c);
    out += utf8 ? platform::terminal::Cp437Glyph(b) : platform::terminal::AsciiGlyph(b);
  }
  return out;
}

std::string JsonString(std::string_view bytes) { return "\"" + platform::EscapeJson(bytes) + "\""; }

std::string CsvField(std::string_view utf8) {
  if (utf8.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(utf8);
  std::string out = "\"";
  for (char c : utf8) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string SafeMessageText(std::string_view text) { return platform::EscapeMessage(text); }

std::string PlainName(const std::string& name) {
  // The editor reads names with its colour codes on; the switch is put back
  // as it was for whoever shares the library.
  bool before = display::BacktickTranslation;
  display::BacktickTranslation = true;
  std::string plain = display::StripMarkup(name);
  display::BacktickTranslation = before;
  return plain;
}

std::size_t DisplayWidth(std::string_view utf8) {
  std::size_t width = 0;
  for (char c : utf8)
    if ((static_cast<std::uint8_t>(c) & 0xC0) != 0x80) ++width;
  return width;
}

}  // namespace ombplay

#include "tools/ombplay/text.h"

#include <algorithm>

#include "display/markup.h"
#include "display/markup_state.h"
#include "platform/escape.h"
#include "platform/terminal/glyphs.h"

namespace ombplay {

std::string DisplayText(std::string_view bytes, bool utf8) {
  std::string out;
  AppendDisplayText(out, bytes, utf8);
  return out;
}

void AppendDisplayText(std::string& out, std::string_view bytes, bool utf8) {
  auto plain = [](char c) { return c > 0x20 && c < 0x7F; };
  for (std::size_t i = 0; i < bytes.size();) {
    // Printable ASCII is its own glyph: the common case, taken in runs.
    std::size_t run = i;
    while (run < bytes.size() && plain(bytes[run])) ++run;
    out.append(bytes.data() + i, run - i);
    if (run == bytes.size()) break;
    auto b = static_cast<std::uint8_t>(bytes[run]);
    out += utf8 ? platform::terminal::Cp437Glyph(b) : platform::terminal::AsciiGlyph(b);
    i = run + 1;
  }
}

std::string JsonString(std::string_view bytes) { return "\"" + platform::EscapeJson(bytes) + "\""; }

std::string CsvField(std::string_view utf8) {
  std::string out;
  AppendCsvField(out, utf8);
  return out;
}

bool CsvFieldQuoted(std::string_view utf8) {
  return std::any_of(utf8.begin(), utf8.end(), [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; });
}

void AppendCsvField(std::string& out, std::string_view utf8) {
  if (!CsvFieldQuoted(utf8)) {
    out += utf8;
    return;
  }
  out += '"';
  for (char c : utf8) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}


std::string PlainName(const std::string& name) {
  // Without a backtick or a tilde there is nothing to take out.
  if (std::none_of(name.begin(), name.end(), [](char c) { return c == '`' || c == '~'; })) return name;
  // The editor reads names with its colour codes on; the switch is put back
  // as it was for whoever shares the library.
  bool before = display::BacktickTranslation;
  display::BacktickTranslation = true;
  std::string plain = display::StripMarkup(name);
  display::BacktickTranslation = before;
  return plain;
}

// Continuation bytes have the form 10xxxxxx and are not counted, so a three-byte box glyph adds 1,
// from its lead byte.
std::size_t DisplayWidth(std::string_view utf8) {
  std::size_t width = 0;
  for (char c : utf8)
    if ((static_cast<std::uint8_t>(c) & 0xC0) != 0x80) ++width;
  return width;
}

}  // namespace ombplay

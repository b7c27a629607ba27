/*
 * Turns code page 437 bytes into UTF-8 for terminals and JSON, quotes CSV fields, and makes host
 * text printable. The functions work one character at a time, return new strings and do not depend
 * on each other. PlainName alone touches shared state, a display switch that it sets for one call
 * and then puts back.
 */
#include "tools/ombplay/text.h"

#include <cstdio>

#include "display/markup.h"
#include "display/markup_state.h"
#include "platform/terminal/glyphs.h"
#include "platform/utf8.h"

namespace ombplay {

std::string DisplayText(std::string_view bytes, bool utf8) {
  std::string out;
  for (char c : bytes) {
    auto b = static_cast<std::uint8_t>(c);
    out += utf8 ? platform::terminal::Cp437Glyph(b) : platform::terminal::AsciiGlyph(b);
  }
  return out;
}

std::string JsonString(std::string_view bytes) {
  std::string out = "\"";
  for (char c : bytes) {
    auto b = static_cast<std::uint8_t>(c);
    switch (b) {
      case '"': out += "\\\""; continue;
      case '\\': out += "\\\\"; continue;
      case '\b': out += "\\b"; continue;
      case '\f': out += "\\f"; continue;
      case '\n': out += "\\n"; continue;
      case '\r': out += "\\r"; continue;
      case '\t': out += "\\t"; continue;
      default: break;
    }
    if (b < 0x20 || b == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", b);
      out += escape;
    } else if (b < 0x80) {
      out += c;
    } else {
      platform::AppendUtf8(out, platform::terminal::UnicodeOfCp437(b));
    }
  }
  return out + "\"";
}

std::string CsvField(std::string_view utf8) {
  if (utf8.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(utf8);
  std::string out = "\"";
  for (char c : utf8) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string SafeMessageText(std::string_view text) {
  // Only well-formed UTF-8 outside the C0 and C1 control ranges passes;
  // anything a terminal could take as a command becomes '?'.
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    auto b = static_cast<std::uint8_t>(text[i]);
    std::size_t length = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    bool ok = length > 0 && i + length <= text.size();
    for (std::size_t k = 1; ok && k < length; ++k) ok = (static_cast<std::uint8_t>(text[i + k]) & 0xC0) == 0x80;
    if (ok && length == 1) ok = b >= 0x20 && b != 0x7F;
    // A lead byte below 0xC2 could only start an overlong form, and 0xC2 followed by 0x80 to 0x9F
    // is a C1 control.
    if (ok && length == 2) ok = b >= 0xC2 && !(b == 0xC2 && static_cast<std::uint8_t>(text[i + 1]) < 0xA0);
    if (!ok) {
      out += '?';
      ++i;
      continue;
    }
    out.append(text.substr(i, length));
    i += length;
  }
  return out;
}

std::string PlainName(const std::string& name) {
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

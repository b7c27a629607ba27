#include "platform/escape.h"

#include <array>
#include <cstdint>
#include <span>

#include "platform/terminal/glyphs.h"
#include "platform/utf8.h"

namespace platform {
namespace {

// ---- Rules ----

enum class As : std::uint8_t {
  Text,   // the rule's text, once for each byte the character takes
  Hex,    // the rule's text, then the value as two lower-case hex digits
  Glyph,  // the UTF-8 of the Unicode character of the byte's code page 437 glyph
  Ascii,  // the byte's plain ASCII stand-in, one character
};

// Characters first..last (all below 0x100) written as `as` says.
struct Rule {
  char32_t first, last;
  As as;
  std::string_view text;
};

constexpr std::uint8_t kNoRule = 0xFF;

struct Table {
  std::span<const Rule> rules;
  // For each value below 0x100 the first rule that holds it; a character no
  // rule holds is written as it is.
  std::array<std::uint8_t, 256> ruleOf;
  // Text is UTF-8, read with the strict decoder; otherwise each byte is one
  // character. `illFormed` is written for each byte that is no character.
  bool utf8;
  std::string_view illFormed;
};

constexpr Table MakeTable(std::span<const Rule> rules, bool utf8 = false, std::string_view illFormed = {}) {
  Table table{rules, {}, utf8, illFormed};
  table.ruleOf.fill(kNoRule);
  for (std::size_t r = rules.size(); r-- > 0;)
    for (char32_t c = rules[r].first; c <= rules[r].last; ++c) table.ruleOf[c] = static_cast<std::uint8_t>(r);
  return table;
}

// The log keeps a field on its line and a terminal that shows it inert;
// code page 437 text stays readable as it is.
constexpr Rule kLogRules[] = {
    {'\t', '\t', As::Text, "\\t"}, {'\r', '\r', As::Text, "\\r"}, {'\n', '\n', As::Text, "\\n"},
    {'\\', '\\', As::Text, "\\\\"}, {0x00, 0x1F, As::Hex, "\\x"},  {0x7F, 0x7F, As::Hex, "\\x"},
};

// JSON readers expect UTF-8, so the high half goes out as the glyphs the
// editor's screen shows.
constexpr Rule kJsonRules[] = {
    {'"', '"', As::Text, "\\\""},   {'\\', '\\', As::Text, "\\\\"}, {'\b', '\b', As::Text, "\\b"},
    {'\f', '\f', As::Text, "\\f"},  {'\n', '\n', As::Text, "\\n"},  {'\r', '\r', As::Text, "\\r"},
    {'\t', '\t', As::Text, "\\t"},  {0x00, 0x1F, As::Hex, "\\u00"}, {0x7F, 0x7F, As::Hex, "\\u00"},
    {0x80, 0xFF, As::Glyph, ""},
};

// C1 controls count: a terminal takes U+009B as CSI as readily as ESC [.
constexpr Rule kMessageRules[] = {
    {0x00, 0x1F, As::Text, "?"},
    {0x7F, 0x9F, As::Text, "?"},
};

// A page's text: the characters markup is made of as references, every
// other byte as its glyph, so a control byte shows as the screen shows it.
constexpr Rule kHtmlRules[] = {
    {'&', '&', As::Text, "&amp;"},  {'<', '<', As::Text, "&lt;"},   {'>', '>', As::Text, "&gt;"},
    {'"', '"', As::Text, "&quot;"}, {'\'', '\'', As::Text, "&#39;"}, {0x00, 0x1F, As::Glyph, ""},
    {0x7F, 0xFF, As::Glyph, ""},
};

// A code page 437 file that a caller's terminal is sent as it is: only the
// bytes a terminal obeys are changed.
constexpr Rule kCp437FileRules[] = {
    {0x00, 0x1F, As::Ascii, ""},
    {0x7F, 0x7F, As::Ascii, ""},
};

constexpr Rule kAsciiFileRules[] = {
    {0x00, 0x1F, As::Ascii, ""},
    {0x7F, 0xFF, As::Ascii, ""},
};

constexpr Table kLog = MakeTable(kLogRules);
constexpr Table kHtml = MakeTable(kHtmlRules);
constexpr Table kCp437File = MakeTable(kCp437FileRules);
constexpr Table kAsciiFile = MakeTable(kAsciiFileRules);
constexpr Table kJson = MakeTable(kJsonRules);
constexpr Table kMessage = MakeTable(kMessageRules, true, "?");

constexpr std::string_view kHexDigits = "0123456789abcdef";

// ---- Writing ----

const Rule* RuleFor(const Table& table, char32_t c) {
  if (c >= table.ruleOf.size() || table.ruleOf[c] == kNoRule) return nullptr;
  return &table.rules[table.ruleOf[c]];
}

std::string Escape(std::string_view in, const Table& table) {
  std::string out;
  out.reserve(in.size());
  std::size_t at = 0;
  while (at < in.size()) {
    const std::size_t start = at;
    std::optional<char32_t> c =
        table.utf8 ? DecodeUtf8(in, at) : std::optional<char32_t>(static_cast<std::uint8_t>(in[at++]));
    const std::size_t length = at - start;
    if (!c) {
      for (std::size_t i = 0; i < length; ++i) out += table.illFormed;
      continue;
    }
    const Rule* rule = RuleFor(table, *c);
    if (!rule) {
      out += in.substr(start, length);
      continue;
    }
    switch (rule->as) {
      case As::Text:
        for (std::size_t i = 0; i < length; ++i) out += rule->text;
        break;
      case As::Hex:
        out += rule->text;
        out += kHexDigits[(*c >> 4) & 0xF];
        out += kHexDigits[*c & 0xF];
        break;
      case As::Glyph:
        AppendUtf8(out, terminal::UnicodeOfCp437(static_cast<std::uint8_t>(*c)));
        break;
      case As::Ascii:
        out += terminal::AsciiGlyph(static_cast<std::uint8_t>(*c));
        break;
    }
  }
  return out;
}

// ---- Reading the log back ----

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string EscapeLog(std::string_view bytes) { return Escape(bytes, kLog); }

std::string EscapeJson(std::string_view bytes) { return Escape(bytes, kJson); }

std::string EscapeMessage(std::string_view text) { return Escape(text, kMessage); }

std::string EscapeHtml(std::string_view cp437) { return Escape(cp437, kHtml); }

std::string EscapeCp437File(std::string_view cp437) { return Escape(cp437, kCp437File); }

std::string EscapeAsciiFile(std::string_view cp437) { return Escape(cp437, kAsciiFile); }

std::optional<std::string> UnescapeLog(std::string_view logged) {
  // Read with the log's own rules, so that the two cannot drift apart.
  std::string out;
  out.reserve(logged.size());
  std::size_t at = 0;
  while (at < logged.size()) {
    if (logged[at] != '\\') {
      out += logged[at++];
      continue;
    }
    const std::string_view rest = logged.substr(at);
    bool known = false;
    for (const Rule& rule : kLog.rules) {
      if (!rest.starts_with(rule.text)) continue;
      if (rule.as == As::Text) {
        out += static_cast<char>(rule.first);
        at += rule.text.size();
        known = true;
        break;
      }
      const std::size_t digits = rule.text.size();
      if (rest.size() < digits + 2) return std::nullopt;
      const int high = HexValue(rest[digits]), low = HexValue(rest[digits + 1]);
      if (high < 0 || low < 0) return std::nullopt;
      out += static_cast<char>(high * 16 + low);
      at += digits + 2;
      known = true;
      break;
    }
    if (!known) return std::nullopt;
  }
  return out;
}

}  // namespace platform

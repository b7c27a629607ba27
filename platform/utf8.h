// UTF-8: one Unicode code point as bytes, and the one strict decoder that
// every reader of host text uses (ombplay's arguments and messages, the
// terminal's input), so that they all agree on what is a character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

inline void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// A control character: C0 (below U+0020), DEL or C1 (U+0080 to U+009F).
constexpr bool IsControlCharacter(char32_t cp) { return cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0); }

struct Utf8Char {
  enum class Kind {
    Char,       // a whole character: codePoint, taking `length` bytes
    Partial,    // all of the text is the well-formed start of a character
    IllFormed,  // the first `length` bytes (at least one) are no character
  };
  Kind kind = Kind::IllFormed;
  char32_t codePoint = 0;
  std::size_t length = 0;
};

// The character at the start of `text`, strictly: only the shortest form of
// a code point up to U+10FFFF that is not a surrogate is a character. An
// overlong form, a surrogate, a value past U+10FFFF, a byte that cannot
// start a character (80..C1, F5..FF) or a lead byte cut short by a byte that
// cannot follow it is IllFormed, over the bytes that could still have begun
// a character (the maximal subpart), so decoding goes on after them. Empty
// text is Partial.
Utf8Char DecodeUtf8(std::string_view text);

// The whole-string walk: the character at `at`, with `at` moved past it; or
// nullopt for ill-formed bytes (a character cut short by the end of the text
// included), with `at` moved past them. Needs at < text.size().
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& at);

}  // namespace platform

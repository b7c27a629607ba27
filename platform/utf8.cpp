#include "platform/utf8.h"

namespace platform {
namespace {

// What a lead byte allows: its length, the bits it carries and the range of
// the byte after it. Narrowing that second byte is what shuts out overlong
// forms (E0, F0), surrogates (ED) and values past U+10FFFF (F4), so a bad
// sequence is known at its first wrong byte.
struct Lead {
  std::size_t length;
  std::uint8_t bits;
  std::uint8_t secondLow, secondHigh;
};

std::optional<Lead> LeadOf(std::uint8_t b) {
  if (b >= 0xC2 && b <= 0xDF) return Lead{2, static_cast<std::uint8_t>(b & 0x1F), 0x80, 0xBF};
  if (b == 0xE0) return Lead{3, 0x00, 0xA0, 0xBF};
  if (b == 0xED) return Lead{3, 0x0D, 0x80, 0x9F};
  if (b >= 0xE1 && b <= 0xEF) return Lead{3, static_cast<std::uint8_t>(b & 0x0F), 0x80, 0xBF};
  if (b == 0xF0) return Lead{4, 0x00, 0x90, 0xBF};
  if (b == 0xF4) return Lead{4, 0x04, 0x80, 0x8F};
  if (b >= 0xF1 && b <= 0xF3) return Lead{4, static_cast<std::uint8_t>(b & 0x07), 0x80, 0xBF};
  return std::nullopt;
}

}  // namespace

Utf8Char DecodeUtf8(std::string_view text) {
  if (text.empty()) return {Utf8Char::Kind::Partial, 0, 0};
  auto first = static_cast<std::uint8_t>(text[0]);
  if (first < 0x80) return {Utf8Char::Kind::Char, first, 1};
  std::optional<Lead> lead = LeadOf(first);
  if (!lead) return {Utf8Char::Kind::IllFormed, 0, 1};
  char32_t cp = lead->bits;
  for (std::size_t k = 1; k < lead->length; ++k) {
    if (k == text.size()) return {Utf8Char::Kind::Partial, 0, k};
    auto b = static_cast<std::uint8_t>(text[k]);
    std::uint8_t low = k == 1 ? lead->secondLow : 0x80;
    std::uint8_t high = k == 1 ? lead->secondHigh : 0xBF;
    if (b < low || b > high) return {Utf8Char::Kind::IllFormed, 0, k};
    cp = (cp << 6) | (b & 0x3Fu);
  }
  return {Utf8Char::Kind::Char, cp, lead->length};
}

std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& at) {
  Utf8Char c = DecodeUtf8(text.substr(at));
  at += c.length;
  if (c.kind == Utf8Char::Kind::Char) return c.codePoint;
  return std::nullopt;
}

}  // namespace platform

/*
 * Turns typed text into record fields and the differences between records into report text. On the
 * way in, ParseFieldValue sends a name through ParseName and ToCodePage437 and a number through
 * ParseNumber; a refusal comes back as false with the reason in problem. On the way out,
 * ChangeLines and AppendChangeLines walk the fields in the order of kAllFields and share
 * AppendChangeLine, so both word a change alike. No state is kept between calls.
 */
#include "tools/ombplay/values.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "display/utils.h"
#include "platform/escape.h"
#include "platform/terminal/glyphs.h"
#include "platform/utf8.h"
#include "tools/ombplay/text.h"

namespace ombplay {
namespace {

using editor::PlayerField;

// At least four hex digits, more when the number needs them: 0x1B gives U+001B and 0x1F600 gives
// U+1F600. Even eight digits fit the buffer with the prefix and the final NUL.
std::string CodePoint(std::uint32_t cp) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(cp));
  return text;
}

// The length is taken after the conversion, so an é, two bytes in UTF-8, uses one place of the
// capacity. The name is written even when the answer is false: it then holds the part before the
// refused character, or the whole overlong text.
bool ParseName(std::string_view utf8, std::size_t capacity, std::string& name, std::string& problem) {
  if (!ToCodePage437(utf8, name, problem)) return false;
  if (name.size() > capacity) {
    problem = "is " + std::to_string(name.size()) + " characters long; the field holds " +
              std::to_string(capacity);
    return false;
  }
  return true;
}

bool ParseNumber(std::string_view text, std::int64_t max, std::int64_t& value, std::string& problem) {
  bool negative = !text.empty() && text[0] == '-';
  std::string_view digits = negative ? text.substr(1) : text;
  // Up to 18 digits fit; longer ones are out of range whatever they say.
  std::uint64_t magnitude = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
  // Needed for an empty text or a lone minus: from_chars reads nothing there but stops at the end
  // all the same, so comparing the end pointer would not catch it.
  bool digitsOnly =
      !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!digitsOnly || end != digits.data() + digits.size()) {
    problem = "\"" + platform::EscapeMessage(text) + "\" is not a whole number";
    return false;
  }
  // Digits too many for 64 bits are still read to their end and show up only in ec, so they are
  // reported as out of range, not as no number. With a max of 5000, "5000" and "-0" pass while
  // "5001" and "-5" do not. The max must not be negative, as it is compared unsigned; value is
  // left alone on a refusal.
  if (ec == std::errc() && magnitude <= static_cast<std::uint64_t>(max) && (!negative || magnitude == 0)) {
    value = static_cast<std::int64_t>(magnitude);
    return true;
  }
  problem = platform::EscapeMessage(text) + " is outside 0-" + display::ThousandsText(static_cast<std::int32_t>(max));
  return false;
}

void AppendShownValue(std::string& out, PlayerField field, std::string_view value, bool utf8) {
  if (field != PlayerField::RealName && field != PlayerField::GameName) {
    out += value;
    return;
  }
  out += '"';
  AppendDisplayText(out, value, utf8);
  out += '"';
}

// The field's value as a change line shows it; a number is written in
// place, as a bulk command's report has a line for every record it changes.
void AppendFieldValue(std::string& out, PlayerField field, const editor::PlayerRecord& r, bool utf8) {
  if (field == PlayerField::RealName || field == PlayerField::GameName) {
    AppendShownValue(out, field, editor::FieldValue(r, field), utf8);
    return;
  }
  char digits[24];
  // to_chars writes no final NUL, so the pointer it returns marks where the digits stop. 24
  // characters hold any 64-bit integer with its sign.
  out.append(digits, std::to_chars(digits, digits + sizeof digits, editor::FieldNumber(r, field)).ptr);
}

void AppendChangeLine(std::string& out, std::uint32_t number, PlayerField field, const editor::PlayerRecord& before,
                      const editor::PlayerRecord& after, bool utf8) {
  char digits[16];
  out += "record ";
  out.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
  out += ": ";
  out += editor::FieldName(field);
  out += ' ';
  AppendFieldValue(out, field, before, utf8);
  out += " -> ";
  AppendFieldValue(out, field, after, utf8);
}

}  // namespace

bool ToCodePage437(std::string_view utf8, std::string& out, std::string& problem) {
  out.clear();
  std::size_t at = 0;
  while (at < utf8.size()) {
    // DecodeUtf8 moves `at` past the character it read; nothing else here advances the loop.
    std::optional<char32_t> cp = platform::DecodeUtf8(utf8, at);
    if (!cp) {
      problem = "is not valid UTF-8";
      return false;
    }
    std::optional<std::uint8_t> byte = platform::terminal::Cp437FromUnicode(*cp);
    if (!byte) {
      problem = platform::IsControlCharacter(*cp)
                    ? "holds the control character " + CodePoint(*cp)
                    : "holds " + CodePoint(*cp) + ", which the PC character set does not have";
      return false;
    }
    out += static_cast<char>(*byte);
  }
  return true;
}

std::string ShownValue(PlayerField field, const std::string& value, bool utf8) {
  std::string shown;
  AppendShownValue(shown, field, value, utf8);
  return shown;
}

bool ParseFieldValue(PlayerField field, std::string_view utf8, editor::PlayerRecord& into, std::string& problem) {
  switch (field) {
    case PlayerField::RealName: return ParseName(utf8, editor::kRealNameCapacity, into.RealName, problem);
    case PlayerField::GameName: return ParseName(utf8, editor::kGameNameCapacity, into.GameName, problem);
    default: break;
  }
  std::int64_t value = 0;
  if (!ParseNumber(utf8, editor::FieldMaximum(field), value, problem)) return false;
  // The value goes into every number field of a scratch record, cut to each field's width, and
  // CopyField then takes over just the wanted one. For a gold value of 300 the scratch
  // PlayerNumber becomes 44, which is dropped with the scratch record.
  editor::PlayerRecord number;
  number.PlayerNumber = static_cast<std::uint8_t>(value);
  number.VisitsToday = static_cast<std::uint8_t>(value);
  number.KidsSold = number.Gems = number.Defense = number.Strength = static_cast<std::int16_t>(value);
  number.Gold = static_cast<std::int32_t>(value);
  editor::CopyField(into, number, field);
  return true;
}

bool LooksTheSame(const editor::PlayerRecord& a, const editor::PlayerRecord& b, PlayerField field) {
  if (field == PlayerField::RealName || field == PlayerField::GameName)
    return DisplayText(editor::FieldValue(a, field)) == DisplayText(editor::FieldValue(b, field));
  return !editor::FieldDiffers(a, b, field);
}

void ApplyEdits(const Edits& edits, editor::PlayerRecord& record) {
  // A field not listed keeps what the record holds, whatever edits.values has in it.
  for (PlayerField field : edits.fields) editor::CopyField(record, edits.values, field);
}

std::vector<std::string> ChangeLines(std::uint32_t number, const editor::PlayerRecord& before,
                                     const editor::PlayerRecord& after, bool utf8) {
  std::vector<std::string> lines;
  // emplace_back returns the new empty string, so each line is built in place in the vector.
  for (PlayerField field : editor::kAllFields)
    if (editor::FieldDiffers(before, after, field))
      AppendChangeLine(lines.emplace_back(), number, field, before, after, utf8);
  return lines;
}

std::size_t AppendChangeLines(std::string& out, std::uint32_t number, const editor::PlayerRecord& before,
                              const editor::PlayerRecord& after, bool utf8) {
  std::size_t lines = 0;
  for (PlayerField field : editor::kAllFields)
    if (editor::FieldDiffers(before, after, field)) {
      AppendChangeLine(out, number, field, before, after, utf8);
      out += '\n';
      ++lines;
    }
  return lines;
}

std::string Counted(std::size_t n, const char* word) {
  // Only exactly 1 drops the s, so zero gives "0 records"; the word must be one that forms its
  // plural with a plain s.
  return display::ThousandsText(static_cast<std::int32_t>(n)) + " " + word + (n == 1 ? "" : "s");
}

}  // namespace ombplay

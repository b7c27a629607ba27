#include "tools/ombplay/formats.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "display/utils.h"
#include "platform/escape.h"
#include "platform/host.h"
#include "tools/ombplay/csv.h"
#include "tools/ombplay/text.h"

namespace ombplay {
namespace {

// The separator goes in only once something has been joined, so notes "a" and "b" give "a; b" and
// no notes give an empty string.
std::string JoinNotes(const std::vector<std::string>& notes) {
  std::string joined;
  for (const std::string& n : notes) joined += (joined.empty() ? "" : "; ") + n;
  return joined;
}

}  // namespace

std::string TrailingNote(std::uint64_t trailingBytes) {
  return std::to_string(trailingBytes) + " byte" + (trailingBytes == 1 ? "" : "s") +
         " after the last whole record " + (trailingBytes == 1 ? "is" : "are") +
         " not a record and " + (trailingBytes == 1 ? "is" : "are") + " ignored, as the editor ignores them";
}

namespace {

struct Column {
  const char* title;
  bool number;
};

// The order here must match the order in which FormatTable fills a row, because title, alignment
// and cell are paired by index alone.
constexpr std::array<Column, 12> kColumns = {{
    {"Rec", true},
    {"Player#", true},
    {"Visits", true},
    {"Kids", true},
    {"Gems", true},
    {"Defense", true},
    {"Strength", true},
    {"Gold", true},
    {"KESH name", false},
    {"Real name", false},
    {"KESH name as stored", false},
    {"Real name as stored", false},
}};

}  // namespace

std::string FormatTable(const Database& database, bool utf8) {
  using display::NumberText;
  using display::ThousandsText;
  std::vector<std::array<std::string, kColumns.size()>> rows;
  for (const StoredRecord& r : database.records) {
    const editor::PlayerRecord& p = r.player;
    rows.push_back({std::to_string(r.number), NumberText(p.PlayerNumber), NumberText(p.VisitsToday),
                    NumberText(p.KidsSold), ThousandsText(p.Gems), ThousandsText(p.Defense),
                    ThousandsText(p.Strength), ThousandsText(p.Gold), DisplayText(PlainName(p.GameName), utf8),
                    DisplayText(PlainName(p.RealName), utf8), DisplayText(p.GameName, utf8),
                    DisplayText(p.RealName, utf8)});
  }
  std::array<std::size_t, kColumns.size()> widths{};
  for (std::size_t c = 0; c < kColumns.size(); ++c) {
    widths[c] = DisplayWidth(kColumns[c].title);
    for (const auto& row : rows) widths[c] = std::max(widths[c], DisplayWidth(row[c]));
  }
  auto line = [&](const std::array<std::string, kColumns.size()>& cells) {
    std::string out;
    for (std::size_t c = 0; c < kColumns.size(); ++c) {
      std::string pad(widths[c] - DisplayWidth(cells[c]), ' ');
      if (c > 0) out += "  ";
      out += kColumns[c].number ? pad + cells[c] : cells[c] + pad;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out + "\n";
  };
  std::array<std::string, kColumns.size()> titles;
  for (std::size_t c = 0; c < kColumns.size(); ++c) titles[c] = kColumns[c].title;
  std::string out = line(titles);
  for (const auto& row : rows) out += line(row);

  std::size_t n = database.records.size();
  out += "\n" + std::to_string(n) + " record" + (n == 1 ? "" : "s") + " in " +
         platform::EscapeMessage(database.hostPath) + "\n";
  for (const StoredRecord& r : database.records)
    if (!r.notes.empty()) out += "Record " + std::to_string(r.number) + ": " + JoinNotes(r.notes) + ".\n";
  if (database.trailingBytes > 0) out += "The " + TrailingNote(database.trailingBytes) + ".\n";
  return out;
}

namespace {

template <typename Number>
void AppendNumber(std::string& out, Number value) {
  char digits[16];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, end);
}

// Each byte's two lower-case hex digits.
constexpr std::array<std::array<char, 2>, 256> kHexPairs = [] {
  constexpr char kDigits[] = "0123456789abcdef";
  std::array<std::array<char, 2>, 256> pairs{};
  for (std::size_t b = 0; b < pairs.size(); ++b) pairs[b] = {kDigits[b >> 4], kDigits[b & 0x0F]};
  return pairs;
}();

void AppendStoredCell(std::string& out, const editor::RecordBytes& bytes) {
  const std::size_t from = out.size();
  out.resize(from + 1 + 2 * bytes.size());
  char* hex = out.data() + from;
  *hex++ = 'x';
  for (std::uint8_t b : bytes) {
    std::memcpy(hex, kHexPairs[b].data(), 2);
    hex += 2;
  }
}

// A name's visible part in its glyphs, not copied when it has no colour
// codes to take out.
void AppendPlainName(std::string& out, const std::string& name) {
  if (std::none_of(name.begin(), name.end(), [](char c) { return c == '`' || c == '~'; }))
    AppendDisplayText(out, name);
  else AppendDisplayText(out, PlainName(name));
}

}  // namespace

void AppendCsvCell(std::string& out, const StoredRecord& r, std::size_t column) {
  const editor::PlayerRecord& p = r.player;
  switch (column) {
    case 0: AppendNumber(out, r.number); break;
    case 1: AppendDisplayText(out, p.RealName); break;
    case 2: AppendPlainName(out, p.RealName); break;
    case 3: AppendDisplayText(out, p.GameName); break;
    case 4: AppendPlainName(out, p.GameName); break;
    case 5: AppendNumber(out, p.PlayerNumber); break;
    case 6: AppendNumber(out, p.VisitsToday); break;
    case 7: AppendNumber(out, p.KidsSold); break;
    case 8: AppendNumber(out, p.Gems); break;
    case 9: AppendNumber(out, p.Defense); break;
    case 10: AppendNumber(out, p.Strength); break;
    case 11: AppendNumber(out, p.Gold); break;
    case 12: out += JoinNotes(r.notes); break;
    case 13: AppendStoredCell(out, r.bytes); break;
  }
}

void AppendCsvHeader(std::string& out) {
  for (const CsvColumn& column : kCsvColumns) {
    if (&column != &kCsvColumns.front()) out += ',';
    out += column.name;
  }
  out += "\r\n";
}

void AppendCsvRows(std::uint32_t number, std::span<const editor::RecordBytes> records, std::uint32_t total,
                   std::string& out) {
  // About what a row of the sample players takes, so that a large dump
  // is not copied again and again as it grows.
  if (number == 1) {
    out.reserve(out.size() + std::size_t{300} * total);
    platform::HostAdviseLargeBuffer(out.data() + out.size(), out.capacity() - out.size());
  }
  StoredRecord r;
  for (const editor::RecordBytes& bytes : records) {
    DescribeRecord(number++, bytes, r);
    for (std::size_t c = 0; c < kCsvColumns.size(); ++c) {
      if (c) out += ',';
      const std::size_t from = out.size();
      AppendCsvCell(out, r, c);
      if (kCsvColumns[c].text) MakeCsvTextCell(out, from);
    }
    out += "\r\n";
  }
}

std::string StoredCell(const editor::RecordBytes& bytes) {
  std::string hex;
  AppendStoredCell(hex, bytes);
  return hex;
}

namespace {

// Each byte's value as a hex digit, in either case; -1 for any other byte.
constexpr std::array<std::int8_t, 256> kHexValues = [] {
  std::array<std::int8_t, 256> values{};
  values.fill(-1);
  for (int d = 0; d < 10; ++d) values['0' + d] = static_cast<std::int8_t>(d);
  for (int d = 0; d < 6; ++d) values['a' + d] = values['A' + d] = static_cast<std::int8_t>(10 + d);
  return values;
}();

// Eight hex digits, the first in the lowest byte, as the four bytes they
// spell; false when any is no hex digit. Each byte is checked and turned
// into its digit's value side by side with the others in one word.
bool DecodeEightDigits(std::uint64_t digits, std::uint8_t* out) {
  constexpr std::uint64_t kOnes = 0x0101010101010101, kHigh = 0x8080808080808080;
  // Below 0x80, x + (0x80 - lo) has its high bit set exactly when x >= lo,
  // and no byte carries into the next.
  auto atLeast = [](std::uint64_t x, std::uint8_t lo) { return (x + (0x80 - lo) * kOnes) & kHigh; };
  const std::uint64_t lower = digits | 0x20 * kOnes;
  const std::uint64_t digit = atLeast(digits, '0') & ~atLeast(digits, '9' + 1);
  const std::uint64_t letter = atLeast(lower, 'a') & ~atLeast(lower, 'f' + 1);
  if ((digits & kHigh) != 0 || (digit | letter) != kHigh) return false;
  const std::uint64_t values = (digits & 0x0F * kOnes) + (letter >> 7) * 9;
  // Byte 2k becomes digit 2k's value and then digit 2k+1's: the byte.
  std::uint64_t pairs = ((values << 4) | (values >> 8)) & 0x00FF00FF00FF00FF;
  pairs = (pairs | pairs >> 8) & 0x0000FFFF0000FFFF;
  const auto four = static_cast<std::uint32_t>(pairs | pairs >> 16);
  std::memcpy(out, &four, sizeof four);  // little-endian hosts only, as the digits are read
  return true;
}

#if defined(__SSE2__)
// Sixteen hex digits as the eight bytes they spell; false when any is no
// hex digit. As DecodeEightDigits, sixteen bytes side by side, where every
// x86-64 has the instructions for it: the signed compares take no byte
// from 0x80 on for a digit.
bool DecodeSixteenDigits(const unsigned char* hex, std::uint8_t* out) {
  const __m128i digits = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hex));
  const __m128i lower = _mm_or_si128(digits, _mm_set1_epi8(0x20));
  auto within = [](__m128i x, char lo, char hi) {
    return _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8(static_cast<char>(lo - 1))),
                         _mm_cmplt_epi8(x, _mm_set1_epi8(static_cast<char>(hi + 1))));
  };
  const __m128i letter = within(lower, 'a', 'f');
  if (_mm_movemask_epi8(_mm_or_si128(within(digits, '0', '9'), letter)) != 0xFFFF) return false;
  const __m128i values =
      _mm_add_epi8(_mm_and_si128(digits, _mm_set1_epi8(0x0F)), _mm_and_si128(letter, _mm_set1_epi8(9)));
  // Each pair of digits, a 16-bit lane with the first in its low byte,
  // becomes its byte there; then the eight low bytes side by side.
  const __m128i pairs =
      _mm_or_si128(_mm_and_si128(_mm_slli_epi16(values, 4), _mm_set1_epi16(0x00FF)), _mm_srli_epi16(values, 8));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(pairs, pairs));
  return true;
}
#endif

}  // namespace

bool ParseStoredCell(std::string_view cell, editor::RecordBytes& bytes) {
  if (cell.size() != 1 + 2 * bytes.size() || cell.front() != 'x') return false;
  const auto* hex = reinterpret_cast<const unsigned char*>(cell.data() + 1);
  std::size_t i = 0;
#if defined(__SSE2__)
  for (; i + 8 <= bytes.size(); i += 8)
    if (!DecodeSixteenDigits(hex + 2 * i, bytes.data() + i)) return false;
#endif
  if constexpr (std::endian::native == std::endian::little) {
    for (; i + 4 <= bytes.size(); i += 4) {
      std::uint64_t digits;
      std::memcpy(&digits, hex + 2 * i, sizeof digits);
      if (!DecodeEightDigits(digits, bytes.data() + i)) return false;
    }
  }
  int bad = 0;
  for (; i < bytes.size(); ++i) {
    const int high = kHexValues[hex[2 * i]], low = kHexValues[hex[2 * i + 1]];
    bad |= high | low;  // negative once any digit was none
    bytes[i] = static_cast<std::uint8_t>(high << 4 | low);
  }
  return bad >= 0;
}

std::string FormatJson(const Database& database) {
  std::string out = "{\n  \"records\": [";
  bool first = true;
  for (const StoredRecord& r : database.records) {
    const editor::PlayerRecord& p = r.player;
    out += first ? "\n" : ",\n";
    first = false;
    out += "    {\"record\": " + std::to_string(r.number);
    out += ", \"real_name\": " + JsonString(p.RealName);
    out += ", \"real_name_plain\": " + JsonString(PlainName(p.RealName));
    out += ", \"kesh_name\": " + JsonString(p.GameName);
    out += ", \"kesh_name_plain\": " + JsonString(PlainName(p.GameName));
    out += ", \"player_number\": " + std::to_string(p.PlayerNumber);
    out += ", \"visits_today\": " + std::to_string(p.VisitsToday);
    out += ", \"kids_sold\": " + std::to_string(p.KidsSold);
    out += ", \"gems\": " + std::to_string(p.Gems);
    out += ", \"defense\": " + std::to_string(p.Defense);
    out += ", \"strength\": " + std::to_string(p.Strength);
    out += ", \"gold\": " + std::to_string(p.Gold);
    out += ", \"notes\": [";
    for (std::size_t i = 0; i < r.notes.size(); ++i) out += (i ? ", " : "") + JsonString(r.notes[i]);
    out += "], \"stored\": \"" + StoredCell(r.bytes) + "\"}";
  }
  out += first ? "]" : "\n  ]";
  out += ",\n  \"trailing_bytes\": " + std::to_string(database.trailingBytes) + "\n}\n";
  return out;
}

}  // namespace ombplay

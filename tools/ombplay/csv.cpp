#include "tools/ombplay/csv.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/host.h"
#include "tools/ombplay/text.h"

namespace ombplay {

namespace {

// The bytes that end a run of a plain cell's bytes, and of a quoted one's.
constexpr std::array<bool, 256> StopTable(bool quoted) {
  std::array<bool, 256> stops{};
  stops['"'] = stops['\r'] = stops['\n'] = true;
  stops[','] = !quoted;
  return stops;
}
constexpr std::array<bool, 256> kPlainStops = StopTable(false);
constexpr std::array<bool, 256> kQuotedStops = StopTable(true);

// The bytes of `word` that are `byte`, each as its high bit; exact up to
// the first of them (a borrow may mark bytes after it), which is all that
// is read of it.
constexpr std::uint64_t Matches(std::uint64_t word, char byte) {
  constexpr std::uint64_t kOnes = 0x0101010101010101, kHighs = 0x8080808080808080;
  const std::uint64_t x = word ^ (kOnes * static_cast<unsigned char>(byte));
  return (x - kOnes) & ~x & kHighs;
}

// The first stop from `i` on, or `n`; eight bytes at a time, as most of a
// sheet's bytes are digits and names.
template <bool kQuoted>
std::size_t NextStop(const char* s, std::size_t i, std::size_t n) {
#if defined(__SSE2__)
  // Sixteen at a time where every x86-64 has the instructions for it.
  const __m128i quote = _mm_set1_epi8('"'), cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'),
                comma = _mm_set1_epi8(',');
  for (; i + 16 <= n; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    __m128i stops = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, cr)),
                                 _mm_cmpeq_epi8(bytes, lf));
    if constexpr (!kQuoted) stops = _mm_or_si128(stops, _mm_cmpeq_epi8(bytes, comma));
    if (const int mask = _mm_movemask_epi8(stops))
      return i + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(mask)));
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    for (; i + 8 <= n; i += 8) {
      std::uint64_t word;
      std::memcpy(&word, s + i, sizeof word);
      std::uint64_t stops = Matches(word, '"') | Matches(word, '\r') | Matches(word, '\n');
      if constexpr (!kQuoted) stops |= Matches(word, ',');
      if (stops != 0) return i + static_cast<std::size_t>(std::countr_zero(stops)) / 8;
    }
  }
  const std::array<bool, 256>& table = kQuoted ? kQuotedStops : kPlainStops;
  while (i < n && !table[static_cast<unsigned char>(s[i])]) ++i;
  return i;
}

// How many line feeds the bytes hold, sixteen at a time where it can.
std::size_t LineFeeds(const char* s, std::size_t n) {
  std::size_t count = 0, i = 0;
#if defined(__SSE2__)
  // Each lane counts its feeds (a match is -1, taken away) for at most 255
  // blocks before it could overflow; then the lanes are summed. No bit
  // count: without a popcount instruction that is a call for each block.
  const __m128i lf = _mm_set1_epi8('\n');
  while (i + 16 <= n) {
    __m128i lanes = _mm_setzero_si128();
    for (int blocks = 0; blocks < 255 && i + 16 <= n; ++blocks, i += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
      lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(bytes, lf));
    }
    const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
    count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
             static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
  }
#endif
  return count + static_cast<std::size_t>(std::count(s + i, s + n, '\n'));
}

}  // namespace

bool ParseCsv(std::string text, CsvSheet& sheet, std::string& problem) {
  sheet = CsvSheet{};
  if (text.size() >= std::numeric_limits<std::uint32_t>::max()) {
    problem = "is 4 GB or more, too large to read";
    return false;
  }
  CsvSheet read;
  char* const s = text.data();
  const std::size_t n = text.size();
  auto lineEnd = [&](std::size_t i) { return s[i] == '\r' || s[i] == '\n'; };
  std::size_t i = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  std::size_t line = 1;
  auto fail = [&](std::size_t where, const char* what) {
    problem = "line " + std::to_string(where) + ": " + what;
    return false;
  };
  // Past one line end (CR LF, LF or CR), counting it.
  auto skipLineEnd = [&]() {
    i += s[i] == '\r' && i + 1 < n && s[i + 1] == '\n' ? 2 : 1;
    ++line;
  };
  while (i < n) {
    if (lineEnd(i)) {
      skipLineEnd();
      continue;
    }
    CsvSheet::Row row{line, read.cells_.size(), 0};
    for (;;) {
      std::size_t from = i;
      if (i < n && s[i] == '"') {
        // Unquoted in place: `to`, where the next byte of the cell goes,
        // never passes `i`.
        const std::size_t opened = line;
        std::size_t to = from = ++i;
        for (;;) {
          const std::size_t run = NextStop<true>(s, i, n);
          if (to != i) std::memmove(s + to, s + i, run - i);
          to += run - i;
          i = run;
          if (i >= n) return fail(opened, "a quoted field is not closed");
          if (s[i] == '"') {
            if (i + 1 < n && s[i + 1] == '"') {
              s[to++] = '"';
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          // A line end inside quotes is part of the field, as written.
          if (s[i] == '\r' && i + 1 < n && s[i + 1] == '\n') s[to++] = s[i++];
          s[to++] = s[i++];
          ++line;
        }
        read.cells_.push_back({static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(to - from)});
        if (i < n && s[i] != ',' && !lineEnd(i)) return fail(line, "text after a closing quote");
      } else {
        i = NextStop<false>(s, i, n);
        if (i < n && s[i] == '"') return fail(line, "a quote inside a field that is not quoted");
        read.cells_.push_back({static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(i - from)});
      }
      ++row.count;
      if (i < n && s[i] == ',') {
        ++i;
        continue;
      }
      break;
    }
    read.rows_.push_back(row);
    // Room for as many rows as the text has lines, each as wide as the
    // first, so that the cells are not copied again and again as they grow;
    // never more cells than bytes left, each of which ends one at most.
    if (read.rows_.size() == 1) {
      const std::size_t lines = LineFeeds(s + i, n - i) + 1;
      read.rows_.reserve(lines + 1);
      read.cells_.reserve(1 + std::min((lines + 1) * row.count, n - i + 1));
      platform::HostAdviseLargeBuffer(read.cells_.data(), read.cells_.capacity() * sizeof(CsvSheet::Span));
    }
    if (i < n) skipLineEnd();
  }
  read.text_ = std::move(text);
  sheet = std::move(read);
  return true;
}

std::string CsvTextCell(std::string_view utf8) {
  std::string out;
  AppendCsvTextCell(out, utf8);
  return out;
}

namespace {

// What a spreadsheet runs as a formula, and the guard itself.
bool GuardedStart(char c) {
  return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r' || c == '\'';
}

}  // namespace

void AppendCsvTextCell(std::string& out, std::string_view utf8) {
  const bool guarded = !utf8.empty() && GuardedStart(utf8.front());
  if (!guarded) {
    AppendCsvField(out, utf8);
    return;
  }
  std::string text = "'";
  text += utf8;
  AppendCsvField(out, text);
}

void MakeCsvTextCell(std::string& out, std::size_t from) {
  const std::string_view text = std::string_view(out).substr(from);
  // Most cells are their text as it is.
  if ((text.empty() || !GuardedStart(text.front())) && !CsvFieldQuoted(text)) return;
  const std::string plain(text);
  out.resize(from);
  AppendCsvTextCell(out, plain);
}

std::string_view CsvTextValue(std::string_view cell) {
  if (!cell.empty() && cell.front() == '\'') cell.remove_prefix(1);
  return cell;
}

}  // namespace ombplay

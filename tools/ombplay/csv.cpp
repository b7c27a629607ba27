#include "tools/ombplay/csv.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// A block of the sheet: far more than a row, and few reads for a large sheet.
constexpr std::size_t kBlock = std::size_t{256} << 10;

}  // namespace

CsvReader::CsvReader(std::string text) : buffer_(std::move(text)), end_(buffer_.size()), last_(true) {}

std::span<char> CsvReader::Room() {
  if (start_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + start_, end_ - start_);
    end_ -= start_;
    start_ = 0;
  }
  // A row longer than the room left doubles it.
  if (buffer_.size() - end_ < kBlock / 2) buffer_.resize(std::max(kBlock, 2 * buffer_.size()));
  return {buffer_.data() + end_, buffer_.size() - end_};
}

void CsvReader::Took(std::size_t count, bool last) {
  end_ += count;
  last_ = last;
}

CsvReader::Step CsvReader::Fail(std::size_t line, const char* what) {
  problem_ = "line " + std::to_string(line) + ": " + what;
  return Step::Malformed;
}

CsvReader::Step CsvReader::Next(CsvRow& row) {
  if (!problem_.empty()) return Step::Malformed;
  const char* const s = buffer_.data();
  if (!begun_) {
    if (end_ - start_ < 3 && !last_) return Step::More;
    if (std::string_view(s + start_, end_ - start_).starts_with("\xEF\xBB\xBF")) start_ += 3;
    begun_ = true;
  }
  // Past the line ends before the row (CR LF, LF or CR), counting them; a
  // CR at the end of the bytes so far waits for the byte after it.
  for (;;) {
    if (start_ >= end_) return last_ ? Step::End : Step::More;
    const char c = s[start_];
    if (c != '\r' && c != '\n') break;
    const bool pair = c == '\r' && start_ + 1 < end_ && s[start_ + 1] == '\n';
    if (c == '\r' && start_ + 1 >= end_ && !last_) return Step::More;
    start_ += pair ? 2 : 1;
    ++line_;
  }
  return ReadRow(row);
}

// The row from start_ on, when all of it is in; nothing changes when more
// bytes must come first, so that it is read again from its start then (a
// quote or a CR at the end of the bytes so far is thus never misread).
CsvReader::Step CsvReader::ReadRow(CsvRow& row) {
  char* const s = buffer_.data();
  const std::size_t n = end_;
  const bool more = !last_;
  std::size_t i = start_, line = line_;
  auto lineEnd = [&](std::size_t at) { return s[at] == '\r' || s[at] == '\n'; };
  row.line = line;
  row.cells.clear();
  doubled_.clear();
  for (;;) {
    if (i < n && s[i] == '"') {
      const std::size_t opened = line;
      const std::size_t from = ++i;
      bool doubled = false;
      for (;;) {
        i = NextStop<true>(s, i, n);
        if (i >= n) return more ? Step::More : Fail(opened, "a quoted field is not closed");
        if (s[i] == '"') {
          if (i + 1 < n && s[i + 1] == '"') {
            doubled = true;
            i += 2;
            continue;
          }
          break;
        }
        // A line end inside quotes is part of the field, as written.
        if (s[i] == '\r' && i + 1 < n && s[i + 1] == '\n') ++i;
        ++i;
        ++line;
      }
      if (doubled) doubled_.push_back(row.cells.size());
      row.cells.emplace_back(s + from, i - from);
      ++i;
      if (i >= n && more) return Step::More;
      if (i < n && s[i] != ',' && !lineEnd(i)) return Fail(line, "text after a closing quote");
    } else {
      const std::size_t from = i;
      i = NextStop<false>(s, i, n);
      if (i >= n && more) return Step::More;
      if (i < n && s[i] == '"') return Fail(line, "a quote inside a field that is not quoted");
      row.cells.emplace_back(s + from, i - from);
    }
    if (i < n && s[i] == ',') {
      ++i;
      continue;
    }
    break;
  }
  // The row is whole: its doubled quotes made single, in place.
  for (std::size_t c : doubled_) {
    char* const cell = s + (row.cells[c].data() - s);
    const std::size_t size = row.cells[c].size();
    std::size_t to = 0;
    for (std::size_t k = 0; k < size; ++k, ++to) {
      cell[to] = cell[k];
      if (cell[k] == '"') ++k;
    }
    row.cells[c] = std::string_view(cell, to);
  }
  start_ = i;
  line_ = line;
  return Step::Row;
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

// CSV as spreadsheets and ombplay dump --csv write it: fields split by
// commas, quoted when they hold commas, quotes or line ends (quotes
// doubled), lines ending in CR LF, LF or CR. Text cells carry a guard
// against spreadsheet formulas that reading takes off again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ombplay {

// One row as read: its cells are views into the reader's buffer, in which
// quoted cells were unquoted in place (a cell never grows when its quotes
// go), valid until the reader next takes bytes. The vector is kept from row
// to row, so that a row costs no allocation.
struct CsvRow {
  std::size_t line = 0;  // where the row starts, from 1
  std::vector<std::string_view> cells;
};

// Reads a sheet a row at a time from bytes given it a block at a time, so
// that a large sheet is never held whole. Empty lines are skipped and a
// leading UTF-8 byte order mark dropped.
class CsvReader {
 public:
  enum class Step { Row, End, Malformed, More };
  CsvReader() = default;
  // The whole text at once.
  explicit CsvReader(std::string text);
  // Room for the next bytes of the text, after those still unread; the
  // last row's cells go stale.
  std::span<char> Room();
  // `count` bytes were put at the start of Room(); `last` when the text ends
  // with them.
  void Took(std::size_t count, bool last);
  // The next row; More when bytes must come first (Room, then Took), and
  // Malformed, from then on, when the text is not well-formed CSV.
  Step Next(CsvRow& row);
  // "line N: ..." once Malformed.
  const std::string& Problem() const { return problem_; }

 private:
  Step ReadRow(CsvRow& row);
  Step Fail(std::size_t line, const char* what);

  std::string buffer_;
  std::size_t start_ = 0, end_ = 0;  // the unread bytes
  std::size_t line_ = 1;
  bool last_ = false, begun_ = false;
  std::vector<std::size_t> doubled_;  // the row's cells with doubled quotes
  std::string problem_;
};

// A text cell as the dump writes it: one ' put in front when the text
// starts with =, +, -, @, a tab or a CR (which a spreadsheet would run as a
// formula) or with ' itself, then quoted as CsvField quotes.
std::string CsvTextCell(std::string_view utf8);
// The same added to the end of `out`.
void AppendCsvTextCell(std::string& out, std::string_view utf8);
// The text from `from` to the end of `out` made into the cell CsvTextCell
// makes of it, in place.
void MakeCsvTextCell(std::string& out, std::size_t from);

// A text cell's text as read back: one leading ' taken off, so that
// CsvTextValue of a CsvTextCell, once unquoted, is the text again.
std::string_view CsvTextValue(std::string_view cell);

}  // namespace ombplay

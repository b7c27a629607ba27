// CSV as spreadsheets and ombplay dump --csv write it: fields split by
// commas, quoted when they hold commas, quotes or line ends (quotes
// doubled), lines ending in CR LF, LF or CR. Text cells carry a guard
// against spreadsheet formulas that reading takes off again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ombplay {

// A sheet as read: each row's cells are views into the sheet's own copy of
// the text, in which quoted cells were unquoted in place (a cell never grows
// when its quotes go), so reading copies no cell.
class CsvSheet {
 public:
  std::size_t Rows() const { return rows_.size(); }
  // Where row `row` (from 0) starts, from line 1.
  std::size_t Line(std::size_t row) const { return rows_[row].line; }
  std::size_t Cells(std::size_t row) const { return rows_[row].count; }
  std::string_view Cell(std::size_t row, std::size_t column) const {
    const Span& cell = cells_[rows_[row].first + column];
    return std::string_view(text_).substr(cell.at, cell.size);
  }

 private:
  friend bool ParseCsv(std::string text, CsvSheet& sheet, std::string& problem);
  // Offsets, not pointers, so that a sheet may be moved or copied.
  struct Span {
    std::uint32_t at = 0, size = 0;
  };
  struct Row {
    std::size_t line = 0, first = 0, count = 0;
  };
  std::string text_;
  std::vector<Row> rows_;
  std::vector<Span> cells_;
};

// Every row, empty lines skipped and a leading UTF-8 byte order mark
// dropped; false with "line N: ..." when the text is not well-formed CSV
// (the sheet is then empty). Texts of 4 GB and more are refused.
bool ParseCsv(std::string text, CsvSheet& sheet, std::string& problem);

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

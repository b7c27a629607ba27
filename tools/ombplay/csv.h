// CSV as spreadsheets and ombplay dump --csv write it: fields split by
// commas, quoted when they hold commas, quotes or line ends (quotes
// doubled), lines ending in CR LF, LF or CR. Text cells carry a guard
// against spreadsheet formulas that reading takes off again.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ombplay {

struct CsvRow {
  std::size_t line = 0;  // where the row starts, from 1
  std::vector<std::string> cells;
};

// Every row, empty lines skipped and a leading UTF-8 byte order mark
// dropped; false with "line N: ..." when the text is not well-formed CSV.
bool ParseCsv(std::string_view text, std::vector<CsvRow>& rows, std::string& problem);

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

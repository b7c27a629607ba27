// Reading CSV as spreadsheets and ombplay dump --csv write it: fields split
// by commas, quoted when they hold commas, quotes or line ends (quotes
// doubled), lines ending in CR LF, LF or CR.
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

}  // namespace ombplay

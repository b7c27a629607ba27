// A whole sheet read at once with the import's reader, each cell copied:
// what the tests compare its rows, lines and problems by.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tools/ombplay/csv.h"

namespace ombplaytest {

class CsvSheet {
 public:
  std::size_t Rows() const { return rows_.size(); }
  // Where row `row` (from 0) starts, from line 1.
  std::size_t Line(std::size_t row) const { return rows_[row].line; }
  std::size_t Cells(std::size_t row) const { return rows_[row].cells.size(); }
  std::string_view Cell(std::size_t row, std::size_t column) const { return rows_[row].cells[column]; }

 private:
  friend bool ParseCsv(std::string text, CsvSheet& sheet, std::string& problem);
  struct Row {
    std::size_t line = 0;
    std::vector<std::string> cells;
  };
  std::vector<Row> rows_;
};

// Every row; false with "line N: ..." when the text is not well-formed CSV
// (the sheet is then empty).
inline bool ParseCsv(std::string text, CsvSheet& sheet, std::string& problem) {
  sheet = CsvSheet{};
  CsvSheet read;
  ombplay::CsvReader reader(std::move(text));
  ombplay::CsvRow row;
  for (;;) {
    switch (reader.Next(row)) {
      case ombplay::CsvReader::Step::Row:
        read.rows_.push_back({row.line, std::vector<std::string>(row.cells.begin(), row.cells.end())});
        continue;
      case ombplay::CsvReader::Step::End: sheet = std::move(read); return true;
      case ombplay::CsvReader::Step::Malformed:
      case ombplay::CsvReader::Step::More:  // never: the text is whole
        problem = reader.Problem();
        return false;
    }
  }
}

}  // namespace ombplaytest

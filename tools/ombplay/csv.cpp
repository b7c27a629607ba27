#include "tools/ombplay/csv.h"

#include "tools/ombplay/text.h"

namespace ombplay {

bool ParseCsv(std::string_view text, std::vector<CsvRow>& rows, std::string& problem) {
  rows.clear();
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::size_t i = 0;
  std::size_t line = 1;
  auto lineEnd = [&](std::size_t at) { return text[at] == '\r' || text[at] == '\n'; };
  // Past one line end, counting it.
  auto skipLineEnd = [&]() {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    ++i;
    ++line;
  };
  while (i < text.size()) {
    if (lineEnd(i)) {
      skipLineEnd();
      continue;
    }
    CsvRow row;
    row.line = line;
    for (;;) {
      std::string cell;
      if (i < text.size() && text[i] == '"') {
        const std::size_t opened = line;
        ++i;
        for (;;) {
          if (i >= text.size()) {
            problem = "line " + std::to_string(opened) + ": a quoted field is not closed";
            return false;
          }
          if (text[i] == '"') {
            if (i + 1 < text.size() && text[i + 1] == '"') {
              cell += '"';
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          if (lineEnd(i)) {
            // A line end inside quotes is part of the field, as written.
            std::size_t from = i;
            skipLineEnd();
            cell.append(text.substr(from, i - from));
            continue;
          }
          cell += text[i++];
        }
        if (i < text.size() && text[i] != ',' && !lineEnd(i)) {
          problem = "line " + std::to_string(line) + ": text after a closing quote";
          return false;
        }
      } else {
        while (i < text.size() && text[i] != ',' && !lineEnd(i)) {
          if (text[i] == '"') {
            problem = "line " + std::to_string(line) + ": a quote inside a field that is not quoted";
            return false;
          }
          cell += text[i++];
        }
      }
      row.cells.push_back(std::move(cell));
      if (i < text.size() && text[i] == ',') {
        ++i;
        continue;
      }
      break;
    }
    rows.push_back(std::move(row));
    if (i < text.size()) skipLineEnd();
  }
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

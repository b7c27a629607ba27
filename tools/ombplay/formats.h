// The three ways ombplay shows a database: a table for people, CSV and JSON
// for scripts.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "tools/ombplay/reader.h"

namespace ombplay {

// Columns sized to their contents, numbers right-aligned, then a line with
// the count and the file and one line per note. utf8 false draws the names
// in ASCII stand-ins.
std::string FormatTable(const Database& database, bool utf8 = true);

// The dump's CSV columns in order. Text cells (names and notes) are
// guarded against spreadsheet formulas; the others are numbers and the
// record's bytes in hex, which never need it.
struct CsvColumn {
  const char* name;
  bool text;
};
constexpr std::array<CsvColumn, 14> kCsvColumns = {{
    {"record", false},
    {"real_name", true},
    {"real_name_plain", true},
    {"kesh_name", true},
    {"kesh_name_plain", true},
    {"player_number", false},
    {"visits_today", false},
    {"kids_sold", false},
    {"gems", false},
    {"defense", false},
    {"strength", false},
    {"gold", false},
    {"notes", true},
    // The record's 86 bytes as dumped: what import compares a sheet with.
    {"stored", false},
}};

// Cell `column` of kCsvColumns of a record's row as the dump means it,
// before quoting and the formula guard (names as their UTF-8 glyphs),
// added to the end of `out`.
void AppendCsvCell(std::string& out, const StoredRecord& record, std::size_t column);

// A header row, then one row per record, CR LF line ends, added to the end
// of `out`: the header, then the rows of each run of records as it is read
// (ReadRecordRuns), each record described as its row is written; `total`,
// the records to come, sets room aside for them at the first.
void AppendCsvHeader(std::string& out);
void AppendCsvRows(std::uint32_t number, std::span<const editor::RecordBytes> records, std::uint32_t total,
                   std::string& out);

// The record's bytes as the "stored" cell holds them: an x, then 172
// lower-case hex digits. The x keeps a spreadsheet from taking a cell of
// digits only (or with one e) for a number, which it would save rounded.
// Back: false when the text is not that (the digits in either case).
std::string StoredCell(const editor::RecordBytes& bytes);
bool ParseStoredCell(std::string_view cell, editor::RecordBytes& bytes);

// "N bytes after the last whole record are not a record and are ignored...".
std::string TrailingNote(std::uint64_t trailingBytes);

// {"records": [...], "trailing_bytes": N}; names exactly as stored, and
// each record's bytes under "stored" as in the CSV.
std::string FormatJson(const Database& database);

}  // namespace ombplay

// The three ways ombplay shows a database: a table for people, CSV and JSON
// for scripts.
#pragma once

#include <string>

#include "tools/ombplay/reader.h"

namespace ombplay {

// Columns sized to their contents, numbers right-aligned, then a line with
// the count and the file and one line per note. utf8 false draws the names
// in ASCII stand-ins.
std::string FormatTable(const Database& database, bool utf8 = true);

// A header row, then one row per record, CR LF line ends; names as their
// UTF-8 glyphs.
std::string FormatCsv(const Database& database);

// "N bytes after the last whole record are not a record and are ignored...".
std::string TrailingNote(const Database& database);

// {"records": [...], "trailing_bytes": N}; names exactly as stored.
std::string FormatJson(const Database& database);

}  // namespace ombplay

// ROVADOD.LOG in the current directory: one line for every stored value
// that a write of the editor changed, so that a mistake can be seen and
// undone by hand. Lines are tab-separated: local time, the database path as
// the editor names it, the record counted from 1, the field's column name,
// the old value and the new one.
#pragma once

#include <cstdint>
#include <string>

#include "editor/database.h"

namespace editor {

constexpr const char* kChangeLogName = "ROVADOD.LOG";

// A value as a log line holds it (platform::EscapeLog): tab, CR, LF and
// backslash as \t, \r, \n and \\, the other control bytes and DEL as \xhh,
// every other byte as it is; platform::UnescapeLog gives the bytes back.
std::string LogEscaped(const std::string& value);

// The lines for the fields in which `after` differs from `before`, each
// ending with CR LF; empty when nothing changed.
std::string ChangeLogLines(const std::string& timeStamp, const std::string& databasePath,
                           std::uint32_t recordIndex, const PlayerRecord& before, const PlayerRecord& after);

// Appends the lines of one write in one go, unless ChangeLogEnabled is
// false or nothing changed. 0, or the DOS error of the failed append: the
// database write stands either way.
int LogChanges(std::uint32_t recordIndex, const PlayerRecord& before, const PlayerRecord& after);

}  // namespace editor

// Text, number, path and file routines of the editor's library, and two
// console routines. Texts are at most 255 characters; longer results are
// cut.
#pragma once

#include <cstdint>
#include <string>

namespace display {

// a-z to A-Z; every other byte unchanged.
std::string UpperCase(const std::string& text);
std::string RepeatChar(std::uint8_t count, char ch);
// Plain decimal, a minus sign for negative values.
std::string NumberText(std::int32_t value);
// Decimal with comma thousands separators: -1,234,567.
std::string ThousandsText(std::int32_t value);
// The number at the start of the text: "7x" gives 7, "x7" and "" give 0.
std::int32_t LenientNumber(const std::string& text);
// A backslash appended unless the path is empty or ends in \, / or :.
std::string AddBackslash(const std::string& path);
// One trailing backslash removed.
std::string RemoveBackslash(const std::string& path);
// The directory of the program file (drive included), without a trailing
// backslash; at most 79 characters.
std::string ProgramDir();
// True when a directory search for the name (drive, directories and
// wildcards allowed) finds any entry, hidden ones and directories included.
bool FileExists(const std::string& name);
// 255 when nothing is found, 0 when deleted, 1 when the delete failed.
std::uint8_t EraseFile(const std::string& name);
// Appends the line (CR LF) to a text file, creating it when missing; with
// deleteFirst the file is erased before. File failures end the program.
void AppendLine(const std::string& line, const std::string& fileName, bool deleteFirst);
// Reads console keys until one whose upper-case form is in allowed, and
// returns that form. An extended key's scan code counts as the character of
// its code, as on DOS (PgDn as Q), except for the characters in typedOnly:
// those count only when typed.
char WaitForKey(const std::string& allowed, const std::string& typedOnly = "");
// count line ends on the console.
void BlankLines(std::uint8_t count);

}  // namespace display

// The database's texts are code page 437 bytes and may hold any byte at
// all; these turn them into UTF-8 that is safe to show or to parse.
#pragma once

#include <string>
#include <string_view>

namespace ombplay {

// Each byte as the glyph the editor's screen shows for it (control bytes
// included, 0 as a blank), so nothing reaches a terminal as a control; in
// plain ASCII stand-ins when the terminal cannot show UTF-8.
std::string DisplayText(std::string_view bytes, bool utf8 = true);
// The same added to the end of `out`.
void AppendDisplayText(std::string& out, std::string_view bytes, bool utf8 = true);

// A JSON string literal, quotes included, that gives the bytes back exactly:
// platform::EscapeJson's rules (control bytes and DEL as \u00xx or \n, \t
// and so on, bytes from 128 as the Unicode characters of their glyphs).
std::string JsonString(std::string_view bytes);

// A CSV field: quoted, with its quotes doubled, when it holds a comma, a
// quote or a line end.
std::string CsvField(std::string_view utf8);
// The same added to the end of `out`.
void AppendCsvField(std::string& out, std::string_view utf8);
// Whether CsvField quotes the text.
bool CsvFieldQuoted(std::string_view utf8);

// The visible part of a name, its colour codes taken out as the editor's
// screen takes them out.
std::string PlainName(const std::string& name);

// Columns the text takes on a terminal (UTF-8 characters, each one column).
std::size_t DisplayWidth(std::string_view utf8);

}  // namespace ombplay

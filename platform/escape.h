// Text on its way out: the change log, the JSON dump and the messages to an
// operator's terminal each write what a player or a host path may hold in
// their own way, from one rule table each in escape.cpp, so that no control
// byte or terminal sequence gets through any of them raw. Host text is read
// with the strict decoder of utf8.h.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A log field: tab, CR, LF and backslash as \t, \r, \n and \\; every other
// control byte (0x00-0x1F) and DEL (0x7F) as \xHH with two lower-case hex
// digits (ESC is \x1b); every other byte, code page 437 from 0x80 up, as it
// is. The field then holds no tab or line end and nothing a terminal obeys.
std::string EscapeLog(std::string_view bytes);

// The bytes a log field stands for: \t, \r, \n, \\ and \xHH (hex digits in
// either case) decoded, every other byte as it is (lines written before
// control bytes were escaped hold them raw). nullopt for a malformed escape:
// a backslash at the end or before anything else, \x without two hex digits.
std::optional<std::string> UnescapeLog(std::string_view logged);

// The inside of a JSON string literal (no quotes) that gives the bytes back
// exactly: " and \ escaped, \b \f \n \r \t, every other control byte and DEL
// as \u00xx (lower-case hex), bytes from 128 as the UTF-8 of the Unicode
// character of their code page 437 glyph.
std::string EscapeJson(std::string_view bytes);

// Host text (UTF-8: a path, an argument) for a message on a terminal: each
// byte of a control character (C0, DEL, C1) or of an ill-formed sequence as
// '?', every well-formed character else as it is.
std::string EscapeMessage(std::string_view text);

// Code page 437 text as the text of an HTML page (UTF-8): & < > " and ' as
// character references, every byte from 0x80 and every control byte and
// DEL as the UTF-8 of its glyph (0x00 a blank), the rest as it is. Nothing
// in it is markup, and no control character is left.
std::string EscapeHtml(std::string_view cp437);

// Code page 437 text for a file a terminal is sent as it is (a bulletin):
// control bytes and DEL as their ASCII stand-ins (ESC as '<'), every other
// byte as it is, one byte for one, so columns stay where they were.
std::string EscapeCp437File(std::string_view cp437);
// The same in plain ASCII: every byte from 0x80 too as its stand-in (frames
// as + - |, accented letters as their base letter).
std::string EscapeAsciiFile(std::string_view cp437);

}  // namespace platform

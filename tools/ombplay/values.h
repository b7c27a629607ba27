// Field values given on the command line or in a CSV, checked as the
// editor's prompts check them: names of at most 50 and 20 code page 437
// characters (given as UTF-8), numbers within the prompts' ranges.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/database.h"
#include "editor/field_display.h"
#include "editor/player_fields.h"

namespace ombplay {

// Strict UTF-8 into code page 437 bytes: false with the reason ("holds the
// control character U+001B") when a character is no text of the code page.
bool ToCodePage437(std::string_view utf8, std::string& out, std::string& problem);

// Puts the value into its field of `into`: true, or false with the reason
// in plain words ("6000 is outside 0-5,000").
bool ParseFieldValue(editor::PlayerField field, std::string_view utf8, editor::PlayerRecord& into,
                     std::string& problem);

// The same number, or a name that looks the same in a dump (a NUL byte and
// a blank look alike), so that a dump read back in is no change.
bool LooksTheSame(const editor::PlayerRecord& a, const editor::PlayerRecord& b, editor::PlayerField field);

// Fields to set and their new values.
struct Edits {
  std::vector<editor::PlayerField> fields;  // each at most once
  editor::PlayerRecord values;
};

// Puts each edited field into the record, a name over the bytes it holds.
void ApplyEdits(const Edits& edits, editor::PlayerRecord& record);

// A field's value as ChangeLines shows it: a name (its stored text) quoted,
// in its glyphs; a number as it is.
std::string ShownValue(editor::PlayerField field, const std::string& value, bool utf8);

// "record 3: gems 250 -> 300" per field in which the records differ; names
// quoted, in their glyphs.
std::vector<std::string> ChangeLines(std::uint32_t number, const editor::PlayerRecord& before,
                                     const editor::PlayerRecord& after, bool utf8);

// The same lines, each ended by a line feed, added to `out`: how many.
std::size_t AppendChangeLines(std::string& out, std::uint32_t number, const editor::PlayerRecord& before,
                              const editor::PlayerRecord& after, bool utf8);

// "1 record", "65,535 records": counts in summaries, with thousands
// separators as the editor shows numbers.
std::string Counted(std::size_t n, const char* word);

}  // namespace ombplay

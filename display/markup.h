// Inline colour and cursor markup for the editor's own console output.
// Texts carry backtick colour codes (what the program's texts and the
// players' names hold), which are translated into tilde commands; the tilde
// commands are carried out on the text console as the text is written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace display {

// Longest text the library handles; longer results are cut here.
constexpr std::size_t kMaxText = 255;

// Backtick colour codes replaced by their tilde commands.
std::string TranslateBackticks(std::string text);

// Carries out the text's markup on the console. A text without any tilde
// command is returned whole, for the caller to write in one piece; otherwise
// everything is written here and the rest returned is empty.
std::string RenderMarkup(std::string text);

// One character as a text's markup shows it, in the attribute it gets.
struct ShownChar {
  char ch;
  std::uint8_t attribute;
};
// The characters RenderMarkup would write, each with its attribute, the
// colour commands carried out on `attribute` instead of the console, and
// those that move the cursor or clear dropped: a text shown somewhere else
// than the screen (a bulletin). Tilde commands only: the caller translates
// backtick codes first when they are to count.
std::vector<ShownChar> ShownChars(const std::string& text, std::uint8_t attribute);

// The characters RenderMarkup would write: the text's visible part.
std::string StripMarkup(std::string text);

// Writes at the cursor; the cursor stays behind the text.
void WriteMarkup(const std::string& text);
// As WriteMarkup, then CR LF.
void WriteMarkupLine(const std::string& text);
// Centred on the cursor's row by its visible width, then as WriteMarkupLine.
void WriteCentredLine(const std::string& text);
// Moves the cursor (1-based), then as WriteMarkup.
void WriteMarkupAt(std::uint8_t column, std::uint8_t row, const std::string& text);

// The whole attribute from two hex digits: background and blink from the
// first, foreground from the second.
void SetColourPair(char background, char foreground);
// The attribute SetColourPair sets.
std::uint8_t PairAttribute(char background, char foreground);

// 0-15 for a hex digit in either case, 0 for anything else.
std::uint8_t HexDigitValue(char ch);

}  // namespace display

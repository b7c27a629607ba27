// The text of a dialog, built from parts of two kinds: markup ("|" ends a
// line, "~" switches the highlight, a leading "^" centres the line) for the
// caller's own words, and literal parts shown character for character, for
// what the caller only passes on (a stored name), so that no character of it
// can break, highlight or centre a line.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace toolkit {

class DialogText {
 public:
  DialogText() = default;
  explicit DialogText(const std::string& markup) { Markup(markup); }

  DialogText& Markup(const std::string& text) { return Append(text, false); }
  DialogText& Literal(const std::string& text) { return Append(text, true); }

  // One line: its characters and, for each, whether it is literal.
  struct Line {
    std::string chars;
    std::vector<bool> literal;
    bool IsMarkup(std::size_t i, char c) const { return chars[i] == c && !literal[i]; }
    // Starts with a centring mark.
    bool Centred() const;
    // Columns it takes: its characters less the highlight switches.
    std::size_t VisibleLength() const;
  };

  // Split at the markup line breaks; one line at least.
  std::vector<Line> Lines() const;
  std::size_t Size() const { return chars_.size(); }
  // The first n characters, as a counted string of that capacity keeps them.
  DialogText Cut(std::size_t n) const;

 private:
  DialogText& Append(const std::string& text, bool literal);

  std::string chars_;
  std::vector<bool> literal_;
};

}  // namespace toolkit

/*
 * Keeps one literal flag beside each character, so a break, highlight or centring character acts
 * as markup only where its flag is clear.
 */
#include "toolkit/windows/dialog_text.h"

#include "toolkit/screen/strings.h"

namespace toolkit {
namespace {

constexpr char kCentreMark = '^';

}  // namespace

bool DialogText::Line::Centred() const { return !chars.empty() && IsMarkup(0, kCentreMark); }

std::size_t DialogText::Line::VisibleLength() const {
  std::size_t n = 0;
  for (std::size_t i = 0; i < chars.size(); ++i)
    if (!IsMarkup(i, HotKeyMarker)) ++n;
  return n;
}

DialogText& DialogText::Append(const std::string& text, bool literal) {
  chars_ += text;
  literal_.insert(literal_.end(), text.size(), literal);
  return *this;
}

// A break at the very end still starts a line: markup "a|" gives "a" and an empty line.
std::vector<DialogText::Line> DialogText::Lines() const {
  std::vector<Line> lines(1);
  for (std::size_t i = 0; i < chars_.size(); ++i) {
    if (chars_[i] == LineBreakChar && !literal_[i]) {
      lines.emplace_back();
      continue;
    }
    lines.back().chars.push_back(chars_[i]);
    lines.back().literal.push_back(literal_[i]);
  }
  return lines;
}

DialogText DialogText::Cut(std::size_t n) const {
  DialogText cut;
  cut.chars_ = chars_.substr(0, n);
  // Follows the length substr kept, which may be less than n.
  cut.literal_.assign(literal_.begin(), literal_.begin() + static_cast<std::ptrdiff_t>(cut.chars_.size()));
  return cut;
}

}  // namespace toolkit

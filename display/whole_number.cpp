#include "display/whole_number.h"

#include <charconv>

namespace display {

std::optional<std::uint64_t> ParseWhole(std::string_view text, std::uint64_t min, std::uint64_t max) {
  // from_chars alone would take neither '-' nor '+' into an unsigned, but
  // the first digit check says so for every caller in one place.
  if (text.empty() || text[0] < '0' || text[0] > '9') return std::nullopt;
  std::uint64_t n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size() || n < min || n > max) return std::nullopt;
  return n;
}

}  // namespace display

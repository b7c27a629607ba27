/*
 * Converts between the text of a field and the 32-bit number, real or day number it stands for.
 * Nothing is kept between calls: the readers report bad text by returning false, and the integer
 * and date readers write their result only once every check has passed. Dates go through the
 * chrono calendar in both directions, counted from the same day zero, so FormatDate and ParseDate
 * agree on day numbers, and both treat a format past 7 as format 7.
 */
#include "toolkit/forms/field_values.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <limits>

#include "toolkit/forms/form_manager.h"
#include "toolkit/screen/strings.h"

namespace toolkit {
namespace {

// Day numbers count from 1 January 1900 as day 1; 0 is no date.
constexpr std::chrono::sys_days kDayZero =
    std::chrono::sys_days{std::chrono::year{1899} / std::chrono::December / 31};

// The defaults fill in parts that a layout lacks: "03/24" read as MM/YY keeps day 1 and becomes 1
// March 2024.
struct DateParts {
  int day = 1, month = 1, year = 1900;
};

}  // namespace

bool ReadWholeNumber(const std::string& text, std::int32_t& value) {
  // The string routines skip leading blanks; a field's text is taken as typed.
  long long number = 0;
  // The limits passed here are those of the 32-bit result, so the cast below cannot lose anything.
  if (text.empty() || text.front() == ' ' ||
      !ParseSigned(text, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), number))
    return false;
  value = static_cast<std::int32_t>(number);
  return true;
}

bool ReadReal(const std::string& text, double& value) {
  return !text.empty() && text.front() != ' ' && ParseReal(text, value);
}

std::string FormatDate(std::int32_t dayNumber, std::uint8_t format) {
  // Day 1 gives 1 January 1900. Day 0 is not singled out here and comes out as 31 December 1899.
  std::chrono::year_month_day date{kDayZero + std::chrono::days{dayNumber}};
  int y = static_cast<int>(date.year());
  unsigned m = static_cast<unsigned>(date.month());
  unsigned d = static_cast<unsigned>(date.day());
  char buffer[16];
  switch (format) {
    case 0: std::snprintf(buffer, sizeof buffer, "%02u/%02u/%02d", m, d, y % 100); break;
    case 1: std::snprintf(buffer, sizeof buffer, "%02u/%02u/%04d", m, d, y); break;
    case 2: std::snprintf(buffer, sizeof buffer, "%02u/%02d", m, y % 100); break;
    case 3: std::snprintf(buffer, sizeof buffer, "%02u/%04d", m, y); break;
    case 4: std::snprintf(buffer, sizeof buffer, "%02u/%02u/%02d", d, m, y % 100); break;
    case 5: std::snprintf(buffer, sizeof buffer, "%02u/%02u/%04d", d, m, y); break;
    case 6: std::snprintf(buffer, sizeof buffer, "%02d/%02u/%02u", y % 100, m, d); break;
    default: std::snprintf(buffer, sizeof buffer, "%04d/%02u/%02u", y, m, d); break;
  }
  return buffer;
}

bool ParseDate(const std::string& text, std::uint8_t format, std::int32_t& dayNumber) {
  // The order of the parts for each format; a 0 ends the layouts that have only month and year.
  static const std::array<std::array<char, 3>, 8> order = {{
      {'M', 'D', 'Y'}, {'M', 'D', 'Y'}, {'M', 'Y', 0}, {'M', 'Y', 0},
      {'D', 'M', 'Y'}, {'D', 'M', 'Y'}, {'Y', 'M', 'D'}, {'Y', 'M', 'D'},
  }};
  const auto& parts = order[format < 8 ? format : 7];
  DateParts date;
  std::size_t pos = 0;
  for (std::size_t i = 0; i < parts.size() && parts[i] != 0; ++i) {
    if (i > 0) {
      // Exactly one slash must stand between parts; blanks or other separators fail.
      if (pos >= text.size() || text[pos] != '/') return false;
      ++pos;
    }
    std::size_t start = pos;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
    // At most four digits are let through, which also keeps std::stoi within range.
    if (pos == start || pos - start > 4) return false;
    int value = std::stoi(text.substr(start, pos - start));
    // The window depends on the digits typed, not on the layout: "49" is 2049, "50" is 1950 and
    // "5" is 2005, while a year of three or four digits is taken as it stands.
    if (parts[i] == 'Y' && pos - start <= 2) value += value < 50 ? 2000 : 1900;
    if (parts[i] == 'D') date.day = value;
    if (parts[i] == 'M') date.month = value;
    if (parts[i] == 'Y') date.year = value;
  }
  // Anything left after the last part, even a blank, makes the text invalid.
  if (pos != text.size()) return false;
  std::chrono::year_month_day ymd{std::chrono::year{date.year},
                                  std::chrono::month{static_cast<unsigned>(date.month)},
                                  std::chrono::day{static_cast<unsigned>(date.day)}};
  // The calendar check catches what the digit checks cannot, such as 30 February or month 13.
  if (!ymd.ok()) return false;
  auto days = (std::chrono::sys_days{ymd} - kDayZero).count();
  // A valid calendar date before 1900 gives a count below 1 and is refused, so 0 stays free to
  // mean no date.
  if (days < 1 || days > std::numeric_limits<std::int32_t>::max()) return false;
  dayNumber = static_cast<std::int32_t>(days);
  return true;
}

std::string NumberText(std::int64_t value, std::uint16_t options) {
  if (value == 0 && HasOption(options, BlankZero)) return "";
  return IntToStr(static_cast<std::int32_t>(value));
}

const std::string& DateFormatName(std::uint8_t format) {
  // Static storage keeps the returned reference valid after the call.
  static const std::array<std::string, 8> names = {"MM/DD/YY",   "MM/DD/YYYY", "MM/YY",
                                                   "MM/YYYY",    "DD/MM/YY",   "DD/MM/YYYY",
                                                   "YY/MM/DD",   "YYYY/MM/DD"};
  return names[format < 8 ? format : 7];
}

}  // namespace toolkit

// The masked fields' value conversions: the text a field holds to the
// number, real or date it stands for and back. Each is exact about what it
// takes; the fields call them on Load, Store and Validate.
#pragma once

#include <cstdint>
#include <string>

namespace toolkit {

// Reads a whole signed 32-bit decimal number: an optional sign and digits,
// nothing else; false for anything else (also for "", "-", "+" and overflow).
bool ReadWholeNumber(const std::string& text, std::int32_t& value);

// Reads a real: an optional sign, digits with an optional point (".5",
// "5." and "-.5" too) and exponent; false (and value unchanged) for
// anything else, "inf" and "nan" among them.
bool ReadReal(const std::string& text, double& value);

// Day numbers count from 1 January 1900 as day 1; 0 is no date. Formats
// 0-7 are the layouts of DateFormatName; two-digit years are 1950-2049.
std::string FormatDate(std::int32_t dayNumber, std::uint8_t format);
// Reads a date in the layout of the format (parts of 1 to 4 digits between
// the slashes); false for text that is no date from 1 January 1900 on.
bool ParseDate(const std::string& text, std::uint8_t format, std::int32_t& dayNumber);

// Date layouts by date format number 0-7 ("MM/DD/YY" ...); past 7, the last.
const std::string& DateFormatName(std::uint8_t format);

// A number field's text: decimal, or empty for 0 under the BlankZero option.
std::string NumberText(std::int64_t value, std::uint16_t options);

}  // namespace toolkit

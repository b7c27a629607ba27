// The masked fields' conversions between their text and their value.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "toolkit/forms/field_values.h"
#include "toolkit/forms/form_manager.h"

namespace {

using toolkit::FormatDate;
using toolkit::ParseDate;
using toolkit::ReadReal;
using toolkit::ReadWholeNumber;

TEST(FieldValues, WholeNumbersTakeASignAndDigitsOnly) {
  const struct {
    const char* text;
    std::optional<std::int32_t> value;
  } cases[] = {
      {"0", 0},
      {"42", 42},
      {"-42", -42},
      {"+42", 42},
      {"007", 7},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},  // one past the top
      {"-2147483649", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"+", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"1.5", std::nullopt},
      {"--1", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::int32_t value = 12345;
    EXPECT_EQ(ReadWholeNumber(c.text, value), c.value.has_value());
    EXPECT_EQ(value, c.value.value_or(12345));  // unchanged when refused
  }
}

TEST(FieldValues, RealsTakeAPointOnEitherSideAndAnExponent) {
  const struct {
    const char* text;
    std::optional<double> value;
  } cases[] = {
      {"1.25", 1.25}, {".5", 0.5},  {"-.5", -0.5},  {"5.", 5.0},          {"+2", 2.0},
      {"1e3", 1000},  {"-2E-2", -0.02}, {"", std::nullopt}, {"-", std::nullopt}, {"1.2.3", std::nullopt},
      {"1,5", std::nullopt}, {" 1", std::nullopt}, {"e5", std::nullopt},
      // Words the C library reads as reals are no numbers here: a NaN would
      // pass every range check.
      {"inf", std::nullopt}, {"-infinity", std::nullopt}, {"nan", std::nullopt}, {"NAN", std::nullopt},
      {"+-5", std::nullopt}, {"1x", std::nullopt}, {"1e999", std::nullopt}, {"0x10", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    double value = 99.0;
    EXPECT_EQ(ReadReal(c.text, value), c.value.has_value());
    EXPECT_DOUBLE_EQ(value, c.value.value_or(99.0));  // unchanged when refused
  }
}

// Day 1 is 1 January 1900; 29 February 2000 is day 36584.
TEST(FieldValues, DatesInEveryLayoutReadBackAsTheyAreWritten) {
  const struct {
    std::uint8_t format;
    std::int32_t day;
    const char* text;
  } cases[] = {
      {0, 36584, "02/29/00"}, {1, 36584, "02/29/2000"}, {4, 36584, "29/02/00"},
      {5, 36584, "29/02/2000"}, {6, 36584, "00/02/29"}, {7, 36584, "2000/02/29"},
      {1, 1, "01/01/1900"},   {7, 18263, "1950/01/01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatDate(c.day, c.format), c.text);
    std::int32_t day = 0;
    ASSERT_TRUE(ParseDate(c.text, c.format, day));
    EXPECT_EQ(day, c.day);
  }
  // Month-and-year layouts show the month of the day.
  EXPECT_EQ(FormatDate(36584, 2), "02/00");
  EXPECT_EQ(FormatDate(36584, 3), "02/2000");
}

TEST(FieldValues, ADateThatIsNoneIsRefused) {
  const struct {
    std::uint8_t format;
    const char* text;
    std::optional<std::int32_t> day;
  } cases[] = {
      {1, "2/29/2000", 36584},            // parts of one digit
      {0, "01/01/49", 54423},              // two-digit years below 50 are 20xx
      {0, "01/01/50", 18263},              // and from 50 19xx
      {1, "02/29/1900", std::nullopt},     // 1900 was no leap year
      {1, "02/30/2000", std::nullopt},
      {1, "13/01/2000", std::nullopt},
      {1, "00/10/2000", std::nullopt},
      {1, "12/31/1899", std::nullopt},     // before day 1
      {1, "01/01/20000", std::nullopt},    // a part of five digits
      {1, "01-01-2000", std::nullopt},
      {1, "01/01/2000 ", std::nullopt},
      {1, "01/01", std::nullopt},
      {1, "", std::nullopt},
      {5, "31/12/1999", 36524},
      {5, "12/31/1999", std::nullopt},     // the month comes second there
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::int32_t day = -1;
    EXPECT_EQ(ParseDate(c.text, c.format, day), c.day.has_value());
    EXPECT_EQ(day, c.day.value_or(-1));
  }
}

TEST(FieldValues, LayoutNamesAndNumberTexts) {
  EXPECT_EQ(toolkit::DateFormatName(0), "MM/DD/YY");
  EXPECT_EQ(toolkit::DateFormatName(5), "DD/MM/YYYY");
  EXPECT_EQ(toolkit::DateFormatName(200), "YYYY/MM/DD");  // past the last, the last
  EXPECT_EQ(toolkit::NumberText(0, 0), "0");
  EXPECT_EQ(toolkit::NumberText(0, toolkit::BlankZero), "");
  EXPECT_EQ(toolkit::NumberText(-7, toolkit::BlankZero), "-7");
}

}  // namespace

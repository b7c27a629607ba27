// Record numbers, counts and entry numbers: one rule for every reader.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "display/whole_number.h"

namespace {

struct Case {
  std::string_view text;
  std::uint64_t min, max;
  std::optional<std::uint64_t> expected;
};

constexpr std::uint64_t kTop = UINT64_MAX;

const Case kCases[] = {
    {"1", 1, 65535, 1},
    {"65535", 1, 65535, 65535},
    {"0", 0, 65535, 0},
    {"007", 1, 65535, 7},                      // leading zeros are digits too
    {"0", 1, 65535, std::nullopt},             // below the least
    {"65536", 1, 65535, std::nullopt},         // past the most
    {"+3", 1, 65535, std::nullopt},            // no sign, either way
    {"-3", 0, 65535, std::nullopt},
    {"-0", 0, 65535, std::nullopt},
    {"", 0, 65535, std::nullopt},
    {" 3", 1, 65535, std::nullopt},            // no blanks
    {"3 ", 1, 65535, std::nullopt},
    {"3x", 1, 65535, std::nullopt},
    {"3.0", 1, 65535, std::nullopt},
    {"0x10", 0, 65535, std::nullopt},
    {"18446744073709551615", 1, kTop, kTop},   // the largest that fits
    {"18446744073709551616", 1, kTop, std::nullopt},
    {"4294967295", 1, 0xFFFFFFFFu, 0xFFFFFFFFu},
    {"4294967296", 1, 0xFFFFFFFFu, std::nullopt},
};

TEST(ParseWhole, DigitsOnlyWithinTheRange) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.min) + ".." + std::to_string(c.max));
    EXPECT_EQ(display::ParseWhole(c.text, c.min, c.max), c.expected);
  }
}

}  // namespace

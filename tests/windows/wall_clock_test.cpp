#include <gtest/gtest.h>

#include <regex>

#include "platform/wall_clock.h"

namespace {

// The C library's own %z names the zone on Windows; the stamp must still
// carry the offset in the extended form.
TEST(WinWallClock, TheStampIsIso8601WithTheOffsetFromUtc) {
  std::string stamp = platform::LocalTimeStamp();
  EXPECT_TRUE(std::regex_match(stamp, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d)"))) << stamp;
}

}  // namespace

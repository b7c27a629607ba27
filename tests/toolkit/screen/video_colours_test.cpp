/*
 * Checks how start-up classifies the display and which colours follow from it. StartScreen brings
 * up a colour or a mode 7 monochrome machine; the detected state then decides ColorInUse and which
 * of two tables fills ColorScheme. The expected tables are kept as hex text, parsed by Table and
 * compared entry by entry in ExpectScheme. ForceMono overrides the detected colour, but the scheme
 * follows it only when SetColorScheme runs again.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "screen_fixture.h"

namespace {

using namespace toolkit;
using screen_test::StartScreen;

TEST(Video, ColourMachineIsAVgaWithColour) {
  StartScreen();
  EXPECT_EQ(AdapterType, 8);
  EXPECT_TRUE(ColorScreen);
  EXPECT_FALSE(ForceMono);
  EXPECT_TRUE(ColorInUse());
  EXPECT_EQ(VideoBuffer, platform::VideoMemory());
  EXPECT_EQ(ScreenCols, 80);
  EXPECT_EQ(ScreenRows, 25);
  EXPECT_FALSE(SnowCheck);
}

TEST(Video, ModeSevenIsMonochrome) {
  StartScreen({.monochrome = true});
  EXPECT_EQ(AdapterType, 7);
  EXPECT_FALSE(ColorScreen);
  EXPECT_FALSE(ColorInUse());
}

TEST(Video, ForceMonoTurnsColourOff) {
  StartScreen();
  ForceMono = true;
  EXPECT_FALSE(ColorInUse());
}

TEST(Video, Attributes) {
  struct Case {
    int fore, back, attr;
  };
  // An attribute holds the background in the high nibble and the foreground in the low one: 15 on
  // 1 is 0x10 | 0x0F = 0x1F. A background of 8 is not above 15, so it is shifted like the others
  // to 0x80 and gives 0x87 with foreground 7.
  for (const Case& c : {Case{15, 1, 0x1F}, Case{0, 7, 0x70}, Case{14, 0, 0x0E},
                        Case{0x4E, 1, 0x1E},   // a Fore above 15 gives its low nibble
                        Case{0, 0x9F, 0x90},   // a Back above 15 gives its high nibble, blink kept
                        Case{15, 0x17, 0x1F}, Case{7, 8, 0x87}}) {
    EXPECT_EQ(MakeAttr(static_cast<std::uint8_t>(c.fore), static_cast<std::uint8_t>(c.back)), c.attr)
        << c.fore << " " << c.back;
  }
  EXPECT_EQ(ForeOf(0x9E), 0x0E);
  EXPECT_EQ(BackOf(0x9E), 0x09);
}

// The tables as printed, one row of fifteen entries a line.
std::vector<int> Table(const std::string& rows) {
  // Extraction skips blanks and newlines alike, so the row layout of the text is only for the
  // reader; entry n is simply the n-th number.
  std::istringstream in(rows);
  std::vector<int> out;
  std::string hex;
  while (in >> hex) out.push_back(std::stoi(hex, nullptr, 16));
  return out;
}

const char* const kColour =
    "0F 3F 3F 3F 9F 70 7F 4F 9F 9A 4F 78 4F 4E 17\n"
    "3F 30 4F 31 30 3F 71 79 2F 1B 1F 1B 1E 1F 1F\n"
    "1B 1F 1F 1F 1F 1A 1E 10 1D 3E 70 70 70 7E 7A\n"
    "0F 7A 7A 4F 2F 30 1F 78 20 2E 2E 2E 60 2B 2E\n"
    "00 70 7E 7F 7E 78 7F 70 7F 7F 7A 70 30 3F 3E\n"
    "30 3E 38 20 1A 1F 1E 3F 30 3E 78 3F 7F 70 1F\n"
    "1E 3F 30 3F 38 1F 30 30 3F 30 30 4F 31 34 1F\n"
    "30 71 1F 30 13 10 10 1E 19 1A 7F 7F 31 3F 3E\n"
    "1F 1E 17 1C 24 20 74 70 78 7F 70 70 7F 17 00\n";

const char* const kMono =
    "0F 0F 0F 0F 70 70 70 70 0F 0F 70 0F 0F 0F 07\n"
    "70 70 70 0F 70 0F 70 7F 70 70 0F 70 0F 0F 0F\n"
    "0F 07 70 70 70 0F 0F 07 07 70 70 70 70 7E 70\n"
    "0F 70 70 F0 70 0F 70 07 0F 70 70 70 07 70 70\n"
    "00 07 0F 0F 0F 07 0F 0F 70 0F 70 70 0F 0F 0F\n"
    "0F 07 0F 00 0F 0F 07 70 07 0F 00 00 0F 07 70\n"
    "70 3F 0F 07 07 0F 0F 07 0F 0F 0F 0F 0F 0F 0F\n"
    "07 70 0F 07 0F 0F 0F 0F 0F 0F 70 70 70 0F 0F\n"
    "0F 07 08 07 0F 07 0F 70 70 0F 7F 70 70 07 00\n";

void ExpectScheme(const std::vector<int>& expected) {
  // The size check is fatal because the loop indexes expected up to kSchemeSize; a table with a
  // missing entry must stop here instead of being read past its end.
  ASSERT_EQ(expected.size(), static_cast<std::size_t>(kSchemeSize));
  for (int i = 0; i < kSchemeSize; ++i) EXPECT_EQ(ColorScheme[i], expected[i]) << "entry " << i;
}

TEST(ColourScheme, ColourScreenTakesTheColourTable) {
  StartScreen();
  EXPECT_TRUE(SchemeReady);
  EXPECT_FALSE(SchemeIsMono);
  ExpectScheme(Table(kColour));
  // Entries count from 0 across rows of fifteen: 14 ends the first row and 48 is the fourth of the
  // fourth row (3 * 15 + 3).
  EXPECT_EQ(ColorScheme[14], 0x17);
  EXPECT_EQ(ColorScheme[48], 0x4F);
}

TEST(ColourScheme, MonochromeScreenTakesTheMonoTable) {
  // A VGA whose current mode is 7: the monochrome table.
  StartScreen({.monochrome = true});
  EXPECT_TRUE(SchemeReady);
  EXPECT_TRUE(SchemeIsMono);
  ExpectScheme(Table(kMono));
  EXPECT_EQ(ColorScheme[14], 0x07);
  EXPECT_EQ(ColorScheme[48], 0xF0);
}

TEST(ColourScheme, ForceMonoChoosesTheMonoTableAndTheTablesCanBeSwitched) {
  StartScreen();
  // StartScreen has already filled the scheme from the colour table, so the flag needs a new
  // SetColorScheme call to show. UseColorTable then switches back although ForceMono is still set.
  ForceMono = true;
  SetColorScheme();
  EXPECT_TRUE(SchemeIsMono);
  ExpectScheme(Table(kMono));
  UseColorTable();
  EXPECT_FALSE(SchemeIsMono);
  ExpectScheme(Table(kColour));
  UseMonoTable();
  EXPECT_TRUE(SchemeIsMono);
  EXPECT_EQ(ColorScheme[91], 0x3F);
}

}  // namespace

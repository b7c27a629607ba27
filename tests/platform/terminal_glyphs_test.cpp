/*
 * Checks the conversions between code page 437 bytes, Unicode and the glyphs sent to a terminal. A
 * loop over all 256 bytes compares the conversions with one another, and a few fixed pairs then
 * tie them to known characters.
 */
#include <gtest/gtest.h>

#include "emulator.h"
#include "platform/terminal/glyphs.h"

namespace {

using namespace platform::terminal;

TEST(TerminalGlyphs, EveryByteHasAPrintableGlyphThatReadsBackAsThatByte) {
  for (int b = 0; b < 256; ++b) {
    auto byte = static_cast<std::uint8_t>(b);
    std::string_view glyph = Cp437Glyph(byte);
    ASSERT_FALSE(glyph.empty()) << b;
    std::uint32_t cp = UnicodeOfCp437(byte);
    EXPECT_EQ(glyph, e2e::Utf8(cp)) << b;
    // A C0, DEL or C1 code would act on the terminal instead of showing a character.
    EXPECT_TRUE(cp >= 0x20 && cp != 0x7F && !(cp >= 0x80 && cp < 0xA0)) << "byte " << b << " is a control character";
    // Typing the glyph gives the byte back (0x00 shows as a space).
    EXPECT_EQ(Cp437FromUnicode(cp), b == 0 ? std::optional<std::uint8_t>(' ') : std::optional<std::uint8_t>(byte)) << b;
    std::string_view ascii = AsciiGlyph(byte);
    ASSERT_EQ(ascii.size(), 1u) << b;
    EXPECT_TRUE(ascii[0] >= 0x20 && ascii[0] < 0x7F) << b;
  }
  // The loop would still pass if two characters were swapped consistently in both directions;
  // these pairs would catch it for the bytes listed.
  const std::pair<std::uint8_t, std::uint32_t> known[] = {{0x00, ' '},    {0x01, 0x263A}, {0x1F, 0x25BC}, {0x7F, 0x2302},
                                                          {0xB0, 0x2591}, {0xC4, 0x2500}, {0xDB, 0x2588}, {0x82, 0xE9},
                                                          {0xE1, 0xDF},   {0xFE, 0x25A0}};
  for (auto [byte, cp] : known) EXPECT_EQ(UnicodeOfCp437(byte), cp) << int(byte);
  EXPECT_EQ(Cp437FromUnicode(0x20AC), std::nullopt);  // the euro sign is not in the code page
  EXPECT_EQ(Cp437FromUnicode(0x1B), std::nullopt);
}

}  // namespace

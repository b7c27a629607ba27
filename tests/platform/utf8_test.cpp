// The one strict UTF-8 decoder: what is a character, what is not, and how
// far a bad sequence reaches, so that the walk goes on at the right byte.
#include "platform/utf8.h"
#include "tests/support/text_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::DecodeUtf8;
using platform::Utf8Char;
using Kind = Utf8Char::Kind;

using testsupport::Hex;

// Streams cannot show a char32_t.
std::uint32_t Number(char32_t cp) { return cp; }

// Ill-formed cases fix how much to skip: the bytes that could still have begun a character, and at
// least one. E0 82 9B gives 1, since 82 cannot follow E0; E2 96 before an ASCII letter gives 2.
TEST(Utf8Decoder, TakesOnlyTheShortestFormOfAUnicodeScalarValue) {
  const struct {
    const char* what;
    // A std::string and not a char pointer, because the NUL case needs its length: as a C string
    // it would be empty.
    std::string bytes;
    Kind kind;
    // The zeros given for the other kinds are placeholders and are never compared.
    char32_t codePoint;  // for a character
    std::size_t length;
  } cases[] = {
      {"ASCII", "A", Kind::Char, 'A', 1},
      {"NUL", std::string(1, '\0'), Kind::Char, 0, 1},
      {"ESC is a character; filtering is the caller's", "\x1b", Kind::Char, 0x1B, 1},
      {"least 2-byte", "\xC2\x80", Kind::Char, 0x80, 2},
      {"e acute, text after it", "\xC3\xA9z", Kind::Char, 0xE9, 2},
      {"greatest 2-byte", "\xDF\xBF", Kind::Char, 0x7FF, 2},
      {"least 3-byte", "\xE0\xA0\x80", Kind::Char, 0x800, 3},
      {"light shade", "\xE2\x96\x91", Kind::Char, 0x2591, 3},
      {"just below the surrogates", "\xED\x9F\xBF", Kind::Char, 0xD7FF, 3},
      {"just above the surrogates", "\xEE\x80\x80", Kind::Char, 0xE000, 3},
      {"greatest 3-byte", "\xEF\xBF\xBF", Kind::Char, 0xFFFF, 3},
      {"least 4-byte", "\xF0\x90\x80\x80", Kind::Char, 0x10000, 4},
      {"emoji", "\xF0\x9F\x98\x80", Kind::Char, 0x1F600, 4},
      {"U+10FFFF", "\xF4\x8F\xBF\xBF", Kind::Char, 0x10FFFF, 4},

      {"overlong 2-byte NUL", "\xC0\x80", Kind::IllFormed, 0, 1},
      {"overlong 2-byte DEL", "\xC1\xBF", Kind::IllFormed, 0, 1},
      {"overlong 3-byte C1 control", "\xE0\x82\x9B", Kind::IllFormed, 0, 1},
      {"overlong 3-byte U+07FF", "\xE0\x9F\xBF", Kind::IllFormed, 0, 1},
      {"overlong 4-byte U+FFFF", "\xF0\x8F\xBF\xBF", Kind::IllFormed, 0, 1},
      {"overlong 4-byte slash", "\xF0\x80\x80\xAF", Kind::IllFormed, 0, 1},
      {"first surrogate", "\xED\xA0\x80", Kind::IllFormed, 0, 1},
      {"last surrogate", "\xED\xBF\xBF", Kind::IllFormed, 0, 1},
      {"U+110000", "\xF4\x90\x80\x80", Kind::IllFormed, 0, 1},
      {"F5 lead", "\xF5\x80\x80\x80", Kind::IllFormed, 0, 1},
      {"F8 lead", "\xF8\x88\x80\x80\x80", Kind::IllFormed, 0, 1},
      {"FF", "\xFF", Kind::IllFormed, 0, 1},
      {"stray continuation 80", "\x80", Kind::IllFormed, 0, 1},
      {"stray continuation BF", "\xBF\xBF", Kind::IllFormed, 0, 1},
      {"2-byte cut short by ASCII", "\xC3" "A", Kind::IllFormed, 0, 1},
      {"3-byte cut short by ASCII", "\xE2\x96" "A", Kind::IllFormed, 0, 2},
      {"4-byte cut short by a lead byte", "\xF0\x9F\x98\xC3\xA9", Kind::IllFormed, 0, 3},

      {"empty", "", Kind::Partial, 0, 0},
      {"2-byte so far", "\xC3", Kind::Partial, 0, 1},
      {"3-byte so far", "\xE2\x96", Kind::Partial, 0, 2},
      {"4-byte so far", "\xF0\x9F\x98", Kind::Partial, 0, 3},
      {"F4 so far, still in range", "\xF4\x8F", Kind::Partial, 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ": " + Hex(c.bytes));
    const Utf8Char got = DecodeUtf8(c.bytes);
    EXPECT_EQ(got.kind, c.kind);
    EXPECT_EQ(got.length, c.length);
    if (c.kind == Kind::Char) {
      EXPECT_EQ(Number(got.codePoint), Number(c.codePoint));
    }
    // Empty input is Partial with length 0, so a walk could not move on from it; callers stop at
    // the end of the text instead.
    if (c.bytes.empty()) continue;

    // The walk agrees, and counts a character cut short by the end as bad.
    std::size_t at = 0;
    // This overload moves the position itself and returns nothing for both IllFormed and Partial.
    // For F0 9F 98 C3 A9 it must stop at 3, on the lead byte of the next character.
    const std::optional<char32_t> walked = DecodeUtf8(c.bytes, at);
    EXPECT_EQ(walked.has_value(), c.kind == Kind::Char);
    if (walked) {
      EXPECT_EQ(Number(*walked), Number(c.codePoint));
    }
    EXPECT_EQ(at, c.length);
  }
}

// Covers all 1,112,064 scalar values. The checks are ASSERTs so that a broken decoder stops at the
// first bad code point instead of reporting each one.
TEST(Utf8Decoder, ReadsBackEveryCodePointTheEncoderWrites) {
  for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    // Surrogates are not scalar values, and the decoder refuses their three-byte forms, so they
    // cannot be read back.
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    std::string bytes;
    platform::AppendUtf8(bytes, cp);
    const Utf8Char got = DecodeUtf8(bytes);
    ASSERT_EQ(got.kind, Kind::Char) << std::hex << Number(cp);
    ASSERT_EQ(Number(got.codePoint), Number(cp));
    // Together with the loop below this fixes the boundary: the whole encoding is consumed, and
    // nothing less is taken for a character.
    ASSERT_EQ(got.length, bytes.size());
    // Every shorter start of it is awaited, not refused.
    for (std::size_t n = 1; n < bytes.size(); ++n)
      ASSERT_EQ(DecodeUtf8(std::string_view(bytes).substr(0, n)).kind, Kind::Partial) << std::hex << Number(cp);
  }
}

TEST(Utf8Decoder, AWalkGoesOnAfterEachBadSequence) {
  // Mixes good characters with an overlong form, a surrogate and a character cut off by the end of
  // the text, so each kind of bad sequence but the last has something to recover into.
  const std::string text = "a\xE0\x82\x9B\xC3\xA9\xED\xA0\x80z\xE2\x96";
  std::vector<std::string> seen;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t start = at;
    const std::optional<char32_t> c = DecodeUtf8(text, at);
    // Without progress the loop would never end, so this has to stop the test.
    ASSERT_GT(at, start);
    // The code points are printed in decimal despite the prefix: U+97 is the letter a, U+233 is E9
    // and U+122 is z.
    seen.push_back(c ? "U+" + std::to_string(Number(*c)) : "bad " + Hex(text.substr(start, at - start)));
  }
  // The overlong form and the surrogate fall apart into three bad bytes each, while the unfinished
  // E2 96 at the end is one bad sequence of two.
  EXPECT_EQ(seen, (std::vector<std::string>{"U+97", "bad E0", "bad 82", "bad 9B", "U+233", "bad ED", "bad A0",
                                            "bad 80", "U+122", "bad E2 96"}));
}

}  // namespace

// The outputs' rule tables: the log, the JSON dump, the messages to a
// terminal and the bulletins, and reading the log back.
#include "platform/escape.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/utf8.h"
#include "tests/support/text_checks.h"

namespace {

using namespace std::string_literals;

// The escaping functions are checked in two ways: tables of these cases pin exact outputs, then
// loops over byte values check rules that must hold for whatever goes in, such as no raw control
// byte in the output. The log is the one format also read back, so its tests run in both
// directions. The JSON, HTML and message outputs are judged by a shared check that decodes them as
// UTF-8.
struct Case {
  const char* what;
  // A std::string, not a char pointer, so that the "\0"s entries keep their NUL; a pointer would
  // make them empty.
  std::string in;
  std::string out;
};

using testsupport::Hex;

// No C0 control, DEL or C1 control, and well-formed UTF-8 throughout.
bool SafeForATerminal(const std::string& text) {
  std::size_t at = 0;
  while (at < text.size()) {
    // Decoding moves `at` past the character; nothing else advances the loop. The range test has
    // to see characters, not bytes: 0x87 is harmless as the second byte of C3 87 (U+00C7), while
    // C2 9B decodes to the control U+009B and is refused.
    const std::optional<char32_t> c = platform::DecodeUtf8(text, at);
    if (!c || *c < 0x20 || (*c >= 0x7F && *c < 0xA0)) return false;
  }
  return true;
}

TEST(EscapeLog, ControlBytesAndWhatWouldSplitALineAreEscaped) {
  const Case cases[] = {
      {"plain, colour codes kept", "Ada `!Lace", "Ada `!Lace"},
      {"ESC of a terminal command", "x\x1b[2Jy", "x\\x1b[2Jy"},
      {"BEL", "\a", "\\x07"},
      {"NUL", "\0"s, "\\x00"},
      {"DEL", "\x7f", "\\x7f"},
      {"Ctrl-Z", "\x1a", "\\x1a"},
      {"unit separator", "\x1f", "\\x1f"},
      {"tab", "a\tb", "a\\tb"},
      {"CR", "a\rb", "a\\rb"},
      {"LF", "a\nb", "a\\nb"},
      {"backslash", "C:\\CASINO", "C:\\\\CASINO"},
      {"a backslash before an x stays readable", "\\x41", "\\\\x41"},
      {"code page 437 from 0x80 kept", "\x80\x9b\xdb\xff", "\x80\x9b\xdb\xff"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::EscapeLog(c.in), c.out) << c.what;
    EXPECT_EQ(platform::UnescapeLog(c.out), c.in) << c.what;
  }
}

TEST(EscapeLog, EveryByteComesBackAndNoControlByteIsWritten) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string logged = platform::EscapeLog(all);
  // Unsigned, because where char is signed a byte such as 0xDB would be negative and count as
  // below 0x20.
  for (unsigned char b : logged) EXPECT_FALSE(b < 0x20 || b == 0x7F) << "raw byte " << int(b);
  EXPECT_EQ(platform::UnescapeLog(logged), all);
  // Each byte alone as well: its escape then ends the text, and a failure names the byte.
  for (int b = 0; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    EXPECT_EQ(platform::UnescapeLog(platform::EscapeLog(one)), one) << b;
  }
}

TEST(EscapeLog, ReadingBackRefusesAMalformedEscape) {
  const struct {
    const char* what;
    std::string logged;
    // nullopt is a refusal, distinct from the empty text that "" gives. One bad escape refuses the
    // whole text: "ab\" yields nothing, not "ab".
    std::optional<std::string> bytes;
  } cases[] = {
      {"hex in capitals", "\\x1B\\x7F", "\x1b\x7f"},
      {"a byte that needed no escape", "\\x41", "A"},
      {"a raw control byte of a line written before escaping", "a\x1b" "b", "a\x1b" "b"},
      {"empty", "", ""},
      {"backslash at the end", "ab\\", std::nullopt},
      {"unknown letter", "\\q", std::nullopt},
      {"capital X", "\\X41", std::nullopt},
      {"JSON's escape", "\\u0041", std::nullopt},
      {"no digits", "\\x", std::nullopt},
      {"one digit at the end", "\\x1", std::nullopt},
      {"one digit, then text", "\\x1z", std::nullopt},
      {"not hex", "\\xg0", std::nullopt},
      {"a sign is no digit", "\\x+1", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::UnescapeLog(c.logged), c.bytes) << c.what;
}

TEST(EscapeJson, QuotesControlsAndTheHighHalfAsJsonReadersExpect) {
  const Case cases[] = {
      {"plain", "Ada `!Lace", "Ada `!Lace"},
      {"quote", "say \"hi\"", "say \\\"hi\\\""},
      {"backslash", "a\\b", "a\\\\b"},
      {"short escapes", "\b\f\n\r\t", "\\b\\f\\n\\r\\t"},
      {"NUL", "\0"s, "\\u0000"},
      {"ESC", "\x1b[2J", "\\u001b[2J"},
      {"Ctrl-Z", "\x1a", "\\u001a"},
      {"DEL", "\x7f", "\\u007f"},
      {"C cedilla", "\x80", "\xC3\x87"},
      {"cent sign, not CSI", "\x9b", "\xC2\xA2"},
      {"full block", "\xdb", "\xE2\x96\x88"},
      {"non-breaking space", "\xff", "\xC2\xA0"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::EscapeJson(c.in), c.out) << c.what;
  for (int b = 0; b < 256; ++b) {
    const std::string json = platform::EscapeJson(std::string(1, static_cast<char>(b)));
    // Stricter than JSON itself, which allows a raw DEL inside a string; here it must be escaped,
    // since the dump may be shown on a terminal.
    EXPECT_TRUE(SafeForATerminal(json)) << b << ": " << Hex(json);
  }
}

TEST(EscapeBulletins, NothingAPlayerTypedActsInAPageOrATerminal) {
  // Text that already looks escaped is escaped again, so a typed "&amp;" becomes "&amp;amp;" and
  // the page shows what was typed.
  const Case html[] = {
      {"markup", "<b>&amp;</b>", "&lt;b&gt;&amp;amp;&lt;/b&gt;"},
      {"quotes", "\"'", "&quot;&#39;"},
      {"ESC and BEL as their glyphs", "\x1b[2J\x07", "\xE2\x86\x90[2J\xE2\x80\xA2"},
      {"NUL as a blank", "\0"s, " "},
      {"the high half as UTF-8", "\x81\x9b\xcd", "\xC3\xBC\xC2\xA2\xE2\x95\x90"},
  };
  for (const Case& c : html) EXPECT_EQ(platform::EscapeHtml(c.in), c.out) << c.what;
  const Case cp437[] = {
      {"text and the high half as they are", "<b>\x81\xcd\x9b", "<b>\x81\xcd\x9b"},
      {"ESC, CR, LF, BEL, DEL as look-alikes", "\x1b[2J\r\n\x07\x7f", "<[2Jd#.^"},
  };
  for (const Case& c : cp437) EXPECT_EQ(platform::EscapeCp437File(c.in), c.out) << c.what;
  EXPECT_EQ(platform::EscapeAsciiFile("\xc9\xcd\xbb\xba\x81\x1b"), "+-+|u<");
  for (int b = 0; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    const std::string page = platform::EscapeHtml(byte);
    EXPECT_TRUE(SafeForATerminal(page)) << b;
    // '&' is not in the list, because the entities that replace these four characters begin with
    // it.
    EXPECT_EQ(page.find_first_of("<>\"'"), std::string::npos) << b;
    // One byte for one, so that columns stay; no control byte.
    for (const std::string& file : {platform::EscapeCp437File(byte), platform::EscapeAsciiFile(byte)}) {
      ASSERT_EQ(file.size(), 1u) << b;
      EXPECT_FALSE(static_cast<unsigned char>(file[0]) < 0x20 || file[0] == 0x7f) << b;
    }
    // Without the cast a signed char could never reach 0x80, and the check would pass for any
    // byte.
    EXPECT_LT(static_cast<unsigned char>(platform::EscapeAsciiFile(byte)[0]), 0x80) << b;
  }
}

// Marks are counted per byte, not per character: the C1 control C2 9B gives two, its overlong form
// E0 82 9B three.
TEST(EscapeMessage, EveryControlAndEveryIllFormedByteBecomesAQuestionMark) {
  const Case cases[] = {
      {"a path", "/srv/bbs/OMBPLAY.DAT", "/srv/bbs/OMBPLAY.DAT"},
      {"ESC", "a\x1b[2Jb", "a?[2Jb"},
      {"BEL, NUL", "\a\0"s, "??"},
      {"DEL", "del\x7f", "del?"},
      {"well-formed UTF-8 kept", "caf\xC3\xA9 \xE2\x96\x91 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x96\x91 \xF0\x9F\x98\x80"},
      {"first character past the C1 controls", "\xC2\xA0", "\xC2\xA0"},
      {"C1 CSI", "x\xC2\x9B" "31m", "x??31m"},
      {"raw 8-bit CSI", "x\x9B" "31m", "x?31m"},
      {"overlong C1 CSI", "x\xE0\x82\x9B" "31m", "x???31m"},
      {"overlong ESC", "\xC0\x9B", "??"},
      {"surrogate", "\xED\xA0\x80", "???"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", "????"},
      {"F5 lead", "\xF5\x80", "??"},
      {"cut short by the end", "\xE2\x96", "??"},
      {"cut short by ASCII", "\xE2\x96z", "??z"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::EscapeMessage(c.in), c.out) << c.what << ": " << Hex(c.in);
}

TEST(EscapeMessage, NoOneOrTwoByteTextGetsAControlThrough) {
  for (int a = 0; a < 256; ++a) {
    // -1 stands for no second byte, so one-byte texts are covered too. Two bytes are enough to
    // reach every C1 control, as they are encoded C2 80 to C2 9F.
    for (int b = -1; b < 256; ++b) {
      std::string text(1, static_cast<char>(a));
      if (b >= 0) text += static_cast<char>(b);
      const std::string shown = platform::EscapeMessage(text);
      // This also covers a lone LF or tab, so a line end meant to reach the terminal has to be
      // added after escaping.
      ASSERT_TRUE(SafeForATerminal(shown)) << Hex(text) << " -> " << Hex(shown);
      // Each byte refused is one '?'; what passes keeps its bytes.
      ASSERT_EQ(shown.size(), text.size()) << Hex(text);
    }
  }
}

}  // namespace

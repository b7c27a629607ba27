/*
 * Checks the string helpers against small tables of inputs and expected results. Conversions from
 * text return a number and also report failure through one shared error code, read with
 * StringError. A later success does not clear that code but InitStrings does, so the conversion
 * tables call it before each case. Positions in strings count from 1, with 0 for not found.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "toolkit/screen/strings.h"

namespace {

using namespace toolkit;

class Strings : public ::testing::Test {
 protected:
  void SetUp() override { InitStrings(); }
};

TEST_F(Strings, FillingAndCutting) {
  EXPECT_EQ(Replicate(3, '-'), "---");
  EXPECT_EQ(Replicate(0, '-'), "");
  EXPECT_EQ(Replicate(255, 'x').size(), 255u);

  struct Case {
    std::string s;
    int len;
    char fill;
    std::string right, left;
  };
  // Both functions also cut a text that is too long, and both keep its left part: abcdef at width
  // 3 gives abc even from PadLeft.
  for (const Case& c : {Case{"abc", 5, '.', "abc..", "..abc"}, Case{"abc", 5, '0', "abc00", "00abc"},
                        Case{"abcdef", 3, ' ', "abc", "abc"}, Case{"abc", 3, ' ', "abc", "abc"},
                        Case{"", 2, '*', "**", "**"}, Case{"abc", 0, ' ', "", ""}}) {
    EXPECT_EQ(PadRight(c.s, static_cast<std::uint8_t>(c.len), c.fill), c.right) << c.s << " " << c.len;
    EXPECT_EQ(PadLeft(c.s, static_cast<std::uint8_t>(c.len), c.fill), c.left) << c.s << " " << c.len;
  }

  // SubPad fills up to the length asked for. A start of 0 counts as 1, and a start past the end
  // gives fill characters only.
  EXPECT_EQ(SubPad("abcdef", 3, 2, '.'), "cd");
  EXPECT_EQ(SubPad("abcdef", 5, 4, '.'), "ef..");
  EXPECT_EQ(SubPad("abcdef", 1, 3, '.'), "abc");
  EXPECT_EQ(SubPad("abcdef", 0, 3, '.'), "abc");
  EXPECT_EQ(SubPad("abc", 9, 2, '.'), "..");

  EXPECT_EQ(RightPart("abcdef", 2), "ef");
  EXPECT_EQ(RightPart("abc", 5), "abc");
  EXPECT_EQ(RightPart("abc", 0), "");
}

// The two dots are part of the width, so width 6 keeps four characters. L in either case keeps the
// start, while R and the unknown mode x keep the end. A shorter text is filled with blanks, and at
// width 1 only one dot fits.
TEST_F(Strings, ShortenGivesExactlyTheWidth) {
  struct Case {
    char mode;
    std::string s;
    int width;
    std::string expected;
  };
  for (const Case& c : {
           Case{'L', "abcdefghij", 6, "abcd.."},
           Case{'l', "abcdefghij", 6, "abcd.."},
           Case{'R', "abcdefghij", 6, "..ghij"},
           Case{'x', "abcdefghij", 6, "..ghij"},
           Case{'L', "abcd", 6, "abcd  "},
           Case{'L', "abcdef", 6, "abcd.."},  // a text as wide as the room is cut too
           Case{'L', "abcdef", 0, ""},
           Case{'L', "abcdef", 1, "."},
       }) {
    EXPECT_EQ(Shorten(c.mode, c.s, static_cast<std::uint8_t>(c.width)), c.expected)
        << c.mode << " " << c.s << " " << c.width;
  }
}

TEST_F(Strings, CaseFollowsTheAlphabetsOnly) {
  EXPECT_EQ(UpChar('q'), 'Q');
  EXPECT_EQ(LoChar('Q'), 'q');
  EXPECT_EQ(UpChar('\x87'), '\x87');  // c-cedilla is not in the alphabet
  EXPECT_EQ(StrUpper("mixed 1 Case\x81"), "MIXED 1 CASE\x81");
  EXPECT_EQ(StrLower("MIXED 1 Case"), "mixed 1 case");

  struct Case {
    std::string s, proper;
  };
  // A blank starts a word, and the word's first letter becomes a capital even after a digit, as in
  // 1St. Apostrophes and hyphens start no word, so neil and smith stay small.
  for (const Case& c : {Case{"hELLO wORLD", "Hello World"}, Case{"1st place", "1St Place"},
                        Case{"  two  spaces", "  Two  Spaces"}, Case{"o'neil-smith", "O'neil-smith"},
                        Case{"", ""}}) {
    EXPECT_EQ(StrProper(c.s), c.proper) << c.s;
  }

  // Modes 0, 1 and 2 give lower, upper and proper case; 3 leaves the text as it is.
  EXPECT_EQ(ChangeCase("aB c", 0), "ab c");
  EXPECT_EQ(ChangeCase("aB c", 1), "AB C");
  EXPECT_EQ(ChangeCase("aB c", 2), "Ab C");
  EXPECT_EQ(ChangeCase("aB c", 3), "aB c");

  // The alphabets are settings: a changed alphabet changes the rules.
  LowerAlphabet += '\x87';
  UpperAlphabet += '\x80';
  EXPECT_EQ(UpChar('\x87'), '\x80');
  EXPECT_TRUE(IsLetter(0x80));
}

TEST_F(Strings, CharacterClasses) {
  EXPECT_TRUE(IsLower('a'));
  EXPECT_FALSE(IsLower('A'));
  EXPECT_FALSE(IsLower('a' + 256));  // a key code above 255 is no character
  EXPECT_TRUE(IsLetter('Z'));
  EXPECT_FALSE(IsLetter('5'));
  EXPECT_FALSE(IsLetter(256 + 'A'));
  EXPECT_TRUE(IsDigit('0'));
  EXPECT_TRUE(IsDigit('9'));
  EXPECT_FALSE(IsDigit('a'));
  for (char c : std::string("!#*@")) EXPECT_TRUE(IsPictureChar(c)) << c;
  for (char c : std::string("$9Xa ")) EXPECT_FALSE(IsPictureChar(c)) << c;
}

TEST_F(Strings, RemovingSearchingCounting) {
  struct Case {
    std::string s;
    char mode, ch;
    std::string expected;
  };
  // A removes the character everywhere, L at the start, R at the end and B at both ends. A
  // lower-case l works too, and the unknown mode Q changes nothing.
  for (const Case& c : {Case{"~O~K", 'A', '~', "OK"}, Case{"007", 'L', '0', "7"},
                        Case{"007", 'l', '0', "7"}, Case{"x00", 'R', '0', "x"},
                        Case{"0x0", 'B', '0', "x"}, Case{"000", 'B', '0', ""},
                        Case{"0x0", 'Q', '0', "0x0"}, Case{"", 'A', '0', ""}}) {
    EXPECT_EQ(RemoveChars(c.s, c.mode, c.ch), c.expected) << c.s << " " << c.mode;
  }

  EXPECT_EQ(LastPos('a', "banana"), 6);
  EXPECT_EQ(LastPos('b', "banana"), 1);
  EXPECT_EQ(LastPos('z', "banana"), 0);
  EXPECT_EQ(CountChar('a', "banana"), 3);
  EXPECT_EQ(CountChar('a', ""), 0);
}

// A bar separates lines, and tildes take no width: ~Y~es counts 3 and No way 6. A bar at the end
// opens one more, empty line, so a|b| has three.
TEST_F(Strings, MessageTextMeasures) {
  EXPECT_EQ(LongestLine("~Y~es|No way"), 6);
  EXPECT_EQ(LongestLine("Yes ~N~ow|No"), 7);
  EXPECT_EQ(LongestLine(""), 0);
  EXPECT_EQ(LongestLine("a||abc|"), 3);
  EXPECT_EQ(LineCount("~Y~es|No way"), 2);
  EXPECT_EQ(LineCount("Yes ~N~ow|No"), 2);
  EXPECT_EQ(LineCount("plain"), 1);
  EXPECT_EQ(LineCount("a|b|"), 3);
}

TEST_F(Strings, MergePicture) {
  struct Case {
    std::string value, picture;
    char fill;
    bool fromRight;
    std::string expected;
  };
  // Literals of the picture stay and the value fills its places. 1234 leaves two of six places to
  // the fill, at the end or, from the right, at the start. Of 1234567, five places keep 12345 or
  // 34567. An empty picture returns the value unchanged.
  for (const Case& c : {
           Case{"1234", "(###) ###", ' ', false, "(123) 4  "},
           Case{"1234", "(###) ###", ' ', true, "(  1) 234"},
           Case{"1234567", "###-##", '_', false, "123-45"},
           Case{"1234567", "###-##", '_', true, "345-67"},
           Case{"ab", "!@*#", '.', false, "ab.."},
           Case{"abc", "", '.', false, "abc"},
           Case{"", "##/##", '0', true, "00/00"},
       }) {
    EXPECT_EQ(MergePicture(c.value, c.picture, c.fill, c.fromRight), c.expected)
        << c.value << " into " << c.picture << (c.fromRight ? " from the right" : "");
  }
}

TEST_F(Strings, IntegerConversions) {
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(-2147483647 - 1), "-2147483648");
  EXPECT_EQ(IntToStr(5000), "5000");

  struct Case {
    std::string s;
    int value;
    bool error;
  };
  // The range is that of 16 bits, so 32768 fails. A lone sign counts as 0 without error, and
  // blanks are accepted before the number but not after it.
  for (const Case& c : {Case{"", 0, false}, Case{"+", 0, false}, Case{"-", 0, false},
                        Case{"123", 123, false}, Case{"-32768", -32768, false},
                        Case{"+32767", 32767, false}, Case{"  42", 42, false},
                        Case{"12a", 0, true}, Case{"32768", 0, true}, Case{"1 ", 0, true},
                        Case{"--1", 0, true}, Case{"1.5", 0, true}}) {
    InitStrings();
    EXPECT_EQ(StrToInt(c.s), c.value) << "'" << c.s << "'";
    EXPECT_EQ(StringError(), c.error ? 1004 : 0) << "'" << c.s << "'";
  }

  // The range is that of 32 bits, and a lone minus is an error here, unlike in StrToInt.
  for (const Case& c : {Case{"", 0, false}, Case{"2147483647", 2147483647, false},
                        Case{"-2147483648", -2147483647 - 1, false}, Case{"2147483648", 0, true},
                        Case{"-", 0, true}, Case{"x", 0, true}}) {
    InitStrings();
    EXPECT_EQ(StrToLong(c.s), c.value) << "'" << c.s << "'";
    EXPECT_EQ(StringError(), c.error ? 1002 : 0) << "'" << c.s << "'";
  }
}

// The success with 7 leaves 1004 standing, and the next failure replaces it with 1003, so the code
// tells the latest failure, not the first.
TEST_F(Strings, TheErrorCodeIsNotClearedBySuccess) {
  StrToInt("bad");
  EXPECT_EQ(StrToInt("7"), 7);
  EXPECT_EQ(StringError(), 1004);
  StrToReal("bad");
  EXPECT_EQ(StringError(), 1003);
}

TEST_F(Strings, RealConversions) {
  struct Case {
    std::string s;
    double value;
    bool error;
  };
  for (const Case& c : {Case{"", 0, false}, Case{".5", 0.5, false}, Case{"-.5", -0.5, false},
                        Case{"3.", 3, false}, Case{"2.25", 2.25, false}, Case{"1e3", 1000, false},
                        Case{"-1.5E-2", -0.015, false}, Case{"abc", 0, true}, Case{"1..", 0, true},
                        Case{"+.5", 0, true}, Case{"1.2.3", 0, true}}) {
    InitStrings();
    EXPECT_DOUBLE_EQ(StrToReal(c.s), c.value) << "'" << c.s << "'";
    EXPECT_EQ(StringError(), c.error ? 1003 : 0) << "'" << c.s << "'";
  }

  struct Out {
    double r;
    int decimals;
    std::string text;
  };
  // 255 decimals asks for as many as the number needs. A half rounds away from zero, so 2.5 with 0
  // decimals gives 3.
  for (const Out& o : {Out{2.5, 255, "2.5"}, Out{2.0, 255, "2"}, Out{0.1, 255, "0.1"},
                       Out{-12.75, 255, "-12.75"}, Out{100, 255, "100"}, Out{2.5, 2, "2.50"},
                       Out{2.5, 0, "3"}, Out{-3.14159, 3, "-3.142"}, Out{0, 1, "0.0"}}) {
    EXPECT_EQ(RealToStr(o.r, static_cast<std::uint8_t>(o.decimals)), o.text) << o.r << " " << o.decimals;
  }
  // 1e300 has 301 digits before the point, so the result has to be limited to fit 255 characters.
  EXPECT_LE(RealToStr(1e300, 100).size(), 255u);
}

TEST_F(Strings, ErrorTexts) {
  EXPECT_EQ(StringErrorText(1001), "Number to string conversion error");
  EXPECT_EQ(StringErrorText(1002), "String to long conversion error");
  EXPECT_EQ(StringErrorText(1003), "String to real conversion error");
  EXPECT_EQ(StringErrorText(1004), "String to integer conversion error");
  // A code without a text of its own gets this general one.
  EXPECT_EQ(StringErrorText(7), "Internal String error");
}

}  // namespace

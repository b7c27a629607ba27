// Counted-string routines shared by the whole toolkit: filling and cutting,
// case conversion by the module's own alphabets, searching and counting,
// message-text measures, input pictures, and number conversions with the
// module's error code. Every routine works on a copy of its arguments; texts
// are code page 437 bytes.
#pragma once

#include <cstdint>
#include <string>

namespace toolkit {

// Longest text a counted string can hold.
constexpr std::size_t kMaxString = 255;

extern std::string LowerAlphabet;  // capacity 40
extern std::string UpperAlphabet;  // capacity 40; position k matches LowerAlphabet's
extern char LineBreakChar;         // separates the lines of a message text
extern std::string EllipsisText;   // capacity 5; marks a cut in Shorten
extern char HotKeyMarker;          // brackets a hot letter in labels

// Settings to their defaults, error code 0.
void InitStrings();

// ---- Filling and cutting ----------------------------------------------------
std::string Replicate(std::uint8_t count, char ch);
std::string PadRight(const std::string& s, std::uint8_t len, char fill);
std::string PadLeft(const std::string& s, std::uint8_t len, char fill);
std::string SubPad(const std::string& s, std::uint8_t start, std::uint8_t len, char fill);
// Exactly width characters: mode 'L' keeps the start, any other the end.
std::string Shorten(char mode, const std::string& s, std::uint8_t width);
std::string RightPart(const std::string& s, std::uint8_t n);

// ---- Case and character classes -------------------------------------------
char UpChar(char ch);
char LoChar(char ch);
std::string StrUpper(const std::string& s);
std::string StrLower(const std::string& s);
std::string StrProper(const std::string& s);
// 0 lower, 1 upper, 2 proper, other unchanged.
std::string ChangeCase(const std::string& s, std::uint8_t kind);
bool IsLower(std::uint16_t code);
bool IsLetter(std::uint16_t code);
bool IsDigit(char ch);
// The placeholder characters of an input picture: ! # * @.
bool IsPictureChar(char ch);

// ---- Removing, searching, counting ------------------------------------------
// Mode 'L' leading, 'R' trailing, 'B' both, 'A' all (either case).
std::string RemoveChars(const std::string& s, char mode, char ch);
// 1-based; 0 when absent.
std::uint8_t LastPos(char ch, const std::string& s);
std::uint8_t CountChar(char ch, const std::string& s);
std::uint8_t LineCount(const std::string& s);
std::uint8_t LongestLine(const std::string& s);

// ---- Input pictures ---------------------------------------------------------
std::string MergePicture(const std::string& value, const std::string& picture, char fill,
                         bool fromRight);

// ---- Numbers ------------------------------------------------------------------
std::string IntToStr(std::int32_t value);
// The run time's conversion behind StrToInt and StrToLong: leading blanks
// skipped, then an optional sign and digits to the end, from lo to hi;
// false (and out unchanged) for anything else.
bool ParseSigned(const std::string& s, long long lo, long long hi, long long& out);
std::int16_t StrToInt(const std::string& s);
std::int32_t StrToLong(const std::string& s);
double StrToReal(const std::string& s);
// The real StrToReal reads, without touching the error code: false (and
// value unchanged) for text that is no real, "inf" and "nan" among them.
bool ParseReal(const std::string& s, double& value);
// decimals 255: full precision without trailing zeros.
std::string RealToStr(double value, std::uint8_t decimals);

std::uint16_t StringError();
std::string StringErrorText(std::uint16_t code);

}  // namespace toolkit

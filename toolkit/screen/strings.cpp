/*
 * Fills, cuts, measures and converts texts, steered by global settings that InitStrings fills in.
 * Case work looks a character up in one alphabet and takes the same position of the other, so no
 * letter changes case while the alphabets are still empty. Functions with a mode letter read it
 * through UpChar and so depend on the same settings. Text becomes a number through ParseSigned or
 * ParseReal, which only report success; the StrTo functions wrap them and record a failure in one
 * module-wide code that StringError reads.
 */
#include "toolkit/screen/strings.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace toolkit {

std::string LowerAlphabet;
std::string UpperAlphabet;
char LineBreakChar = '|';
std::string EllipsisText;
char HotKeyMarker = '~';

namespace {

// Code of the latest failed conversion. A successful conversion does not clear it, only
// InitStrings does, so a nonzero value may stem from an earlier call.
std::uint16_t gStringError = 0;

std::string Cut(std::string s) {
  if (s.size() > kMaxString) s.resize(kMaxString);
  return s;
}

// Stops at 255 instead of wrapping: a count of 300 gives 255, where a plain cast would give 44.
std::uint8_t ByteCount(std::size_t n) { return static_cast<std::uint8_t>(std::min(n, kMaxString)); }

// Position of ch in an alphabet, or npos; the alphabets are settings, so
// the case rules follow them rather than the C library's locale.
std::size_t AlphabetPos(const std::string& alphabet, char ch) { return alphabet.find(ch); }

}  // namespace

void InitStrings() {
  LowerAlphabet = "abcdefghijklmnopqrstuvwxyz";
  UpperAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  LineBreakChar = '|';
  EllipsisText = "..";
  HotKeyMarker = '~';
  gStringError = 0;
}

// ---- Filling and cutting ----------------------------------------------------

std::string Replicate(std::uint8_t count, char ch) { return std::string(count, ch); }

// Also cuts: "abc" to 5 with '.' gives "abc..", to 2 it gives "ab".
std::string PadRight(const std::string& s, std::uint8_t len, char fill) {
  if (s.size() >= len) return s.substr(0, len);
  return s + std::string(len - s.size(), fill);
}

// A text that is too long loses its end, as in PadRight: "1234" to 3 gives "123", not "234".
std::string PadLeft(const std::string& s, std::uint8_t len, char fill) {
  if (s.size() >= len) return s.substr(0, len);
  return std::string(len - s.size(), fill) + s;
}

std::string SubPad(const std::string& s, std::uint8_t start, std::uint8_t len, char fill) {
  // Starts 0 and 1 both mean the whole text. A start past the end gives an empty rest, which is
  // then all fill; substr would throw there.
  std::string rest = start > 1 ? (start - 1u < s.size() ? s.substr(start - 1u) : std::string())
                               : s;
  return PadRight(rest, len, fill);
}

std::string Shorten(char mode, const std::string& s, std::uint8_t width) {
  if (width == 0) return {};
  if (s.size() < width) return PadRight(s, width, ' ');
  // Room left beside the ellipsis. For "abcdefgh" in 5 cells with "..", keep is 3, giving "abc.."
  // for 'L' and "..fgh" otherwise. Keep cannot exceed the text's length here, because shorter
  // texts have already returned.
  std::size_t keep = width > EllipsisText.size() ? width - EllipsisText.size() : 0;
  std::string out = UpChar(mode) == 'L' ? s.substr(0, keep) + EllipsisText
                                        : EllipsisText + s.substr(s.size() - keep);
  // An ellipsis wider than the room is cut, so the result is always width long.
  return out.substr(0, width);
}

std::string RightPart(const std::string& s, std::uint8_t n) {
  if (s.size() <= n) return s;
  return s.substr(s.size() - n);
}

// ---- Case and character classes -------------------------------------------

char UpChar(char ch) {
  std::size_t p = AlphabetPos(LowerAlphabet, ch);
  // The alphabets can be set separately, so a letter without a partner at its position stays as it
  // is.
  return p != std::string::npos && p < UpperAlphabet.size() ? UpperAlphabet[p] : ch;
}

char LoChar(char ch) {
  std::size_t p = AlphabetPos(UpperAlphabet, ch);
  return p != std::string::npos && p < LowerAlphabet.size() ? LowerAlphabet[p] : ch;
}

std::string StrUpper(const std::string& s) {
  std::string out = s;
  for (char& c : out) c = UpChar(c);
  return out;
}

std::string StrLower(const std::string& s) {
  std::string out = s;
  for (char& c : out) c = LoChar(c);
  return out;
}

std::string StrProper(const std::string& s) {
  std::string out = StrLower(s);
  bool wordStart = true;
  for (char& c : out) {
    // The flag survives digits and punctuation until a lower-case letter takes the capital, so
    // "(hello" becomes "(Hello". Only a blank starts a new word: "o'neil" becomes "O'neil".
    if (wordStart && IsLower(static_cast<unsigned char>(c))) {
      c = UpChar(c);
      wordStart = false;
    } else if (c == ' ') {
      wordStart = true;
    }
  }
  return out;
}

std::string ChangeCase(const std::string& s, std::uint8_t kind) {
  switch (kind) {
    case 0: return StrLower(s);
    case 1: return StrUpper(s);
    case 2: return StrProper(s);
    default: return s;
  }
}

bool IsLower(std::uint16_t code) {
  // The range test comes before the cast, which would otherwise fold a code such as 0x161 onto
  // 'a'.
  return code < 256 && AlphabetPos(LowerAlphabet, static_cast<char>(code)) != std::string::npos;
}

bool IsLetter(std::uint16_t code) {
  if (code >= 256) return false;
  char ch = static_cast<char>(code);
  return AlphabetPos(LowerAlphabet, ch) != std::string::npos ||
         AlphabetPos(UpperAlphabet, ch) != std::string::npos;
}

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

bool IsPictureChar(char ch) { return ch == '!' || ch == '#' || ch == '*' || ch == '@'; }

// ---- Removing, searching, counting ------------------------------------------

std::string RemoveChars(const std::string& s, char mode, char ch) {
  switch (UpChar(mode)) {
    case 'L': {
      std::size_t first = s.find_first_not_of(ch);
      return first == std::string::npos ? std::string() : s.substr(first);
    }
    case 'R': {
      std::size_t last = s.find_last_not_of(ch);
      return last == std::string::npos ? std::string() : s.substr(0, last + 1);
    }
    case 'B': return RemoveChars(RemoveChars(s, 'L', ch), 'R', ch);
    case 'A': {
      std::string out;
      for (char c : s)
        if (c != ch) out += c;
      return out;
    }
    default: return s;
  }
}

std::uint8_t LastPos(char ch, const std::string& s) {
  std::size_t p = s.rfind(ch);
  return p == std::string::npos ? 0 : ByteCount(p + 1);
}

std::uint8_t CountChar(char ch, const std::string& s) {
  return ByteCount(static_cast<std::size_t>(std::count(s.begin(), s.end(), ch)));
}

std::uint8_t LineCount(const std::string& s) {
  // Breaks separate lines rather than end them, so an empty text counts as one line.
  return static_cast<std::uint8_t>(CountChar(LineBreakChar, s) + 1);
}

std::uint8_t LongestLine(const std::string& s) {
  std::size_t longest = 0, start = 0;
  while (true) {
    std::size_t end = s.find(LineBreakChar, start);
    std::string line = s.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Markers take no cell when WriteHot draws the line, so they are not measured: "~F~iles|Open"
    // gives 5.
    longest = std::max(longest, RemoveChars(line, 'A', HotKeyMarker).size());
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return ByteCount(longest);
}

// ---- Input pictures ---------------------------------------------------------

std::string MergePicture(const std::string& value, const std::string& picture, char fill,
                         bool fromRight) {
  if (picture.empty()) return value;
  std::string out = picture;
  if (!fromRight) {
    // Left to right, picture "(###) ##" with value "1234" and fill '_' gives "(123) 4_". Value
    // characters beyond the last placeholder are dropped.
    std::size_t k = 0;
    for (char& c : out) {
      if (!IsPictureChar(c)) continue;
      c = k < value.size() ? value[k] : fill;
      ++k;
    }
  } else {
    // Filling from the right lines the value up with the picture's end: the same example gives
    // "(_12) 34". Here surplus characters are lost from the value's start.
    std::size_t left = value.size();
    for (auto it = out.rbegin(); it != out.rend(); ++it) {
      if (!IsPictureChar(*it)) continue;
      *it = left > 0 ? value[--left] : fill;
    }
  }
  return Cut(out);
}

// ---- Numbers ------------------------------------------------------------------

namespace {

// Digits with an optional fraction and exponent, the point with a digit on
// both sides; leading blanks skipped.
bool ParseRealDigits(const std::string& s, double& out) {
  std::size_t i = s.find_first_not_of(' ');
  if (i == std::string::npos) return false;
  std::size_t begin = i;
  // Advances the shared index over a run of digits and tells whether there was at least one.
  auto digits = [&]() {
    std::size_t from = i;
    while (i < s.size() && IsDigit(s[i])) ++i;
    return i > from;
  };
  if (s[i] == '+' || s[i] == '-') ++i;
  if (!digits()) return false;
  if (i < s.size() && s[i] == '.') {
    ++i;
    if (!digits()) return false;
  }
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (!digits()) return false;
  }
  // The whole text must fit the grammar, so a trailing blank fails, and strtod below sees neither
  // hexadecimal nor "inf" or "nan".
  if (i != s.size()) return false;
  std::string text = s.substr(begin);
  // strtod sets errno on a range error but does not reset it, so an old ERANGE would spoil the
  // test. Only overflow, such as 1e999, is refused; a result too small for a double is accepted as
  // strtod returns it.
  errno = 0;
  double v = std::strtod(text.c_str(), nullptr);
  if (errno == ERANGE && std::isinf(v)) return false;
  out = v;
  return true;
}

}  // namespace

bool ParseSigned(const std::string& s, long long lo, long long hi, long long& out) {
  std::size_t i = s.find_first_not_of(' ');
  if (i == std::string::npos) return false;
  bool negative = false;
  if (s[i] == '+' || s[i] == '-') negative = s[i++] == '-';
  if (i == s.size()) return false;
  long long v = 0;
  for (; i < s.size(); ++i) {
    if (!IsDigit(s[i])) return false;
    v = v * 10 + (s[i] - '0');
    // The magnitude may reach hi + 1 because the negative range goes one further: with hi 32767,
    // "-32768" passes here and "32768" is refused by the range test after the loop.
    if (v > hi + 1) return false;  // stays small enough not to overflow
  }
  v = negative ? -v : v;
  if (v < lo || v > hi) return false;
  out = v;
  return true;
}

std::string IntToStr(std::int32_t value) { return std::to_string(value); }

std::int16_t StrToInt(const std::string& s) {
  // Empty text and a lone sign read as 0 without an error code. StrToLong makes this exception for
  // empty text only, so a lone sign there records 1002.
  if (s.empty() || s == "-" || s == "+") return 0;
  long long v = 0;
  if (!ParseSigned(s, -32768, 32767, v)) {
    gStringError = 1004;
    return 0;
  }
  return static_cast<std::int16_t>(v);
}

std::int32_t StrToLong(const std::string& s) {
  if (s.empty()) return 0;
  long long v = 0;
  if (!ParseSigned(s, -2147483648LL, 2147483647LL, v)) {
    gStringError = 1002;
    return 0;
  }
  return static_cast<std::int32_t>(v);
}

bool ParseReal(const std::string& s, double& value) {
  if (s.empty()) return false;
  std::string text = s;
  // The digit parser wants digits on both sides of the point, so they are completed first: ".5"
  // becomes "0.5", "-.5" becomes "-0.5" and "5." becomes "5".
  if (text[0] == '.') text.insert(0, "0");
  if (text.size() >= 2 && text[0] == '-' && text[1] == '.') text.insert(1, "0");
  if (text.size() > 1 && text.back() == '.') text.pop_back();
  return ParseRealDigits(text, value);
}

double StrToReal(const std::string& s) {
  if (s.empty()) return 0;
  double v = 0;
  if (!ParseReal(s, v)) {
    gStringError = 1003;
    return 0;
  }
  return v;
}

std::string RealToStr(double value, std::uint8_t decimals) {
  bool full = decimals == 255;
  int places = decimals;
  if (full) {
    // Full precision: the fifteen significant digits a double holds, the
    // rest of the digits being noise.
    double magnitude = std::fabs(value);
    // Digits before the point: 1234.5 has 4, which leaves 11 places. Values below 1 count as one
    // digit and get 14.
    int whole = !std::isfinite(magnitude) ? 1
                : magnitude >= 1 ? static_cast<int>(std::floor(std::log10(magnitude))) + 1 : 1;
    places = std::max(0, 15 - whole);
  }
  // Halves round away from zero, as the run time's conversion does (printf
  // alone would round 2.5 to 2).
  double scale = std::pow(10.0, places);
  // From 2 to the power 53 on, a double has no fraction left to round, so scaling could only add
  // error.
  if (std::isfinite(value) && places <= 18 && std::fabs(value * scale) < 9007199254740992.0)
    value = std::round(value * scale) / scale;
  // The first call only measures. The second may write size() + 1 bytes, as its closing null lands
  // on the string's own terminator.
  int n = std::snprintf(nullptr, 0, "%20.*f", places, value);
  std::string out(static_cast<std::size_t>(std::max(n, 0)), '\0');
  std::snprintf(out.data(), out.size() + 1, "%20.*f", places, value);
  out = RemoveChars(out, 'L', ' ');
  // Zeros are stripped only behind a point; without this test 1e15, printed with no places, would
  // shrink to "1".
  if (full && out.find('.') != std::string::npos) {
    out = RemoveChars(out, 'R', '0');
    if (!out.empty() && out.back() == '.') out.pop_back();
  }
  // A small negative value rounds to minus zero: -0.4 with no decimals prints as "-0".
  if (out == "-0") out = "0";
  return Cut(out);
}

std::uint16_t StringError() { return gStringError; }

std::string StringErrorText(std::uint16_t code) {
  switch (code) {
    case 1001: return "Number to string conversion error";
    case 1002: return "String to long conversion error";
    case 1003: return "String to real conversion error";
    case 1004: return "String to integer conversion error";
    default: return "Internal String error";
  }
}

}  // namespace toolkit

#include "platform/terminal/glyphs.h"

#include <array>
#include <string>

#include "platform/utf8.h"

namespace platform::terminal {
namespace {

// Row by row, 16 glyphs a row; rows 2-7 are ASCII and built below.
constexpr std::string_view kControlRows = " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
constexpr std::string_view kHighRows =
    "ÇüéâäàåçêëèïîìÄÅ"
    "ÉæÆôöòûùÿÖÜ¢£¥₧ƒ"
    "áíóúñÑªº¿⌐¬½¼¡«»"
    "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    "└┴┬├─┼╞╟╚╔╩╦╠═╬╧"
    "╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    "αßΓπΣσµτΦΘΩδ∞φε∩"
    "≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";

// ASCII stand-ins for 0x00-0x1F and 0x7F-0xFF, one character each. The
// half blocks that end a button (the spin arrows' \xDE \xDD) stand as [ and ]:
// as # they ran into the arrows beside them.
constexpr std::string_view kAsciiControl = " oo****.#o#oodd*><|!PS_|^v><L-^v";
constexpr std::string_view kAsciiHigh =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--24!<>"
    "###|++++++|+++++"
    "++++-++++++++-++"
    "+++++++++++##][#"
    "aBGpSsutPTOd8pen"
    "=+><||/=o..vn2# ";

struct Tables {
  std::array<std::string, 256> utf8;
  std::array<std::uint32_t, 256> unicode{};
};

void Fill(Tables& t, std::string_view text, int first) {
  std::size_t i = 0;
  for (int byte = first; i < text.size(); ++byte) {
    const std::size_t start = i;
    // The tables above are well-formed: every step takes one character.
    const std::uint32_t cp = DecodeUtf8(text, i).value_or(0);
    t.utf8[byte] = std::string(text.substr(start, i - start));
    t.unicode[byte] = cp;
  }
}

// The tables live until the program ends, so views into their strings stay valid.
const Tables& T() {
  static const Tables tables = [] {
    Tables t;
    Fill(t, kControlRows, 0x00);
    for (int b = 0x20; b < 0x7F; ++b) {
      t.utf8[b] = std::string(1, static_cast<char>(b));
      t.unicode[b] = static_cast<std::uint32_t>(b);
    }
    Fill(t, "⌂", 0x7F);
    Fill(t, kHighRows, 0x80);
    return t;
  }();
  return tables;
}

}  // namespace

std::string_view Cp437Glyph(std::uint8_t byte) { return T().utf8[byte]; }

std::string_view AsciiGlyph(std::uint8_t byte) {
  if (byte < 0x20) return kAsciiControl.substr(byte, 1);
  if (byte == 0x7F) return "^";
  if (byte < 0x7F) return Cp437Glyph(byte);
  // One char per glyph, so the offset is the index: 0x82 gives 'e'.
  return kAsciiHigh.substr(byte - 0x80u, 1);
}

std::uint32_t UnicodeOfCp437(std::uint8_t byte) { return T().unicode[byte]; }

std::optional<std::uint8_t> Cp437FromUnicode(std::uint32_t cp) {
  if (IsControlCharacter(cp)) return std::nullopt;
  if (cp < 0x7F) return static_cast<std::uint8_t>(cp);
  // Look-alikes that keyboards type for glyphs of the code page.
  switch (cp) {
    case 0x03B2: return 0xE1;  // beta for sharp s
    case 0x00B5: return 0xE6;  // micro sign for mu
    case 0x2126: return 0xEA;  // ohm sign for omega
    case 0x2205: return 0xED;  // empty set for phi
    case 0x2208: return 0xEE;  // element of for epsilon
    default: break;
  }
  const Tables& t = T();
  for (int b = 0x80; b < 0x100; ++b)
    if (t.unicode[b] == cp) return static_cast<std::uint8_t>(b);
  for (int b = 1; b < 0x20; ++b)
    if (t.unicode[b] == cp) return static_cast<std::uint8_t>(b);
  if (cp == t.unicode[0x7F]) return 0x7F;
  return std::nullopt;
}

}  // namespace platform::terminal

// Code page 437, the character set of the PC screen, in the terminal's terms:
// the glyph each byte draws as (UTF-8, or an ASCII stand-in when the terminal
// cannot show UTF-8), and the byte a typed Unicode character stands for.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform::terminal {

// The text a terminal is sent for one screen byte. Never a control character:
// 0x00 and 0x20 are a space, every other byte its glyph.
std::string_view Cp437Glyph(std::uint8_t byte);
// The same in plain ASCII: frames as + - |, shades and blocks as #, accented
// letters as their base letter, anything else as a look-alike or '?'.
std::string_view AsciiGlyph(std::uint8_t byte);

// The code page 437 byte that shows this Unicode character; nullopt for
// characters the code page does not hold and for control characters.
std::optional<std::uint8_t> Cp437FromUnicode(std::uint32_t codePoint);

// The Unicode character of a byte's glyph (0x00 gives a space).
std::uint32_t UnicodeOfCp437(std::uint8_t byte);

}  // namespace platform::terminal

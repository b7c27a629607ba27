/*
 * Turns a key or character with its modifiers into the character and scan code pair a PC keyboard
 * gives. Characters are looked up in the US layout rows by ScanOfChar, while named keys take fixed
 * codes from Grey and PairForKey. Where more than one modifier is held, Alt is tested before Ctrl
 * and Ctrl before Shift, and the first that applies decides the pair. No state is kept; the held
 * modifiers themselves are reported separately through ShiftBits.
 */
#include "platform/keys.h"

#include <array>
#include <cctype>

namespace platform {
namespace {

struct CharKey {
  std::uint8_t scan;
  bool shifted;
};

// Scan codes of the printable ASCII characters on a US layout.
std::optional<CharKey> ScanOfChar(std::uint8_t ch) {
  static constexpr const char* kRows[] = {
      "1234567890-=", "qwertyuiop[]", "asdfghjkl;'`", "\\zxcvbnm,./"};
  static constexpr const char* kShiftRows[] = {
      "!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~", "|ZXCVBNM<>?"};
  // Scan codes run on along a row, so one start code per row is enough: d is third in its row,
  // 0x1E + 2 = 0x20. The plain and shifted rows must keep the same length and order.
  static constexpr std::uint8_t kFirstScan[] = {0x02, 0x10, 0x1E, 0x2B};
  if (ch == ' ') return CharKey{0x39, false};
  for (int row = 0; row < 4; ++row) {
    for (int i = 0; kRows[row][i] != 0; ++i) {
      auto scan = static_cast<std::uint8_t>(kFirstScan[row] + i);
      if (ch == static_cast<std::uint8_t>(kRows[row][i])) return CharKey{scan, false};
      if (ch == static_cast<std::uint8_t>(kShiftRows[row][i])) return CharKey{scan, true};
    }
  }
  return std::nullopt;
}

KeyPair Pair(std::uint8_t ch, std::uint8_t scan) { return KeyPair{ch, scan}; }

// Scan codes alone, with Ctrl and with Alt; PairForKey pairs the first with character 0xE0 and the
// other two with 0.
struct GreyKey {
  std::uint8_t scan, ctrl, alt;
};

std::optional<GreyKey> Grey(Key key) {
  switch (key) {
    case Key::Home: return GreyKey{0x47, 0x77, 0x97};
    case Key::Up: return GreyKey{0x48, 0x8D, 0x98};
    case Key::PgUp: return GreyKey{0x49, 0x84, 0x99};
    case Key::Left: return GreyKey{0x4B, 0x73, 0x9B};
    case Key::Right: return GreyKey{0x4D, 0x74, 0x9D};
    case Key::End: return GreyKey{0x4F, 0x75, 0x9F};
    case Key::Down: return GreyKey{0x50, 0x91, 0xA0};
    case Key::PgDn: return GreyKey{0x51, 0x76, 0xA1};
    case Key::Ins: return GreyKey{0x52, 0x92, 0xA2};
    case Key::Del: return GreyKey{0x53, 0x93, 0xA3};
    default: return std::nullopt;
  }
}

}  // namespace

std::uint16_t ShiftBits(Mods mods) {
  std::uint16_t bits = 0;
  if (mods.shift) bits |= kLeftShift;
  if (mods.ctrl) bits |= kCtrl;
  if (mods.alt) bits |= kAlt;
  return bits;
}

bool CharNeedsShift(std::uint8_t ch) {
  auto key = ScanOfChar(ch);
  return key && key->shifted;
}

std::optional<KeyPair> PairForKey(Key key, Mods mods) {
  if (auto grey = Grey(key)) {
    if (mods.alt) return Pair(0, grey->alt);
    if (mods.ctrl) return Pair(0, grey->ctrl);
    return Pair(0xE0, grey->scan);  // Shift: the same pair, the Shift bit tells
  }
  if (key >= Key::F1 && key <= Key::F10) {
    // Counts on F1 to F10 standing in a row in the enum: Shift+F3 has n = 2 and gives 0x54 + 2 =
    // 0x56.
    auto n = static_cast<std::uint8_t>(static_cast<int>(key) - static_cast<int>(Key::F1));
    if (mods.alt) return Pair(0, static_cast<std::uint8_t>(0x68 + n));
    if (mods.ctrl) return Pair(0, static_cast<std::uint8_t>(0x5E + n));
    if (mods.shift) return Pair(0, static_cast<std::uint8_t>(0x54 + n));
    return Pair(0, static_cast<std::uint8_t>(0x3B + n));
  }
  if (key == Key::F11 || key == Key::F12) {
    auto n = static_cast<std::uint8_t>(key == Key::F12 ? 1 : 0);
    if (mods.alt) return Pair(0, static_cast<std::uint8_t>(0x8B + n));
    if (mods.ctrl) return Pair(0, static_cast<std::uint8_t>(0x89 + n));
    if (mods.shift) return Pair(0, static_cast<std::uint8_t>(0x87 + n));
    return Pair(0, static_cast<std::uint8_t>(0x85 + n));
  }
  switch (key) {
    case Key::Esc:
      return mods.alt ? Pair(0, 0x01) : Pair(27, 0x01);
    case Key::Enter:
      if (mods.alt) return Pair(0, 0x1C);
      return mods.ctrl ? Pair(10, 0x1C) : Pair(13, 0x1C);
    case Key::Tab:
      if (mods.alt) return Pair(0, 0xA5);
      if (mods.ctrl) return Pair(0, 0x94);
      return mods.shift ? Pair(0, 0x0F) : Pair(9, 0x0F);
    case Key::Backspace:
      if (mods.alt) return Pair(0, 0x0E);
      return mods.ctrl ? Pair(127, 0x0E) : Pair(8, 0x0E);
    case Key::Keypad5:
      if (mods.ctrl) return Pair(0, 0x8F);
      return Pair(0, 0x4C);
    default:
      return std::nullopt;
  }
}

std::optional<KeyPair> PairForChar(std::uint8_t ch, Mods mods) {
  auto key = ScanOfChar(ch);
  if (mods.alt) {
    if (!key) return std::nullopt;
    std::uint8_t lower = static_cast<std::uint8_t>(std::tolower(ch));
    // Letters keep their own scan code under Alt, o giving 0x18; the digits and - and = below have
    // codes of their own, so that Alt+3 is 0x7A.
    if (lower >= 'a' && lower <= 'z') return Pair(0, key->scan);
    if (ch >= '1' && ch <= '9') return Pair(0, static_cast<std::uint8_t>(0x78 + (ch - '1')));
    if (ch == '0') return Pair(0, 0x81);
    if (ch == '-') return Pair(0, 0x82);
    if (ch == '=') return Pair(0, 0x83);
    return Pair(0, key->scan);
  }
  if (mods.ctrl) {
    std::uint8_t upper = static_cast<std::uint8_t>(std::toupper(ch));
    // The letter's distance from @ is its control character: c becomes C, 0x43 - 0x40 = 3, with
    // scan code 0x2E.
    if (upper >= 'A' && upper <= 'Z' && key) return Pair(static_cast<std::uint8_t>(upper - '@'), key->scan);
    switch (ch) {
      case '2': case '@': return Pair(0, 0x03);
      case '6': case '^': return Pair(30, 0x07);
      case '-': case '_': return Pair(31, 0x0C);
      case '[': case '{': return Pair(27, 0x1A);
      case ']': case '}': return Pair(29, 0x1B);
      case '\\': case '|': return Pair(28, 0x2B);
      // Ctrl with other characters falls through and is treated as if Ctrl were not held.
      default: break;
    }
  }
  // Control characters typed directly map back to their keys.
  if (ch == 27) return Pair(27, 0x01);
  // Enter, line feed, Tab and Backspace must be caught before the range 1 to 26 below, which would
  // give 13 the scan code of M instead of Enter's.
  if (ch == 13) return Pair(13, 0x1C);
  if (ch == 10) return Pair(10, 0x1C);
  if (ch == 9) return Pair(9, 0x0F);
  if (ch == 8) return Pair(8, 0x0E);
  if (ch == 127) return Pair(127, 0x0E);
  if (ch >= 1 && ch <= 26) {
    auto letter = ScanOfChar(static_cast<std::uint8_t>('a' + ch - 1));
    return Pair(ch, letter ? letter->scan : 0);
  }
  if (ch == 0) return Pair(0, 0x03);
  // Ctrl+\ ] 6 - give 28-31 with the scan code of their key.
  if (ch == 28) return Pair(28, 0x2B);
  if (ch == 29) return Pair(29, 0x1B);
  if (ch == 30) return Pair(30, 0x07);
  if (ch == 31) return Pair(31, 0x0C);
  if (key) return Pair(ch, key->scan);
  return Pair(ch, 0);
}

}  // namespace platform

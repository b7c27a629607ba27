#include "platform/console_events.h"

#include "platform/keys.h"
#include "platform/terminal/glyphs.h"

namespace platform::console_events {
namespace {

// Virtual-key codes.
constexpr std::uint16_t kVkBack = 0x08, kVkTab = 0x09, kVkClear = 0x0C, kVkReturn = 0x0D;
constexpr std::uint16_t kVkShift = 0x10, kVkControl = 0x11, kVkMenu = 0x12, kVkPause = 0x13;
constexpr std::uint16_t kVkCapital = 0x14, kVkEscape = 0x1B;
constexpr std::uint16_t kVkPrior = 0x21, kVkNext = 0x22, kVkEnd = 0x23, kVkHome = 0x24;
constexpr std::uint16_t kVkLeft = 0x25, kVkUp = 0x26, kVkRight = 0x27, kVkDown = 0x28;
constexpr std::uint16_t kVkInsert = 0x2D, kVkDelete = 0x2E;
constexpr std::uint16_t kVkLeftWin = 0x5B, kVkApps = 0x5D;
constexpr std::uint16_t kVkF1 = 0x70, kVkF12 = 0x7B;
constexpr std::uint16_t kVkNumLock = 0x90, kVkScroll = 0x91;
constexpr std::uint16_t kVkLeftShift = 0xA0, kVkRightMenu = 0xA5;
constexpr std::uint16_t kVkOemMinus = 0xBD, kVkOem4 = 0xDB, kVkOem5 = 0xDC, kVkOem6 = 0xDD;

constexpr std::uint32_t kMouseWheeled = 0x0004, kMouseHWheeled = 0x0008;

std::optional<Key> NamedKey(std::uint16_t vk) {
  switch (vk) {
    case kVkEscape: return Key::Esc;
    case kVkReturn: return Key::Enter;
    case kVkTab: return Key::Tab;
    case kVkBack: return Key::Backspace;
    case kVkUp: return Key::Up;
    case kVkDown: return Key::Down;
    case kVkLeft: return Key::Left;
    case kVkRight: return Key::Right;
    case kVkHome: return Key::Home;
    case kVkEnd: return Key::End;
    case kVkPrior: return Key::PgUp;
    case kVkNext: return Key::PgDn;
    case kVkInsert: return Key::Ins;
    case kVkDelete: return Key::Del;
    case kVkClear: return Key::Keypad5;
    default: break;
  }
  if (vk >= kVkF1 && vk <= kVkF12) return static_cast<Key>(static_cast<int>(Key::F1) + (vk - kVkF1));
  return std::nullopt;
}

bool ModifierOnly(std::uint16_t vk) {
  return vk == kVkShift || vk == kVkControl || vk == kVkMenu || vk == kVkPause || vk == kVkCapital ||
         vk == kVkNumLock || vk == kVkScroll || (vk >= kVkLeftWin && vk <= kVkApps) ||
         (vk >= kVkLeftShift && vk <= kVkRightMenu);
}

// The unshifted character of the key, for the keys whose Ctrl and Alt
// pairs the BIOS defines: with those held the console's character is a
// control character or nothing.
std::optional<std::uint8_t> BaseCharOfKey(std::uint16_t vk) {
  if (vk >= 'A' && vk <= 'Z') return static_cast<std::uint8_t>(vk - 'A' + 'a');
  if (vk >= '0' && vk <= '9') return static_cast<std::uint8_t>(vk);
  switch (vk) {
    case kVkOemMinus: return '-';
    case kVkOem4: return '[';
    case kVkOem5: return '\\';
    case kVkOem6: return ']';
    default: return std::nullopt;
  }
}

std::optional<std::uint8_t> Cp437Char(std::uint16_t unicode) {
  if (unicode == 0) return std::nullopt;
  if (unicode < 0x20 || unicode == 0x7F) return static_cast<std::uint8_t>(unicode);
  return terminal::Cp437FromUnicode(unicode);
}

std::optional<TranslatedKey> WithShift(std::optional<KeyPair> pair, Mods mods) {
  if (!pair) return std::nullopt;
  return TranslatedKey{*pair, ShiftBits(mods)};
}

}  // namespace

std::optional<TranslatedKey> TranslateKey(const KeyEvent& e) {
  // A character entered as Alt plus keypad digits comes with the release of
  // Alt; no key of the PC keyboard types it, so it has no scan code.
  if (!e.down) {
    if (e.virtualKey == kVkMenu && e.unicodeChar != 0)
      if (auto ch = Cp437Char(e.unicodeChar)) return TranslatedKey{KeyPair{*ch, 0}, 0};
    return std::nullopt;
  }
  Mods mods;
  mods.shift = (e.controlState & kShiftPressed) != 0;
  mods.ctrl = (e.controlState & (kLeftCtrlPressed | kRightCtrlPressed)) != 0;
  mods.alt = (e.controlState & (kLeftAltPressed | kRightAltPressed)) != 0;
  if (auto key = NamedKey(e.virtualKey)) return WithShift(PairForKey(*key, mods), mods);
  if (ModifierOnly(e.virtualKey)) return std::nullopt;

  // AltGr is reported as right Alt with left Ctrl; what it types is a plain
  // character (@ on a German keyboard), not a Ctrl+Alt command.
  bool altGr = (e.controlState & kRightAltPressed) != 0 && (e.controlState & kLeftCtrlPressed) != 0;
  if (altGr && e.unicodeChar >= 0x20) {
    auto ch = Cp437Char(e.unicodeChar);
    if (!ch) return std::nullopt;
    Mods typed{mods.shift, false, false};
    return WithShift(PairForChar(*ch), typed);
  }
  if (mods.alt || mods.ctrl) {
    std::optional<std::uint8_t> base = BaseCharOfKey(e.virtualKey);
    if (!base && !mods.alt) base = Cp437Char(e.unicodeChar);
    if (!base && mods.alt && e.unicodeChar >= 0x20) base = Cp437Char(e.unicodeChar);
    if (!base) return std::nullopt;
    return WithShift(PairForChar(*base, Mods{false, mods.ctrl && !mods.alt, mods.alt}), mods);
  }
  auto ch = Cp437Char(e.unicodeChar);
  if (!ch) return std::nullopt;
  return WithShift(PairForChar(*ch), mods);
}

std::optional<MouseReport> TranslateMouse(const MouseEvent& e, int windowTop) {
  if ((e.eventFlags & (kMouseWheeled | kMouseHWheeled)) != 0) return std::nullopt;
  MouseReport report;
  // The console numbers the buttons as the mouse driver does: left, right,
  // then the middle one.
  report.buttons = static_cast<std::uint16_t>(e.buttonState & 7);
  report.column = e.x + 1;
  report.row = e.y - windowTop + 1;
  Mods mods;
  mods.shift = (e.controlState & kShiftPressed) != 0;
  mods.ctrl = (e.controlState & (kLeftCtrlPressed | kRightCtrlPressed)) != 0;
  mods.alt = (e.controlState & (kLeftAltPressed | kRightAltPressed)) != 0;
  report.shift = ShiftBits(mods);
  return report;
}

}  // namespace platform::console_events

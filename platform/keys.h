// The key pairs an enhanced PC keyboard produces (character and scan code),
// with the shift state in force. The terminal decoder and the headless script
// both turn a key with its modifiers into a pair through this one table.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/pc.h"

namespace platform {

enum class Key {
  Esc, Enter, Tab, Backspace,
  Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del, Keypad5,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};

struct Mods {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// The shift-state bits for held modifiers (Shift is reported as left Shift).
std::uint16_t ShiftBits(Mods mods);

// The pair for a named key; nullopt where the PC keyboard gives nothing.
std::optional<KeyPair> PairForKey(Key key, Mods mods);

// The pair for a typed character (code page 437) with Alt and Ctrl as held:
// a letter or digit key gives its scan code; Alt+letter gives 0 and the
// letter's scan code; Ctrl+letter its control character. Characters that no
// key of a US layout types come with scan code 0, as Alt+keypad entry does.
std::optional<KeyPair> PairForChar(std::uint8_t ch, Mods mods = {});

// Whether typing this character needs Shift on a US layout.
bool CharNeedsShift(std::uint8_t ch);

}  // namespace platform

// The Windows console's input records in the PC's terms: a key event
// becomes the BIOS key pair an enhanced keyboard gives for it, with the
// shift state; a mouse event becomes a mouse report. Pure tables, without
// the Windows headers, so they are tested on every build.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/pc.h"

namespace platform::console_events {

// dwControlKeyState bits, as the console reports them.
constexpr std::uint32_t kRightAltPressed = 0x0001;
constexpr std::uint32_t kLeftAltPressed = 0x0002;
constexpr std::uint32_t kRightCtrlPressed = 0x0004;
constexpr std::uint32_t kLeftCtrlPressed = 0x0008;
constexpr std::uint32_t kShiftPressed = 0x0010;
constexpr std::uint32_t kEnhancedKey = 0x0100;

// The fields of a KEY_EVENT_RECORD that matter here.
struct KeyEvent {
  bool down = true;
  std::uint16_t virtualKey = 0;
  std::uint16_t unicodeChar = 0;
  std::uint32_t controlState = 0;
};

struct TranslatedKey {
  KeyPair pair;
  std::uint16_t shift = 0;
};

// The pair for one key event; nullopt for releases, modifier keys alone and
// characters code page 437 does not hold.
std::optional<TranslatedKey> TranslateKey(const KeyEvent& event);

// The fields of a MOUSE_EVENT_RECORD that matter here; position in buffer
// cells, 0-based.
struct MouseEvent {
  std::uint32_t buttonState = 0;
  int x = 0, y = 0;
  std::uint32_t controlState = 0;
  std::uint32_t eventFlags = 0;
};

struct MouseReport {
  std::uint16_t buttons = 0;  // bit 0 left, 1 right, 2 middle
  int column = 1, row = 1;    // 1-based on the screen
  std::uint16_t shift = 0;
};

// The report for a mouse event, the window's top row being windowTop; the
// wheel gives nothing.
std::optional<MouseReport> TranslateMouse(const MouseEvent& event, int windowTop);

}  // namespace platform::console_events

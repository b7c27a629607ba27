// The keyboard and the mouse as one stream of 16-bit key codes: every modal
// loop of the toolkit waits on GetKey and then reads LastKey, LastKeyX and
// LastKeyY. Characters are 1-255, extended keys 256 + scan code (with the
// Alt, Shift and Ctrl adjustments of the cursor block), mouse buttons 500 up.
#pragma once

#include <array>
#include <cstdint>

#include "toolkit/screen/key_codes.h"

namespace toolkit {

// The 8-byte record handed to the help hook; the form loop fills it.
struct HelpInfo {
  std::array<std::uint8_t, 8> bytes{};
};

using IdleProc = void (*)();
// May change the event it is given.
using KeyProc = void (*)(std::uint16_t& code, std::uint8_t& x, std::uint8_t& y);
using HelpProc = void (*)(std::uint16_t context, HelpInfo info);

// The last event: its code and the mouse cell (1-based) when it came.
extern std::uint16_t LastKey;
extern std::uint8_t LastKeyX;
extern std::uint8_t LastKeyY;

// The BIOS offers the enhanced services; without them the Shift codes of the
// cursor block (261, 263, 427-437) are never produced.
extern bool EnhancedKeyboard;

extern std::uint16_t DoubleClickTime;  // ms
extern std::uint16_t RepeatDelay;      // first mouse auto-repeat delay, ms
extern std::uint16_t RepeatRate;       // later auto-repeat delays, ms
extern std::uint16_t HelpKey;

// Called once in every polling pass while waiting.
extern IdleProc IdleHook;
// Called after every event that GetKey delivers.
extern KeyProc KeyHook;
// Called by CallHelp; null means no help.
extern HelpProc HelpHook;

// Start-up: mouse detection, enhanced-keyboard test, settings to defaults.
void InitKeyboard();
bool DetectEnhancedKeyboard();

// A key waits in the BIOS buffer.
bool KeyPressed();
// One blocking BIOS read. True for an extended key (Ch = scan code), false
// for a character (Ch = the character).
bool ReadBiosKey(std::uint8_t& ch);
// 0 and then the scan code for an extended key, else the character.
std::uint8_t ReadKeyByte();

bool AltDown();
bool CtrlDown();
bool ShiftDown();

std::uint32_t TickCount();
// The character of a key code, 0 for extended keys and mouse events.
std::uint8_t KeyChar(std::uint16_t code);

// Waits for the next event and stores it in LastKey, LastKeyX, LastKeyY.
void GetKey();
// As GetKey, but gives up after the given milliseconds (0: never) with
// LastKey = 0.
void GetKeyTimed(std::uint32_t milliseconds);

void CallHelp(std::uint16_t context, const HelpInfo& info);

}  // namespace toolkit

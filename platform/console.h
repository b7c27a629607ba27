// The text console the editor writes its own screen through: a cursor, a
// current attribute, text written at the cursor with wrap and scroll, keys
// one character at a time, waits and the text mode. It draws into video
// page 0 of the machine.
#pragma once

#include <cstdint>
#include <string>

namespace platform::console {

// Attribute LightGray on Black, no pending scan code.
void InitConsole();

// 1-based; a position outside the screen is ignored.
void MoveCursor(int column, int row);
int CursorColumn();
int CursorRow();

void ClearScreen();
void ClearToLineEnd();

// Foreground = low 4 bits; blink set for 16 and above, cleared otherwise.
void SetForeground(std::uint8_t colour);
// Background = low 3 bits.
void SetBackground(std::uint8_t colour);
std::uint8_t TextAttribute();
void SetTextAttribute(std::uint8_t attr);

// Characters at the cursor in the current attribute; wraps from column 80 and
// scrolls at the bottom. CR returns to column 1 and LF moves down a row; every
// other byte is drawn as its glyph.
void WriteText(const std::string& text);
// Every byte drawn as its glyph, CR and LF included.
void WriteGlyphs(const std::string& text);
// CR LF.
void WriteLineEnd();

// One character, not echoed; an extended key gives 0 and, on the next read,
// its scan code.
std::uint8_t ReadConsoleKey();
bool ConsoleKeyWaiting();

void Wait(std::uint16_t ms);
void ToneOn(std::uint16_t hz);
void ToneOff();

// The text mode in force at start-up, and setting one (clears the screen).
std::uint8_t StartupMode();
void SetTextMode(std::uint8_t mode);

}  // namespace platform::console

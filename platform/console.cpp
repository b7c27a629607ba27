/*
 * Draws text straight into video memory and keeps the current attribute and a half-read extended
 * key in gState; the cursor itself belongs to the machine. WriteText and WriteGlyphs hand
 * characters to PutGlyph, which wraps through LineFeed, which in turn scrolls at the bottom row.
 * Callers count columns and rows from 1, the machine from 0.
 */
#include "platform/console.h"

#include <algorithm>

#include "platform/pc.h"

namespace platform::console {
namespace {

struct ConsoleState {
  std::uint8_t attr = 0x07;
  std::uint8_t pendingScan = 0;
  bool hasPending = false;
};

ConsoleState gState;

Cell* At(int column0, int row0) { return VideoMemory() + row0 * kScreenCols + column0; }

// A cell holds the attribute in its high byte and the character in its low one: attribute 0x07
// gives 0x0720. Cleared cells thus take the current background.
Cell Blank() { return static_cast<Cell>((gState.attr << 8) | ' '); }

void ScrollUp() {
  Cell* screen = VideoMemory();
  // The ranges overlap; a forward copy works because the destination starts before the source.
  std::copy(screen + kScreenCols, screen + kScreenCells, screen);
  std::fill(screen + kScreenCells - kScreenCols, screen + kScreenCells, Blank());
}

void LineFeed() {
  int row = CursorRow0();
  if (row + 1 >= kScreenRows) {
    ScrollUp();
  } else {
    ++row;
  }
  SetCursorPosition(CursorColumn0(), static_cast<std::uint8_t>(row));
}

void PutGlyph(std::uint8_t ch) {
  int col = CursorColumn0();
  int row = CursorRow0();
  *At(col, row) = static_cast<Cell>((gState.attr << 8) | ch);
  // The wrap happens at once, not at the next character: a glyph in the last column of the bottom
  // row scrolls the screen.
  if (++col >= kScreenCols) {
    SetCursorPosition(0, static_cast<std::uint8_t>(row));
    LineFeed();
  } else {
    SetCursorPosition(static_cast<std::uint8_t>(col), static_cast<std::uint8_t>(row));
  }
}

}  // namespace

void InitConsole() { gState = ConsoleState{}; }

void MoveCursor(int column, int row) {
  if (column < 1 || column > kScreenCols || row < 1 || row > kScreenRows) return;
  SetCursorPosition(static_cast<std::uint8_t>(column - 1), static_cast<std::uint8_t>(row - 1));
}

int CursorColumn() { return CursorColumn0() + 1; }
int CursorRow() { return CursorRow0() + 1; }

void ClearScreen() {
  std::fill(VideoMemory(), VideoMemory() + kScreenCells, Blank());
  SetCursorPosition(0, 0);
}

void ClearToLineEnd() {
  Cell* row = At(0, CursorRow0());
  std::fill(row + CursorColumn0(), row + kScreenCols, Blank());
}

// The background bits are kept: attribute 0x17 with colour 20 becomes 0x10 | 0x04 | 0x80 = 0x94.
void SetForeground(std::uint8_t colour) {
  std::uint8_t blink = colour >= 16 ? 0x80 : 0x00;
  gState.attr = static_cast<std::uint8_t>((gState.attr & 0x70) | (colour & 0x0F) | blink);
}

void SetBackground(std::uint8_t colour) {
  gState.attr = static_cast<std::uint8_t>((gState.attr & 0x8F) | ((colour & 0x07) << 4));
}

std::uint8_t TextAttribute() { return gState.attr; }
void SetTextAttribute(std::uint8_t attr) { gState.attr = attr; }

void WriteText(const std::string& text) {
  for (char c : text) {
    auto ch = static_cast<std::uint8_t>(c);
    if (ch == '\r') {
      SetCursorPosition(0, CursorRow0());
    } else if (ch == '\n') {
      LineFeed();
    } else {
      PutGlyph(ch);
    }
  }
}

void WriteGlyphs(const std::string& text) {
  for (char c : text) PutGlyph(static_cast<std::uint8_t>(c));
}

void WriteLineEnd() { WriteText("\r\n"); }

std::uint8_t ReadConsoleKey() {
  if (gState.hasPending) {
    gState.hasPending = false;
    return gState.pendingScan;
  }
  KeyPair pair = ReadKey();
  // 0xE0 with scan code 0 is the character alpha typed, not a grey key.
  if (pair.ch == 0 || (pair.ch == 0xE0 && pair.scan != 0)) {
    gState.hasPending = true;
    gState.pendingScan = pair.scan;
    return 0;
  }
  return pair.ch;
}

// A parked scan code counts as waiting, or a caller that polls first would miss the second half of
// an extended key.
bool ConsoleKeyWaiting() { return gState.hasPending || KeyWaiting(); }

void Wait(std::uint16_t ms) { Delay(ms); }
// The platform:: prefix is needed: a bare ToneOn would name this function and recurse without end.
void ToneOn(std::uint16_t hz) { platform::ToneOn(hz); }
void ToneOff() { platform::ToneOff(); }

std::uint8_t StartupMode() { return StartupVideoMode(); }

void SetTextMode(std::uint8_t mode) {
  SetVideoMode(mode);
  // Colours set before a mode change do not survive it; a parked scan code does.
  gState.attr = 0x07;
}

}  // namespace platform::console

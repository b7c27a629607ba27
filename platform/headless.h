// The headless machine: a virtual 80 x 25 screen that tests read cell by cell,
// a scripted keyboard and mouse, and a virtual clock (a wait of 3,000 ms
// costs no time). Script steps are delivered in order: keys into the BIOS
// queue as soon as their time has come, a mouse report only once the keys
// before it have been read and the report before it has been seen by the
// program, so that presses and releases are never merged.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/keys.h"
#include "platform/pc.h"

namespace headless {

struct Options {
  bool monochrome = false;
  bool mouse = true;
};

// Resets the whole machine and makes the headless back end current.
void Start(Options options = {});

// ---- Script ----------------------------------------------------------------

void Key(platform::Key key, platform::Mods mods = {});
void Pair(std::uint8_t ch, std::uint8_t scan, std::uint16_t shift = 0);
// Each character typed as its key (Shift held where a US layout needs it).
void Type(const std::string& text);
// One character with modifiers: Alt+O is Char('o', {.alt = true}).
void Char(char ch, platform::Mods mods = {});
// Mouse reports: buttons held after the report, bit 0 left, 1 right, 2 middle.
void Mouse(std::uint16_t buttons, int column, int row, platform::Mods mods = {});
void MouseDown(int column, int row, platform::Mods mods = {});
void MouseUp(int column, int row, platform::Mods mods = {});
void Click(int column, int row, platform::Mods mods = {});
// The following steps come no sooner than ms after this point is reached.
void Pause(std::uint32_t ms);
// Steps not yet delivered to the program.
std::size_t PendingSteps();

// ---- Screen --------------------------------------------------------------

// 1-based column and row of page 0.
platform::Cell CellAt(int column, int row);
std::uint8_t CharAt(int column, int row);
std::uint8_t AttrAt(int column, int row);
// Characters of a row (80 bytes, code page 437), or of columns first..last.
std::string RowText(int row);
std::string RowText(int row, int first, int last);
// The whole page 0 as 25 lines of characters.
std::string ScreenText();
// 1-based cursor, and whether it is shown.
int CursorColumn();
int CursorRow();
bool CursorVisible();

// ---- Clock, sound --------------------------------------------------------

std::uint64_t NowMs();
// BEL characters the program has rung.
int Beeps();
// Times page 0 was presented (the program was about to wait).
int Presents();
// Called at every present, when page 0 is what a terminal would be showing
// (a modal dialog can be seen only then); Start() removes it.
void OnPresent(std::function<void()> observer);

}  // namespace headless

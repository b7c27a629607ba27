// The PC the program was written for, rebuilt on a host machine: text video
// memory with a hidden work page, the BIOS cursor and mode services, the BIOS
// keyboard queue with its shift state, the mouse driver, the timer tick, the
// speaker and the heap measures. One of two back ends (a real terminal or the
// headless test machine) stands behind these calls; nothing here knows which.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace platform {

constexpr int kScreenCols = 80;
constexpr int kScreenRows = 25;
constexpr int kScreenCells = kScreenCols * kScreenRows;

// Character in the low byte, attribute in the high byte.
using Cell = std::uint16_t;

// ---- Video ----------------------------------------------------------------

// Page 0: what the user sees, row by row.
Cell* VideoMemory();
// Display page 2: the same size, never shown.
Cell* WorkPage();

constexpr std::uint8_t kColourTextMode = 3;
constexpr std::uint8_t kMonoTextMode = 7;

// Current video mode (3 or 7).
std::uint8_t VideoMode();
// The mode in force when the machine started.
std::uint8_t StartupVideoMode();
// Sets a text mode: clears page 0 to blanks in LightGray on Black, homes the
// cursor and gives it the normal shape, as the BIOS does.
void SetVideoMode(std::uint8_t mode);

// Display combination code (BIOS 0x1A00, BL): 8 = VGA colour, 7 = VGA mono.
std::uint8_t DisplayCombination();
// Equipment word (interrupt 0x11); bits 4-5 = 3 for a monochrome adapter.
std::uint16_t EquipmentWord();
// Character height in scan lines (BIOS 0x1130).
std::uint8_t CharacterHeight();

// Cursor shape as start and end scan line; bit 5 of the start hides it.
void SetCursorShape(std::uint8_t start, std::uint8_t end);
std::uint8_t CursorStartLine();
std::uint8_t CursorEndLine();
// Cursor position, 0-based as the BIOS keeps it.
void SetCursorPosition(std::uint8_t column0, std::uint8_t row0);
std::uint8_t CursorColumn0();
std::uint8_t CursorRow0();

// ---- Keyboard ---------------------------------------------------------------

// Shift-state bits (BIOS data 0040:0017).
constexpr std::uint16_t kRightShift = 0x01;
constexpr std::uint16_t kLeftShift = 0x02;
constexpr std::uint16_t kCtrl = 0x04;
constexpr std::uint16_t kAlt = 0x08;
constexpr std::uint16_t kNumLock = 0x20;

struct KeyPair {
  std::uint8_t ch = 0;    // AL: the character, 0 or 0xE0 for an extended key
  std::uint8_t scan = 0;  // AH: the scan code
};

// True when a key waits in the queue (head differs from tail). Takes in any
// input that has arrived, without waiting.
bool KeyWaiting();
// Takes one pair off the queue, waiting for one when the queue is empty; the
// shift state then reports the modifiers of this key.
KeyPair ReadKey();
// The shift-state word of the event last taken (key read or mouse report).
std::uint16_t ShiftState();
// Writes the shift-state word (the enhanced-keyboard test toggles NumLock).
void SetShiftState(std::uint16_t state);
// Interrupt 0x16 service 0x12: the extended shift state (low byte).
std::uint8_t ExtendedShiftState();

// BIOS tick count, about 18.2 ticks a second since the machine started.
std::uint32_t TickCount();

// ---- Mouse driver -------------------------------------------------------------

// Service 0x21: the number of buttons, 0 when there is no mouse. Hides the
// pointer.
std::uint16_t MouseReset();
void MouseShowPointer();
void MouseHidePointer();
bool MousePointerShown();

struct MouseStatus {
  std::uint16_t buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle
  std::uint16_t x = 0;        // 8 units per cell, 0-based
  std::uint16_t y = 0;
};
// Service 3.
MouseStatus MouseGetStatus();

struct MouseReleaseInfo {
  std::uint16_t count = 0;  // releases since the last call for this button
  std::uint16_t x = 0;      // place of the last release, 8 units per cell
  std::uint16_t y = 0;
};
// Service 6 for button 0 (left), 1 (right) or 2 (middle).
MouseReleaseInfo MouseReleases(std::uint16_t button);
// Services 7 and 8: limits in driver units.
void MouseSetHorizontalLimits(std::uint16_t min, std::uint16_t max);
void MouseSetVerticalLimits(std::uint16_t min, std::uint16_t max);

// ---- Time, sound ----------------------------------------------------------------

// Milliseconds on the machine's clock (monotonic; virtual on the headless
// machine).
std::uint64_t ClockMs();
// Returns after about ms milliseconds; input arriving meanwhile is decoded and
// stays queued.
void Delay(std::uint32_t ms);
// One polling pass found nothing to do: show the screen and block briefly
// (at most one tick) for input, so that a waiting loop costs no CPU.
void IdleWait();
// Nothing but input can change what the caller waits for: show the screen
// and block until input (or a signal, or a resize) arrives, waking seldom,
// so that an editor left alone costs next to nothing.
void WaitForInput();
// Speaker tone on (frequency in Hz) and off.
void ToneOn(std::uint16_t hz);
void ToneOff();

// ---- Memory ----------------------------------------------------------------------

// Largest free block and total free memory in bytes, capped at 2^31 - 1.
std::uint32_t LargestFreeBlock();
std::uint32_t TotalFreeMemory();
// Tests set fixed figures; nullopt measures the real machine again.
void OverrideHeapMeasures(std::optional<std::uint32_t> largest,
                          std::optional<std::uint32_t> total);

// ---- Process ---------------------------------------------------------------------

// Ending the program unwinds to the entry point, which restores the session
// and ends the process (or hands the code to a test) with this exit code.
struct ProgramEnded {
  int code = 0;
};

// The headless machine throws this when the program waits for input after the
// test script is used up: a test that forgot an input fails, it never hangs.
struct InputExhausted : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] void EndProgram(int code);

// Ends the program with the run-time error report: "Runtime error N at PLACE."
// and a line in plain words naming the host path; exit code N. The report is
// written to standard error once the screen has been given back.
[[noreturn]] void RunTimeError(int code, const std::string& place,
                               const std::string& detail);
// Ends the program with exit code `code` and `report` (one line, no line
// end) written to standard error once the screen has been given back.
[[noreturn]] void EndProgramReporting(int code, const std::string& report);
// The report of the last run-time error (empty when none); tests read it.
const std::string& LastRunTimeErrorReport();

// Program arguments as DOS gives them: 0 is the full path of the running
// executable, the others as typed; empty when absent.
void SetProgramArguments(int argc, const char* const* argv);
std::string ProgramArgument(int index);
// How many arguments follow argument 0.
int ProgramArgumentCount();
// Tests run the program as if it were installed elsewhere.
void OverrideProgramPath(std::optional<std::string> path);
// The directory of the system-wide settings as a name the DOS services
// take, ending in a separator: /etc/rovadod/ unless a test says otherwise.
std::string SystemConfigDir();
void OverrideSystemConfigDir(std::optional<std::string> dir);

// Text the program leaves in the shell after it ends (the missing-database
// notice): the back end writes page 0 out again after restoring the terminal.
void KeepScreenAfterExit(bool keep);

}  // namespace platform

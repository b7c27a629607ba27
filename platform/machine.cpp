// The state of the emulated PC: one place, reset by InstallBackend.
#include <algorithm>
#include <array>
#include <deque>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/host.h"

namespace platform {
namespace {

// The modifiers travel with their key, so that ReadKey publishes the shift state that belongs to
// the key it hands out, not that of one typed later.
struct QueuedKey {
  KeyPair pair;
  std::uint16_t shift;
};

// Releases of one button not collected yet. The place is that of the last release, in driver
// units, and outlives the count: MouseReleases zeroes only the count.
struct ButtonReleases {
  std::uint16_t count = 0;
  std::uint16_t x = 0, y = 0;
};

// The member defaults are the power-on state: InstallBackend assigns a fresh Machine, so a field
// added here is reset with the rest.
struct Machine {
  std::unique_ptr<Backend> backend;
  std::array<Cell, kScreenCells> page0{};
  std::array<Cell, kScreenCells> page2{};
  std::uint8_t mode = kColourTextMode;
  std::uint8_t startupMode = kColourTextMode;
  // SetVideoMode restores this same shape, so the two places must agree.
  std::uint8_t cursorStart = 13, cursorEnd = 14;
  std::uint8_t cursorCol = 0, cursorRow = 0;
  std::deque<QueuedKey> keys;
  std::uint16_t shift = 0;
  bool mouseReset = false;
  bool pointerShown = false;
  std::uint16_t buttons = 0;
  std::uint16_t mouseX = 0, mouseY = 0;
  // Driver units are 8 to a cell and name its left or top edge: the last column is 79 * 8 = 632,
  // the last row 24 * 8 = 192.
  std::uint16_t minX = 0, maxX = (kScreenCols - 1) * 8;
  std::uint16_t minY = 0, maxY = (kScreenRows - 1) * 8;
  std::array<ButtonReleases, 3> releases{};
  std::uint64_t mouseReads = 0;
  std::uint64_t lastBeepMs = 0;
  // Tells "no beep yet" from a beep at time 0, which lastBeepMs alone cannot.
  bool beeped = false;
  bool keepScreen = false;
  bool finished = false;
  std::string report;
};

Machine& M() {
  static Machine machine;
  return machine;
}

// These stand outside Machine, so assigning a fresh one leaves them alone. InstallBackend clears
// the two heap figures by hand; the arguments and the path overrides live on from one machine to
// the next.
std::optional<std::uint32_t> gLargestOverride, gTotalOverride;
std::vector<std::string> gArgs;
std::optional<std::string> gProgramPathOverride;
std::optional<std::string> gSystemConfigOverride;

// Attribute 0x07 in the high byte, a space (0x20) in the low one.
constexpr Cell kBlank = 0x0720;
constexpr std::uint32_t kReadKeySliceMs = 55;  // one tick
// A wait for input alone returns as soon as input comes; the slice only
// bounds how long one pass of it blocks.
constexpr std::uint32_t kInputOnlySliceMs = 1000;

}  // namespace

// Takes ownership of the back end; the one before it is destroyed by the assignment, without a
// call to Finish. The reset must come before the new pointer is stored, or it would wipe it. The
// pages are filled afterwards because a fresh Machine holds zero cells, not blanks.
void InstallBackend(std::unique_ptr<Backend> backend, std::uint8_t startupMode) {
  Machine& m = M();
  m = Machine{};
  m.backend = std::move(backend);
  m.mode = m.startupMode = startupMode;
  m.page0.fill(kBlank);
  m.page2.fill(kBlank);
  gLargestOverride.reset();
  gTotalOverride.reset();
}

// Needs an installed back end; HasBackend tells whether there is one.
Backend& CurrentBackend() { return *M().backend; }
bool HasBackend() { return M().backend != nullptr; }

void FinishMachine() {
  Machine& m = M();
  if (m.finished || !m.backend) return;
  // Set before the back end is called, so a second call does nothing even if Finish throws.
  m.finished = true;
  ToneOff();
  m.backend->Finish(m.keepScreen, m.report);
}

// ---- Video ------------------------------------------------------------------

Cell* VideoMemory() { return M().page0.data(); }
Cell* WorkPage() { return M().page2.data(); }
std::uint8_t VideoMode() { return M().mode; }
std::uint8_t StartupVideoMode() { return M().startupMode; }

// Touches page 0 and the cursor only: the work page, queued keys, mouse state and startup mode
// stay as they were.
void SetVideoMode(std::uint8_t mode) {
  Machine& m = M();
  m.mode = mode;
  m.page0.fill(kBlank);
  m.cursorCol = m.cursorRow = 0;
  m.cursorStart = 13;
  m.cursorEnd = 14;
}

std::uint8_t DisplayCombination() { return M().mode == kMonoTextMode ? 7 : 8; }
// Bits 4-5 follow the current mode, not the startup one: 0x0030 gives 3, 0x0020 gives 2.
std::uint16_t EquipmentWord() { return M().mode == kMonoTextMode ? 0x0030 : 0x0020; }
std::uint8_t CharacterHeight() { return 16; }

void SetCursorShape(std::uint8_t start, std::uint8_t end) {
  M().cursorStart = start;
  M().cursorEnd = end;
}
std::uint8_t CursorStartLine() { return M().cursorStart; }
std::uint8_t CursorEndLine() { return M().cursorEnd; }

void SetCursorPosition(std::uint8_t column0, std::uint8_t row0) {
  M().cursorCol = column0;
  M().cursorRow = row0;
}
std::uint8_t CursorColumn0() { return M().cursorCol; }
std::uint8_t CursorRow0() { return M().cursorRow; }

bool CursorHidden() {
  const Machine& m = M();
  // Any one of these hides it: bit 5 of the start line, a start below the end (14 to 13), or a
  // place off the page, such as column 80.
  return (m.cursorStart & 0x20) != 0 || m.cursorStart > m.cursorEnd ||
         m.cursorCol >= kScreenCols || m.cursorRow >= kScreenRows;
}
bool MonochromeMode() { return M().mode == kMonoTextMode; }
bool ScreenKeptAfterExit() { return M().keepScreen; }

// ---- Keyboard ------------------------------------------------------------------

void QueueKey(KeyPair pair, std::uint16_t shift) { M().keys.push_back({pair, shift}); }
std::size_t QueuedKeys() { return M().keys.size(); }

bool KeyWaiting() {
  Machine& m = M();
  // The back end is polled only when the queue is empty; its Poll adds keys through QueueKey.
  // While keys remain, a call here does no input or signal handling.
  if (m.keys.empty()) m.backend->Poll();
  return !m.keys.empty();
}

KeyPair ReadKey() {
  Machine& m = M();
  // Nothing but a key is waited for here.
  while (!KeyWaiting()) WaitForInput();
  QueuedKey key = m.keys.front();
  m.keys.pop_front();
  // NumLock is a toggle and survives; the other bits are replaced by the key's own. With 0x22 in
  // force, a key carrying 0x04 leaves 0x24.
  m.shift = static_cast<std::uint16_t>((m.shift & kNumLock) | key.shift);
  return key.pair;
}

std::uint16_t ShiftState() { return M().shift; }
void SetShiftState(std::uint16_t state) { M().shift = state; }
std::uint8_t ExtendedShiftState() { return static_cast<std::uint8_t>(M().shift & 0xFF); }

std::uint32_t TickCount() {
  // 18.2 ticks a second in whole numbers, multiplied in 64 bits before dividing: 1000 ms gives 18,
  // 10000 ms gives 182.
  return static_cast<std::uint32_t>(M().backend->NowMs() * 182 / 10000);
}

// ---- Mouse -------------------------------------------------------------------

std::uint16_t MouseReset() {
  Machine& m = M();
  // Without a mouse the state is left untouched. With one, limits and pending releases are reset,
  // but the buttons and position last reported are kept.
  if (!m.backend->HasMouse()) return 0;
  m.mouseReset = true;
  m.pointerShown = false;
  m.minX = 0;
  m.maxX = (kScreenCols - 1) * 8;
  m.minY = 0;
  m.maxY = (kScreenRows - 1) * 8;
  m.releases = {};
  return 3;
}

void MouseShowPointer() { M().pointerShown = M().backend->HasMouse(); }
void MouseHidePointer() { M().pointerShown = false; }
bool MousePointerShown() { return M().pointerShown; }

MouseStatus MouseGetStatus() {
  Machine& m = M();
  if (!m.backend->HasMouse()) return {};
  m.backend->Poll();
  // Counted after the poll, so during it MouseReads still gives the number of earlier reads.
  ++m.mouseReads;
  return MouseStatus{m.buttons, m.mouseX, m.mouseY};
}

MouseReleaseInfo MouseReleases(std::uint16_t button) {
  Machine& m = M();
  // There are three release slots, so a higher button number must stop here, before it is used as
  // an index.
  if (!m.backend->HasMouse() || button > 2) return {};
  // Release counts alone do not show the buttons held, so they do not count
  // as the program having seen the last report.
  m.backend->Poll();
  ButtonReleases& r = m.releases[button];
  MouseReleaseInfo info{r.count, r.x, r.y};
  r.count = 0;
  return info;
}

void MouseSetHorizontalLimits(std::uint16_t min, std::uint16_t max) {
  Machine& m = M();
  // Limits may come in either order, while std::clamp needs the lower first. A call with 400 and
  // 80 gives 80 to 400, and a pointer at 632 moves to 400 at once, without waiting for a report.
  m.minX = std::min(min, max);
  m.maxX = std::max(min, max);
  m.mouseX = std::clamp(m.mouseX, m.minX, m.maxX);
}

void MouseSetVerticalLimits(std::uint16_t min, std::uint16_t max) {
  Machine& m = M();
  m.minY = std::min(min, max);
  m.maxY = std::max(min, max);
  m.mouseY = std::clamp(m.mouseY, m.minY, m.maxY);
}

// Takes a 1-based cell, pulls it onto the page and inside the limits, then compares the buttons
// with the previous report to find releases. The old button state must therefore be overwritten
// only after the loop.
void ApplyMouseReport(std::uint16_t buttons, int column, int row, std::uint16_t shift) {
  Machine& m = M();
  column = std::clamp(column, 1, kScreenCols);
  row = std::clamp(row, 1, kScreenRows);
  // A limit in driver units takes the cell that holds it.
  auto x = static_cast<std::uint16_t>((column - 1) * 8);
  auto y = static_cast<std::uint16_t>((row - 1) * 8);
  // Clearing the low three bits rounds a limit down to its cell: 100 becomes 96, column 12. The
  // result thus stays a multiple of 8.
  x = std::clamp<std::uint16_t>(x, m.minX & ~7u, m.maxX & ~7u);
  y = std::clamp<std::uint16_t>(y, m.minY & ~7u, m.maxY & ~7u);
  for (int b = 0; b < 3; ++b) {
    bool wasDown = (m.buttons >> b) & 1;
    bool isDown = (buttons >> b) & 1;
    // Only a change from down to up counts. Going from buttons 1 to 2 records a release of button
    // 0; the press of button 1 shows in the status alone.
    if (wasDown && !isDown) {
      ++m.releases[b].count;
      m.releases[b].x = x;
      m.releases[b].y = y;
    }
  }
  m.buttons = buttons & 7;
  m.mouseX = x;
  m.mouseY = y;
  m.shift = static_cast<std::uint16_t>((m.shift & kNumLock) | shift);
}

std::uint64_t MouseReads() { return M().mouseReads; }

// ---- Time, sound -----------------------------------------------------------------

std::uint64_t ClockMs() { return M().backend->NowMs(); }

void Delay(std::uint32_t ms) {
  Backend& b = *M().backend;
  b.Present();
  // The end is fixed once and the remainder worked out anew each pass, so a wait that returns
  // early does not shorten the delay. With 0 ms the screen is shown and no wait is made.
  std::uint64_t end = b.NowMs() + ms;
  for (std::uint64_t now = b.NowMs(); now < end; now = b.NowMs())
    b.Wait(static_cast<std::uint32_t>(end - now), false);
}

// A polling pass found nothing: block up to a tick. Input, mouse reports
// included, ends the wait at once, so nothing is shown late, and an idle
// dialog wakes 18 times a second rather than 100.
void IdleWait() {
  Backend& b = *M().backend;
  b.Present();
  b.Wait(kReadKeySliceMs, true);
}

void WaitForInput() {
  Backend& b = *M().backend;
  b.Present();
  b.Wait(kInputOnlySliceMs, true);
}

void ToneOn(std::uint16_t) {
  Machine& m = M();
  std::uint64_t now = m.backend->NowMs();
  // Calls less than 300 ms after the last beep are dropped without moving lastBeepMs, so a call
  // every 100 ms still beeps at 0, 300 and 600. The frequency is ignored.
  if (m.beeped && now - m.lastBeepMs < 300) return;
  m.beeped = true;
  m.lastBeepMs = now;
  m.backend->Beep();
}

void ToneOff() {}

// ---- Memory ------------------------------------------------------------------------


std::uint32_t LargestFreeBlock() { return gLargestOverride ? *gLargestOverride : HostAvailableMemory(); }
std::uint32_t TotalFreeMemory() { return gTotalOverride ? *gTotalOverride : HostAvailableMemory(); }

void OverrideHeapMeasures(std::optional<std::uint32_t> largest, std::optional<std::uint32_t> total) {
  gLargestOverride = largest;
  gTotalOverride = total;
}

// ---- Process ------------------------------------------------------------------------

void EndProgram(int code) {
  // The back end hears of the end before the stack unwinds. There may be none yet when the program
  // ends early.
  if (M().backend) M().backend->Ending();
  throw ProgramEnded{code};
}

void RunTimeError(int code, const std::string& place, const std::string& detail) {
  Machine& m = M();
  // The report is only stored here; FinishMachine hands it to the back end, which can write it
  // once the screen is given back.
  m.report = "Runtime error " + std::to_string(code) + " at " + place + ".\n";
  if (!detail.empty()) m.report += detail + "\n";
  if (m.backend) m.backend->Ending();
  throw ProgramEnded{code};
}

void EndProgramReporting(int code, const std::string& report) {
  Machine& m = M();
  m.report = report + "\n";
  if (m.backend) m.backend->Ending();
  throw ProgramEnded{code};
}

const std::string& LastRunTimeErrorReport() { return M().report; }

void SetProgramArguments(int argc, const char* const* argv) {
  gArgs.assign(argv, argv + argc);
}

// Argument 0 is not counted, and an empty list gives 0 rather than -1.
int ProgramArgumentCount() { return gArgs.empty() ? 0 : static_cast<int>(gArgs.size()) - 1; }

std::string ProgramArgument(int index) {
  // Argument 0 comes from the override, then the host's own answer, then the name as typed.
  if (index == 0) {
    if (gProgramPathOverride) return *gProgramPathOverride;
    std::string path = HostExecutablePath();
    if (!path.empty()) return path;
    return gArgs.empty() ? std::string() : gArgs[0];
  }
  if (index < 0 || static_cast<std::size_t>(index) >= gArgs.size()) return {};
  return gArgs[static_cast<std::size_t>(index)];
}

void OverrideProgramPath(std::optional<std::string> path) { gProgramPathOverride = std::move(path); }

std::string SystemConfigDir() { return gSystemConfigOverride.value_or("/etc/rovadod/"); }

void OverrideSystemConfigDir(std::optional<std::string> dir) { gSystemConfigOverride = std::move(dir); }

// Read only in FinishMachine, so the last call before that decides.
void KeepScreenAfterExit(bool keep) { M().keepScreen = keep; }

}  // namespace platform

// What a back end (the real terminal or the headless test machine) does for
// the machine: show page 0, deliver input, keep time. The machine's state
// (video pages, cursor, key queue, mouse driver) lives in machine.cpp; back
// ends feed it through the calls below.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/pc.h"

namespace platform {

class Backend {
 public:
  virtual ~Backend() = default;
  // Show page 0 and the cursor as they are now.
  virtual void Present() = 0;
  // Take input that has already arrived, without waiting.
  virtual void Poll() = 0;
  // Block for up to ms milliseconds. When forInput, return as soon as input
  // has been delivered; otherwise keep decoding input until the time is up.
  virtual void Wait(std::uint32_t ms, bool forInput) = 0;
  virtual std::uint64_t NowMs() = 0;
  virtual void Beep() = 0;
  virtual bool HasMouse() = 0;
  // The program has decided to end and is about to unwind: a back end may
  // start giving the terminal back now, so that the unwinding overlaps
  // whatever that waits for. Nothing is shown after it.
  virtual void Ending() {}
  // The program is ending: give the terminal back, then write what must
  // stay visible (the kept screen, the run-time error report).
  virtual void Finish(bool keepScreen, const std::string& report) = 0;
};

// Installs a back end and resets the whole machine to its start-up state.
void InstallBackend(std::unique_ptr<Backend> backend, std::uint8_t startupMode);
Backend& CurrentBackend();
bool HasBackend();

// Ends the program: the session is given back through the back end. Called
// once by the entry point after ProgramEnded unwinds (or at a fatal signal).
void FinishMachine();

// ---- Fed by back ends ------------------------------------------------------

// A key arrives in the BIOS queue with the shift state in force for it.
void QueueKey(KeyPair pair, std::uint16_t shift);
std::size_t QueuedKeys();
// A mouse report: buttons held (bit 0 left, 1 right, 2 middle) and the cell
// under the pointer, 1-based; clamped to the screen and the limits.
void ApplyMouseReport(std::uint16_t buttons, int column, int row, std::uint16_t shift);
// Counts reads of the mouse status (position and buttons), so that a scripted
// report is known to have been seen before the next one is applied.
std::uint64_t MouseReads();
// What the presenter shows.
bool CursorHidden();
bool MonochromeMode();
bool ScreenKeptAfterExit();

}  // namespace platform

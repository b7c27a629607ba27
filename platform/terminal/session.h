// The terminal session: raw mode and the terminal modes the program needs,
// put back exactly at the end however the program ends, and the signals that
// end or suspend it. The start asks the terminal for its device attributes
// without waiting; whether the answer has come by the end tells whether the
// end may wait for one. A termination signal only raises a flag (and wakes the
// back end's wait through a pipe), so the program ends between two waits,
// never in the middle of a file transfer; a fatal signal restores the
// terminal at once and then takes its course.
#pragma once

#include <string>
#include <string_view>

#include "platform/terminal/decoder.h"

namespace platform::terminal {

struct SessionOptions {
  bool mouse = true;
  // Sent before the modes are reset when a fatal signal ends the program:
  // rendition, cursor shape and visibility put back.
  std::string fatalPrefix = "\x1b[0m\x1b[0 q\x1b[?25h";
};

// Saves the terminal's settings, enters raw mode and the program's modes,
// asks for the device attributes (the answer is read as input like any
// other) and installs the signal handlers. False with a reason when standard
// input is no terminal whose settings can be read.
bool EnterSession(const SessionOptions& options, std::string& error);
// What was typed before the session began, as the keys sent it; once.
std::string TakeTypeAhead();
bool SessionActive();

// Gives the terminal back as LeaveSession does, but leaves the waiting for
// its answer and the settings to LeaveSession, so that the program's own
// winding up overlaps the terminal's answer. Nothing may be shown after it.
void GiveTerminalBack(std::string_view prefix, const KeyDecoder* input);

// Gives the terminal back (unless GiveTerminalBack did): prefix (rendition
// and cursor) first, then the modes in reverse order, main screen; then the
// input still in flight read and dropped, the saved settings. input is the decoder that has read the
// terminal all along (its count of answers says whether the terminal
// answers), null when the terminal is gone. With the mouse on, a terminal
// that answers is asked once more and read up to its answer, so nothing it
// sent before (a mouse report, a last key, the answer itself) reaches the
// shell; with the mouse off, only one that still owes an answer is. One
// that has not answered the start's question in kAnswerLimitMs is not
// waited for. Does nothing the second time.
void LeaveSession(std::string_view prefix, KeyDecoder* input);

// How long a terminal may take to answer before it counts as one that never
// does.
inline constexpr int kAnswerLimitMs = 300;

// Leaves for a job-control stop and comes back: modes re-entered as at the
// start.
void SuspendSession(std::string_view prefix);

// After the program was stopped from outside and continued: raw mode and
// the modes taken again (the shell may have reset them).
void ResumeSession();

// The read end of the pipe that a signal writes to, for poll().
int SignalWakeFd();
// Empties the wake pipe.
void ClearSignalWake();
// The termination signal received, 0 when none.
int PendingTermination();
// A window-size change since the last call.
bool TakeResize();
// A job-control stop asked for since the last call.
bool TakeSuspend();
// A continue after a stop that the program did not arrange itself.
bool TakeContinue();

// Writes all of the bytes, retrying after interruptions; false when the
// terminal is gone.
bool WriteAll(int fd, std::string_view bytes);

}  // namespace platform::terminal

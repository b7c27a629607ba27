// The Windows console back end: shows page 0 through virtual-terminal
// sequences (the terminal's presenter) where the console accepts them and
// through WriteConsoleOutputW where it does not, on a screen buffer of its
// own that stands in for the alternate screen; reads keys, mouse and size
// changes with ReadConsoleInputW; keeps time on the tick count. Ctrl+Break,
// closing the window, log-off and shutdown end the program between two
// waits, with the console given back, as the signals do on POSIX. The
// console calls go through ConsoleHost (console_host.h), so that tests drive
// this logic with a fake console.
#pragma once

#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/win32/console_host.h"

namespace platform::win32 {

struct ConsoleSettings {
  bool mouse = true;
  // Automatic: virtual-terminal sequences where the console takes them,
  // except on wine's console, which acts on only part of them; there, and
  // where they are refused, the cells are written.
  enum class Output { Automatic, Sequences, Cells } output = Output::Automatic;
};

// ROVADOD_CONSOLE: "vt" or "cells" force that output, anything else is
// automatic.
ConsoleSettings::Output OutputFromEnvironment(const char* value);

// Exit codes when the console ends the program, as for the POSIX signals:
// Ctrl+Break as SIGINT, closing, log-off and shutdown as SIGHUP.
constexpr int kBreakExitCode = 128 + 2;
constexpr int kCloseExitCode = 128 + 1;

// Takes the console through host. Throws nothing; the console is given back
// by Finish (or when the back end is destroyed).
std::unique_ptr<Backend> MakeConsoleBackend(std::unique_ptr<ConsoleHost> host, const ConsoleSettings& settings);

// nullptr with a reason when standard input or output is not a console.
std::unique_ptr<Backend> StartConsole(const ConsoleSettings& settings, std::string& error);

}  // namespace platform::win32

// The terminal back end: shows page 0 on the terminal, decodes what the
// terminal sends into the BIOS key queue and the mouse driver, keeps time on
// the monotonic clock and waits in poll().
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/terminal/capabilities.h"
#include "platform/terminal/decoder.h"
#include "platform/terminal/presenter.h"

namespace platform::terminal {

struct TerminalSettings {
  bool mouse = true;
  bool utf8 = true;
  bool linuxConsole = false;
  std::uint32_t escDelayMs = 25;
  bool rxvt = false;
  TerminalCapabilities caps;
};

// Exit codes when the terminal ends the program: 128 + the signal number for
// SIGHUP, SIGTERM, SIGINT and SIGQUIT, and that of SIGHUP when standard
// input reaches its end (the connection is gone).
constexpr int kExitCodeBase = 128;
int EndOfInputExitCode();

std::unique_ptr<Backend> MakeTerminalBackend(const TerminalSettings& settings);

// The page as lines of text, trailing blanks and empty lines left out, for
// the shell after the program ends.
std::string ScreenAsText(const Cell* cells, bool utf8);

}  // namespace platform::terminal

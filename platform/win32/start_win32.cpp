// Starting the real machine on Windows: the console and its back end.
#include <cstdlib>
#include <string>

#include "platform/backend.h"
#include "platform/terminal.h"
#include "platform/win32/console_backend.h"

namespace platform {
namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

}  // namespace

// Windows sets no TERM: colour unless NO_COLOR asks otherwise or a TERM
// that is set says the terminal has none.
std::uint8_t TerminalStartupMode() {
  if (!Env("NO_COLOR").empty() || Env("TERM") == "dumb") return kMonoTextMode;
  return kColourTextMode;
}

// The console can always place the cursor.
bool TerminalWantsLines() { return false; }

bool StartTerminal(std::string& error) {
  win32::ConsoleSettings settings;
  settings.mouse = Env("ROVADOD_NOMOUSE").empty();
  settings.output = win32::OutputFromEnvironment(std::getenv("ROVADOD_CONSOLE"));
  auto backend = win32::StartConsole(settings, error);
  if (!backend) return false;
  InstallBackend(std::move(backend), TerminalStartupMode());
  return true;
}

}  // namespace platform

// Starting the real machine: what the environment says about the terminal,
// then the session and the back end.
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <sys/ioctl.h>
#include <unistd.h>
#if defined(__linux__)
#include <linux/tiocl.h>
#endif

#include "platform/backend.h"
#include "platform/terminal.h"
#include "platform/terminal/backend.h"
#include "platform/terminal/capabilities.h"
#include "platform/terminal/session.h"

namespace platform {
namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

bool OnLinuxConsole() {
#if defined(__linux__)
  char arg = TIOCL_GETSHIFTSTATE;
  return ioctl(STDIN_FILENO, TIOCLINUX, &arg) == 0;
#else
  return false;
#endif
}

// The terminal's character set as the locale's name gives it (en_US.UTF-8,
// C.utf8, de_DE.UTF-8@euro).
bool NamesUtf8(std::string_view locale) {
  std::size_t dot = locale.find('.');
  if (dot == std::string_view::npos) return false;
  std::string_view codeset = locale.substr(dot + 1, locale.find('@', dot) - dot - 1);
  std::string folded;
  for (char c : codeset)
    if (c != '-') folded += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return folded == "utf8";
}

terminal::TerminalCapabilities Capabilities() {
  std::string term = Env("TERM");
  return terminal::CapabilitiesFor(term, terminal::InsideTmux(Env("TMUX"), Env("STY"), term));
}

std::uint8_t StartupModeFor(const terminal::TerminalCapabilities& caps) {
  std::string term = Env("TERM");
  if (!Env("NO_COLOR").empty() || term.empty() || term == "dumb") return kMonoTextMode;
  // A terminal whose entry names no colours (vt100) shows none; one without
  // an entry is taken to have them.
  return caps.colours == 0 ? kMonoTextMode : kColourTextMode;
}

std::uint32_t EscapeDelay() {
  std::string text = Env("ESCDELAY");
  unsigned value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return 25;
  return std::min(value, 10'000u);
}

}  // namespace

bool TerminalWantsLines() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return false;
  const std::string term = Env("TERM");
  if (term == "dumb") return true;
  if (term.empty()) return false;
  const auto caps = terminal::ReadTerminfo(term);
  return caps && !caps->cursorAddress;
}

std::uint8_t TerminalStartupMode() { return StartupModeFor(Capabilities()); }

// The variables are read as the C library would pick the character type's
// locale, without loading it: setlocale() would map its tables and the
// conversion modules' cache for one yes or no, and the program works on code
// page 437 bytes in the C locale all the same.
bool TerminalTakesUtf8() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    std::string value = Env(name);
    if (!value.empty()) return NamesUtf8(value);
  }
  return false;
}

bool StartTerminal(std::string& error) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error = "standard input and output must be a terminal";
    return false;
  }
  terminal::TerminalSettings settings;
  settings.mouse = Env("ROVADOD_NOMOUSE").empty();
  settings.utf8 = TerminalTakesUtf8();
  settings.linuxConsole = OnLinuxConsole();
  settings.escDelayMs = EscapeDelay();
  settings.rxvt = Env("TERM").rfind("rxvt", 0) == 0;
  settings.caps = Capabilities();

  terminal::SessionOptions session;
  session.mouse = settings.mouse;
  session.fatalPrefix = settings.linuxConsole ? "\x1b[0m\x1b[?0c\x1b[?25h" : "\x1b[0m\x1b[0 q\x1b[?25h";
  if (!terminal::EnterSession(session, error)) return false;
  // The entry is read once: each reading costs a search of the terminfo
  // directories.
  InstallBackend(terminal::MakeTerminalBackend(settings), StartupModeFor(settings.caps));
  return true;
}

}  // namespace platform

// Starting the real machine: what the environment says about the terminal,
// then the session and the back end.
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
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

// The locale's character set, read without leaving the locale changed: the
// rest of the program works on code page 437 bytes in the C locale.
bool LocaleIsUtf8() {
  const char* old = std::setlocale(LC_CTYPE, nullptr);
  std::string saved = old == nullptr ? "C" : old;
  bool utf8 = false;
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    std::string codeset = nl_langinfo(CODESET);
    utf8 = codeset == "UTF-8" || codeset == "utf8";
  }
  std::setlocale(LC_CTYPE, saved.c_str());
  return utf8;
}

bool OnLinuxConsole() {
#if defined(__linux__)
  char arg = TIOCL_GETSHIFTSTATE;
  return ioctl(STDIN_FILENO, TIOCLINUX, &arg) == 0;
#else
  return false;
#endif
}

std::uint32_t EscapeDelay() {
  std::string text = Env("ESCDELAY");
  unsigned value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return 25;
  return std::min(value, 10'000u);
}

}  // namespace

std::uint8_t TerminalStartupMode() {
  std::string term = Env("TERM");
  if (!Env("NO_COLOR").empty() || term.empty() || term == "dumb") return kMonoTextMode;
  // A terminal whose entry names no colours (vt100) shows none; one without
  // an entry is taken to have them.
  if (terminal::CapabilitiesFor(term, !Env("TMUX").empty()).colours == 0) return kMonoTextMode;
  return kColourTextMode;
}

bool StartTerminal(std::string& error) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error = "standard input and output must be a terminal";
    return false;
  }
  terminal::TerminalSettings settings;
  settings.mouse = Env("ROVADOD_NOMOUSE").empty();
  settings.utf8 = LocaleIsUtf8();
  settings.linuxConsole = OnLinuxConsole();
  settings.escDelayMs = EscapeDelay();
  settings.rxvt = Env("TERM").rfind("rxvt", 0) == 0;
  settings.caps = terminal::CapabilitiesFor(Env("TERM"), !Env("TMUX").empty());

  terminal::SessionOptions session;
  session.mouse = settings.mouse;
  session.fatalPrefix = settings.linuxConsole ? "\x1b[0m\x1b[?0c\x1b[?25h" : "\x1b[0m\x1b[0 q\x1b[?25h";
  if (!terminal::EnterSession(session, error)) return false;
  InstallBackend(terminal::MakeTerminalBackend(settings), TerminalStartupMode());
  return true;
}

}  // namespace platform

#include "platform/terminal/capabilities.h"

#include <string_view>

// After the standard headers: term.h defines short macros (columns, lines).
#include <term.h>

namespace platform::terminal {
namespace {

// A string capability without its padding ($<5>), empty when absent.
std::string StringCap(const char* name) {
  char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  std::string text;
  for (std::string_view rest = value; !rest.empty();) {
    if (rest.substr(0, 2) == "$<") {
      std::size_t end = rest.find('>');
      if (end != std::string_view::npos) {
        rest.remove_prefix(end + 1);
        continue;
      }
    }
    text += rest.front();
    rest.remove_prefix(1);
  }
  return text;
}

}  // namespace

std::optional<TerminalCapabilities> ReadTerminfo(const std::string& term) {
  if (term.empty()) return std::nullopt;
  // Leaves whatever terminal a caller of the library had set up in place.
  TERMINAL* before = cur_term;
  int status = 0;
  if (setupterm(term.c_str(), -1, &status) != 0 || status != 1) {
    set_curterm(before);
    return std::nullopt;
  }
  TerminalCapabilities caps;
  // The program sends these exact sequences: an entry that spells one
  // otherwise, or lacks it, does without it.
  caps.backgroundErase = tigetflag(const_cast<char*>("bce")) > 0;
  caps.eraseCharacters = StringCap("ech") == "\x1b[%p1%dX";
  caps.eraseLine = StringCap("el") == "\x1b[K";
  caps.eraseDown = StringCap("ed") == "\x1b[J";
  caps.columnAddress = StringCap("hpa") == "\x1b[%i%p1%dG";
  int colours = tigetnum(const_cast<char*>("colors"));
  caps.colours = colours >= 16 ? 16 : colours >= 8 ? 8 : 0;
  del_curterm(set_curterm(before));
  return caps;
}

TerminalCapabilities CapabilitiesFor(const std::string& term, bool insideTmux) {
  TerminalCapabilities caps = ReadTerminfo(term).value_or(TerminalCapabilities{});
  if (insideTmux || term.rfind("tmux", 0) == 0) {
    // tmux erases in the current background, erases characters and knows
    // the bright colours, though its entries (and screen's, which it also
    // uses) say none of it; it translates for the terminal it runs in.
    caps.backgroundErase = true;
    caps.eraseCharacters = true;
    if (caps.colours < 16) caps.colours = 16;
  }
  return caps;
}

}  // namespace platform::terminal

// What the terminal can do beyond the sequences every ECMA-48 terminal
// knows, from its terminfo entry: whether erasing fills in the current
// background, which erases and moves it has, how many colours it shows.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::terminal {

struct TerminalCapabilities {
  // An erase fills with the current background (bce); without it erased
  // cells take the terminal's default colours, so blanks are written.
  bool backgroundErase = true;
  bool eraseCharacters = true;  // CSI n X
  bool eraseLine = true;        // CSI K
  bool eraseDown = true;        // CSI J
  bool columnAddress = true;    // CSI n G
  // The entry can move the cursor anywhere (cup): without it the terminal
  // is one for lines of text.
  bool cursorAddress = true;
  // 8: the bright foregrounds are drawn as bold; 0: no colours at all.
  int colours = 16;
  bool operator==(const TerminalCapabilities&) const = default;
};

// The entry's capabilities; nullopt when there is no entry for the name.
std::optional<TerminalCapabilities> ReadTerminfo(const std::string& term);

// What the program assumes of the terminal named by TERM: its entry's
// capabilities, those of xterm when it has none. Inside tmux (insideTmux:
// the TMUX variable is set) tmux itself is the terminal, whatever the entry.
TerminalCapabilities CapabilitiesFor(const std::string& term, bool insideTmux);

// Whether the TMUX variable means tmux is the terminal: GNU screen started
// inside tmux inherits TMUX and sets STY, so with both set only a TERM that
// names tmux counts; otherwise the terminfo entry is followed.
bool InsideTmux(std::string_view tmux, std::string_view sty, std::string_view term);

}  // namespace platform::terminal

// The real machine: the terminal on standard input and output.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Puts the terminal in the program's modes and installs its back end; false
// with a one-line reason when standard input or output is not a terminal.
bool StartTerminal(std::string& error);

// Whether standard input and output are a terminal for lines only: TERM is
// dumb, or its terminfo entry cannot address the cursor. An unset TERM, or
// one without an entry, is not.
bool TerminalWantsLines();

// The video mode the terminal starts in: monochrome (7) when NO_COLOR is set
// to something or TERM is dumb or unset, colour (3) otherwise.
std::uint8_t TerminalStartupMode();

// Whether the terminal takes UTF-8: the character set named by the first of
// LC_ALL, LC_CTYPE and LANG that is set (en_US.UTF-8, C.utf8), whether or
// not that locale is installed.
bool TerminalTakesUtf8();

}  // namespace platform

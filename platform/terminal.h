// The real machine: the terminal on standard input and output.
#pragma once

#include <string>

namespace platform {

// Puts the terminal in the program's modes and installs its back end; false
// with a one-line reason when standard input or output is not a terminal.
bool StartTerminal(std::string& error);

}  // namespace platform

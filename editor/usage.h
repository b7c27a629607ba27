// What `rovadod --help` and `rovadod --version` print, and the hint after a
// wrong switch: the program explains itself without starting the terminal
// session.
#pragma once

#include <string>

namespace editor {

// As GNU programs print it: "PROGRAM 1.10", the copyright and the licence.
std::string VersionInformation(const std::string& program);

// "Try 'PROGRAM --help' for more information."
std::string HelpHint(const std::string& program);

// The short usage, at most 22 lines: the switches, the most used keys,
// and the manual page for the rest.
std::string UsageText();

}  // namespace editor

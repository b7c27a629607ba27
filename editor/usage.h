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

// The short usage: the switches, the files, the settings, the keys.
std::string UsageText();

}  // namespace editor

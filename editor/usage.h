// What `rovadod --help` and `rovadod --version` print: the program explains
// itself without starting the terminal session.
#pragma once

#include <optional>
#include <string>

namespace editor {

// "rovadod v1.10".
std::string VersionLine();

// The short usage: the switch, the files, the settings, the keys.
std::string UsageText();

// The text to print when argument 1 asks for help or the version; nullopt
// for every other first argument, which the editor itself then reads.
std::optional<std::string> InformationRequested(int argc, const char* const* argv);

}  // namespace editor

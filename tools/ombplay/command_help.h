// What `ombplay COMMAND --help` prints: the command's usage lines, taken
// from the tool's usage, and its own words.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ombplay {

// Whether the command's arguments ask for its help: -h or --help before a
// "--", and not the value of --log.
bool AsksForHelp(const std::vector<std::string>& arguments);

// The help of one command; nullopt for a name the usage does not know.
std::optional<std::string> CommandHelp(const std::string& command);

}  // namespace ombplay

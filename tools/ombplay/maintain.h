// The commands that change a database or copy it, for scripts and nightly
// jobs: set, reset, import and backup. Each takes the whole argument list,
// its own name first.
#pragma once

#include <string>
#include <vector>

#include "tools/ombplay/command.h"

namespace ombplay {

int SetCommand(const std::vector<std::string>& arguments, Output& output, Environment environment);
int ResetCommand(const std::vector<std::string>& arguments, Output& output, Environment environment);
int ImportCommand(const std::vector<std::string>& arguments, Output& output, Environment environment);
int BackupCommand(const std::vector<std::string>& arguments, Output& output);

}  // namespace ombplay

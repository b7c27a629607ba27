// ombplay diff: two databases (a backup and the file now) compared field by
// field, as a table for people or as CSV and JSON in the dump's manner.
#pragma once

#include <string>
#include <vector>

#include "tools/ombplay/command.h"

namespace ombplay {

// Exit 0 when every record holds the same values, 1 when any differs or is
// in one file only, 2 for wrong usage or a file that cannot be read (1 and
// 2 as diff and cmp use them).
int DiffCommand(const std::vector<std::string>& arguments, Output& output, Environment environment);

}  // namespace ombplay

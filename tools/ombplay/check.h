// ombplay check: the verdict on a database that a nightly job needs, one
// line per finding. Findings: a name's length byte past its capacity, bytes
// after the last whole record, more records than a player database holds;
// values that the editor's prompts would refuse are notes (the add-on may
// store them), findings only with --strict.
#pragma once

#include <string>
#include <vector>

#include "tools/ombplay/command.h"

namespace ombplay {

// Exit 0 when there is no finding, 1 when there are findings (or wrong
// usage), 2 when the file cannot be read.
int CheckCommand(const std::vector<std::string>& arguments, Output& output, Environment environment);

}  // namespace ombplay

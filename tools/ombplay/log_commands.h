// ombplay history and revert: the change log read back (log_entries.h) for
// one database, and changes put back from it as merged, logged writes
// (record_write.h).
#pragma once

#include <string>
#include <vector>

#include "tools/ombplay/command.h"

namespace ombplay {

// history [--log LOG] FILE [RECORD]: exit 0, 1 for wrong usage, 2 when the
// log cannot be read.
int HistoryCommand(const std::vector<std::string>& arguments, Output& output, Environment environment);

// revert [--log LOG] [--dry-run] [--no-log] FILE ENTRY...: exit 0; 1 for
// wrong usage or any entry refused (nothing written); 2 for a file error or
// an entry that another program's write overtook during the revert (what
// was put back before it is told).
int RevertCommand(const std::vector<std::string>& arguments, Output& output, Environment environment);

}  // namespace ombplay

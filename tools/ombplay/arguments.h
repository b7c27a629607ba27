// A command's arguments as every ombplay command that takes options reads
// them: options anywhere, "--" ends them, the rest operands in order.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "editor/change_log.h"
#include "tools/ombplay/command.h"

namespace ombplay {

struct Arguments {
  std::vector<std::string> operands;
  bool noLog = false;
  std::optional<std::string> logFile;
  bool dryRun = false;
  std::vector<std::string> flags;  // those of Allowed::flags given, each once
  bool Has(const std::string& flag) const;
  editor::LogTarget Log() const { return editor::LogTarget(!noLog, logFile.value_or("")); }
};

struct Allowed {
  bool dryRun = false;
  bool log = true;  // --log FILE; --no-log is taken by every command
  std::vector<std::string> flags = {};  // a command's own switches ("--strict")
};

// nullopt after the usage error has gone to `output`. --log takes the next
// argument (or --log=FILE); it may be given once, and not with --no-log.
std::optional<Arguments> Split(const std::vector<std::string>& arguments, Allowed allowed, Output& output);

}  // namespace ombplay

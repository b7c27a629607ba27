// A command's arguments as every ombplay command that takes options reads
// them: options anywhere, "--" ends them, the rest operands in order.
#pragma once

#include <optional>
#include <utility>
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
  // Those of Allowed::valued given, each once, with their values.
  std::vector<std::pair<std::string, std::string>> values;
  bool Has(const std::string& flag) const;
  std::optional<std::string> Value(const std::string& option) const;
  editor::LogTarget Log() const { return editor::LogTarget(!noLog, logFile.value_or("")); }
};

struct Allowed {
  bool dryRun = false;
  bool log = true;  // --log FILE; --no-log is taken by every command
  std::vector<std::string> flags = {};  // a command's own switches ("--strict")
  // A command's own options with a value ("--top", "-o").
  struct Valued {
    const char* name;
    const char* what;       // for the message when it is missing: "a number"
    bool emptyOk = false;   // "--show ''" shows no more columns
  };
  std::vector<Valued> valued = {};
};

// nullopt after the usage error has gone to `output`. An option with a
// value (--log among them) takes the next argument, or --name=VALUE (a
// one-letter option -xVALUE); it may be given once. --log not with --no-log.
std::optional<Arguments> Split(const std::vector<std::string>& arguments, Allowed allowed, Output& output);

// "ombplay: PROBLEM" and where the usage is, on standard error, as GNU
// programs word it: kExitUsage.
int UsageError(Output& output, const std::string& problem);
// "ombplay: cannot WHAT NAME (DOS error N): MESSAGE": kExitFile.
int FileError(Output& output, const std::string& what, const std::string& name, int error,
              const std::string& message);

}  // namespace ombplay

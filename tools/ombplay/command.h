// The ombplay command line: what to do, and what to print where.
#pragma once

#include <string>
#include <vector>

namespace ombplay {

constexpr int kExitOk = 0;
constexpr int kExitUsage = 1;
constexpr int kExitFile = 2;

struct Output {
  std::string out;  // standard output
  std::string err;  // standard error
};

struct Environment {
  // The terminal shows UTF-8 (the table's names; CSV and JSON always are).
  bool utf8 = true;
};

// Runs the command (arguments without the program's name) on the machine
// already started; returns the exit code.
int RunCommand(const std::vector<std::string>& arguments, Output& output, Environment environment = {});

std::string OmbplayUsage();

}  // namespace ombplay

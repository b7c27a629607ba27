// A program run to its end as a script would run it, timed from its start:
// what the benchmarks of ombplay's commands and their references measure.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace bench {

// Milliseconds from the start to the end of the program (the path first,
// then its arguments), its standard output into the file named (thrown
// away unless one is), its standard error thrown away; nullopt when it
// could not start or did not end with 0.
std::optional<double> TimedRun(const std::vector<std::string>& argv, const std::string& output = "/dev/null");

// The file's bytes; empty when it cannot be read.
std::string Contents(const std::string& path);

// The file made to hold exactly the bytes, in place (no new inode, so that
// a process holding it open goes on seeing it): true when all went.
bool Overwrite(const std::string& path, const std::string& bytes);

}  // namespace bench

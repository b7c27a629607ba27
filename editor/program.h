// The program's entry: picks the machine, runs the main routine, and ends the
// session however the run ends.
#pragma once

#include <string>
#include <vector>

namespace editor {

// The real program on the terminal that standard input and output are;
// help and the version are answered on standard output instead, and an
// unknown option on standard error with exit code 2.
int RunProgram(int argc, char** argv);

// The main routine on the machine already installed (the headless one in
// tests); returns the exit code. Arguments as on a command line, without
// argument 0.
int RunOnMachine(const std::vector<std::string>& arguments);

}  // namespace editor

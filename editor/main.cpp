/*
 * Hands the process arguments to RunProgram and returns its exit code.
 */
#include "editor/program.h"

int main(int argc, char** argv) { return editor::RunProgram(argc, argv); }

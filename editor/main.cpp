/*
 * Runs the editor and ends the process with its exit code.
 */
#include "editor/program.h"
#include "platform/host.h"

int main(int argc, char** argv) { platform::HostEndProcess(editor::RunProgram(argc, argv)); }

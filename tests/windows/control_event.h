// The --control mode of the Windows test program: the helper process that
// sends the console's control events to the editor.
#pragma once

#include <string>

namespace wintest {

// What SendWhenAsked returns when the console refused to send the event
// (the program is then ended by force).
constexpr int kEventRefused = 99;

// Starts the command line on this console, waits until the file named by
// signal exists, sends the event ("break": Ctrl+Break to the program's own
// process group; "c": Ctrl+C to every process of the console) with
// GenerateConsoleCtrlEvent and returns the program's exit code: 1 when it
// could not be started or did not end within 20 seconds of the event.
int SendWhenAsked(const std::string& event, const std::string& signal, const std::string& commandLine);

}  // namespace wintest

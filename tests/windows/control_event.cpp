#include "tests/windows/control_event.h"

#include "platform/win32/windows_api.h"

namespace wintest {
namespace {

// Not SetConsoleCtrlHandler(nullptr, TRUE): the program started would
// inherit the ignored Ctrl+C.
BOOL WINAPI StayOutOfTheWay(DWORD) { return TRUE; }

}  // namespace

int SendWhenAsked(const std::string& event, const std::string& signal, const std::string& commandLine) {
  bool breakEvent = event == "break";
  SetConsoleCtrlHandler(StayOutOfTheWay, TRUE);
  STARTUPINFOA start{};
  start.cb = sizeof start;
  PROCESS_INFORMATION info{};
  std::string command = commandLine;
  // A group of its own takes Ctrl+Break alone, but ignores Ctrl+C.
  DWORD flags = breakEvent ? CREATE_NEW_PROCESS_GROUP : 0;
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, flags, nullptr, nullptr, &start, &info))
    return 1;
  CloseHandle(info.hThread);
  while (GetFileAttributesA(signal.c_str()) == INVALID_FILE_ATTRIBUTES) {
    if (WaitForSingleObject(info.hProcess, 50) == WAIT_OBJECT_0) break;
  }
  DWORD code = 1;
  if (WaitForSingleObject(info.hProcess, 0) == WAIT_OBJECT_0) {
    // Ended before it was asked to: its own exit code tells how.
    GetExitCodeProcess(info.hProcess, &code);
  } else if (!GenerateConsoleCtrlEvent(breakEvent ? CTRL_BREAK_EVENT : CTRL_C_EVENT,
                                       breakEvent ? info.dwProcessId : 0)) {
    TerminateProcess(info.hProcess, 1);
    code = kEventRefused;
  } else if (WaitForSingleObject(info.hProcess, 20000) == WAIT_OBJECT_0) {
    GetExitCodeProcess(info.hProcess, &code);
  }
  CloseHandle(info.hProcess);
  return static_cast<int>(code);
}

}  // namespace wintest

#include "editor/program.h"

#include <cstdio>

#include "editor/startup.h"
#include "editor/usage.h"
#include "platform/backend.h"
#include "platform/terminal.h"

namespace editor {

int RunOnMachine(const std::vector<std::string>& arguments) {
  std::vector<const char*> argv{"rovadod"};
  for (const auto& a : arguments) argv.push_back(a.c_str());
  platform::SetProgramArguments(static_cast<int>(argv.size()), argv.data());
  int code = 0;
  try {
    MainRoutine();
  } catch (const platform::ProgramEnded& ended) {
    code = ended.code;
  }
  platform::FinishMachine();
  return code;
}

int RunProgram(int argc, char** argv) {
  // Answered before the terminal is touched, so that they work in pipes too.
  if (auto text = InformationRequested(argc, argv)) {
    std::fputs(text->c_str(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
      std::perror("rovadod: standard output");
      return 1;
    }
    return 0;
  }
  std::string error;
  if (!platform::StartTerminal(error)) {
    std::fprintf(stderr, "rovadod: %s\n", error.c_str());
    return 1;
  }
  std::vector<std::string> arguments(argv + 1, argv + argc);
  return RunOnMachine(arguments);
}

}  // namespace editor

#include "editor/program.h"

#include <cstdio>

#include "editor/command_line.h"
#include "editor/presentation.h"
#include "editor/startup.h"
#include "editor/usage.h"
#include "platform/backend.h"
#include "platform/escape.h"
#include "platform/host.h"
#include "platform/line.h"
#include "platform/terminal.h"

namespace editor {
namespace {

// As GNU programs end on a usage mistake; also for a -C directory that is
// missing (2 is DOS "file not found" too).
constexpr int kExitUnknownOption = 2;


}  // namespace

int RunOnMachine(const std::vector<std::string>& arguments) {
  // The pointers added below borrow the strings' storage, so arguments must stay unchanged during
  // the run.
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
  std::vector<std::string> arguments = platform::HostArguments(argc, argv);
  // Answered before the terminal is touched, so that they work in pipes too.
  const CommandLine line = ReadArguments(arguments);
  if (line.information == CommandLine::Information::None && !line.error.empty()) {
    std::fprintf(stderr, "rovadod: %s\n%s", line.error.c_str(), HelpHint("rovadod").c_str());
    return kExitUnknownOption;
  }
  if (line.information != CommandLine::Information::None) {
    const std::string text =
        line.information == CommandLine::Information::Help ? UsageText() : VersionInformation("rovadod");
    std::fputs(text.c_str(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
      std::perror("rovadod: standard output");
      return 1;
    }
    return 0;
  }
  std::string error;
  // Before anything is read, so that every relative path (the configuration,
  // the change log, --log FILE, OMBPLAY.DAX) is one in DIR.
  for (const std::string& dir : line.directories) {
    if (!platform::HostChangeDirectory(dir, error)) {
      std::fprintf(stderr, "rovadod: cannot work in directory '%s': %s\n", platform::EscapeMessage(dir).c_str(), error.c_str());
      return kExitUnknownOption;
    }
  }
  // Lines also when the terminal asks for them; a pipe or a file only when
  // --plain says so.
  const bool lines = line.plain || platform::TerminalWantsLines();
  if (lines) {
    if (!platform::line::StartLineMode(error)) {
      std::fprintf(stderr, "rovadod: %s\n", error.c_str());
      return 1;
    }
    UsePresentation(PresentationKind::Lines);
  } else if (!platform::StartTerminal(error)) {
    std::fprintf(stderr, "rovadod: %s\n", error.c_str());
    return 1;
  }
  return RunOnMachine(arguments);
}

}  // namespace editor

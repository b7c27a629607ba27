#include "editor/startup.h"

#include <optional>
#include <string>
#include <vector>

#include "display/censor.h"
#include "display/markup.h"
#include "display/markup_state.h"
#include "display/utils.h"
#include "editor/command_line.h"
#include "editor/command_loop.h"
#include "editor/config.h"
#include "editor/credits.h"
#include "editor/database.h"
#include "editor/state.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/escape.h"
#include "platform/pc.h"
#include "toolkit/forms/toolkit_startup.h"
#include "toolkit/forms/prompts.h"
#include "toolkit/screen/writer.h"
#include "toolkit/windows/windows.h"

namespace editor {
namespace {

namespace console = platform::console;

constexpr const char* kLeftoverIndexFile = "OMBPLAY.DAX";
constexpr std::uint16_t kNoticeDelayMs = 3000;
// DOS "file not found": a script's `rovadod && ...` must not go on.
constexpr int kExitDatabaseMissing = 2;

// The line left on standard error: the host path looked for, or why there
// is none (an unmapped drive, a missing directory).
std::string MissingDatabaseReport() {
  std::string where;
  if (std::optional<std::string> host = platform::dos::HostPath(DatabasePath)) {
    where = *host;
  } else {
    where = DatabasePath;
    const std::string variable = platform::dos::UnmappedDriveVariable(DatabasePath);
    where += variable.empty() ? " (its directory does not exist)" : " (set " + variable + " to map the drive)";
  }
  return "rovadod: the player database was not found: " + platform::EscapeMessage(where);
}

[[noreturn]] void ShowMissingDatabase() {
  display::WriteMarkupLine(" ");
  display::WriteMarkupLine("  `@ERROR:  `0ROVADOD `!could not locate the `@Ombervale's ");
  display::WriteMarkupLine("  `#OMBPLAY.DAT `!file, which is `%REQUIRED `!for you to edit ");
  display::WriteMarkupLine("  `!the IGM's database records.");
  display::WriteMarkupLine(" ");
  display::WriteMarkupLine("  `0ROVADOD `!looked for this file, which was not found: ");
  // The path is shown as it is, a tilde or backtick in it being no markup;
  // the line as a whole is still held to one text's length.
  const std::string pathLead = "    `$";
  display::WriteMarkup(pathLead);
  console::WriteGlyphs(DatabasePath.substr(0, display::kMaxText - pathLead.size()));
  console::WriteLineEnd();
  display::WriteMarkupLine(" ");
  display::WriteMarkupLine("  `!Terminating `0ROVADOD `!after 3 seconds delay.  ");
  // An unmapped drive is the likeliest cause on this machine, and the path
  // alone does not tell it.
  const std::string variable = platform::dos::UnmappedDriveVariable(DatabasePath);
  if (!variable.empty())
    display::WriteMarkupLine(std::string("  `!Drive `#") + DatabasePath[0] + ": `!is not mapped: set `#" + variable +
                             " `!to its host directory.");
  // The notice stays readable in the shell after the program has ended,
  // also when it is stopped during the pause.
  platform::KeepScreenAfterExit(true);
  console::Wait(kNoticeDelayMs);
  platform::EndProgramReporting(kExitDatabaseMissing, MissingDatabaseReport());
}

// --read-only, --no-log and --log FILE may stand anywhere; of the other
// arguments the first is the one that may be /DEBUG, as when they are not
// given.
void ReadCommandLine() {
  std::vector<std::string> arguments;
  for (int i = 1; i <= platform::ProgramArgumentCount(); ++i) arguments.push_back(platform::ProgramArgument(i));
  const CommandLine line = ReadArguments(arguments);
  if (line.readOnly) ReadOnlyMode = true;
  if (line.noLog) ChangeLogEnabled = false;
  if (line.logFile) ChangeLogFile = *line.logFile;
  if (display::UpperCase(line.first.value_or("")) == "/DEBUG") DebugMode = true;
}

}  // namespace

// Each module once, after the modules it uses; the display library last.
void InitLibraries() {
  platform::console::InitConsole();
  platform::dos::InitDosServices();
  toolkit::InitToolkit();
  display::InitDisplayLibrary();
}

void MainRoutine() {
  InitEditorState();
  InitDatabase();
  InitLibraries();
  platform::dos::SetReadOnlyAdvice("Start it as rovadod --read-only to view the database without writing.");
  console::ClearScreen();
  toolkit::HideCursor();
  display::BacktickTranslation = true;
  DebugMode = false;
  ReadCommandLine();
  toolkit::PromptHelpHook = nullptr;
  toolkit::HideCloseIcon = true;
  CurrentRecordIndex = 0;
  if (display::FileExists(kLeftoverIndexFile)) display::EraseFile(kLeftoverIndexFile);
  ReadConfig();
  DatabasePath = DatabasePathFor(DatabaseDir);
  if (!display::FileExists(DatabasePath)) ShowMissingDatabase();

  LoadCurrentRecord();
  RunCommandLoop();
  ShowCredits();
  // Returning ends with exit code 0 as ending by EndProgram(0) does,
  // without a first exception's unwinding on the way out.
  toolkit::RestoreVideoState();
}

}  // namespace editor

#include "editor/startup.h"

#include <string>

#include "display/censor.h"
#include "display/markup_state.h"
#include "display/utils.h"
#include "editor/config.h"
#include "editor/database.h"
#include "editor/state.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/pc.h"
#include "toolkit/forms/button_field.h"
#include "toolkit/forms/prompts.h"
#include "toolkit/forms/ridoze.h"
#include "toolkit/screen/colours.h"
#include "toolkit/screen/compositor.h"
#include "toolkit/screen/keyboard.h"
#include "toolkit/screen/strings.h"
#include "toolkit/screen/support.h"
#include "toolkit/screen/virtual_screens.h"
#include "toolkit/screen/video.h"
#include "toolkit/screen/writer.h"
#include "toolkit/windows/windows.h"

namespace editor {
namespace {

namespace console = platform::console;

constexpr const char* kLeftoverIndexFile = "OMBPLAY.DAX";
constexpr std::uint16_t kNoticeDelayMs = 3000;

// The notice is written without colours until the colour markup is wired
// in: the backtick codes are dropped, their text kept.
void WriteNoticeLine(const std::string& text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '`') {
      plain += text[i];
      continue;
    }
    if (i + 1 < text.size() && std::string("1234567890!@#$%Bb").find(text[i + 1]) != std::string::npos) ++i;
  }
  console::WriteGlyphs(plain);
  console::WriteLineEnd();
}

[[noreturn]] void ShowMissingDatabase() {
  WriteNoticeLine(" ");
  WriteNoticeLine("  `@ERROR:  `0ROVADOD `!could not locate the `@Ombervale's ");
  WriteNoticeLine("  `#OMBPLAY.DAT `!file, which is `%REQUIRED `!for you to edit ");
  WriteNoticeLine("  `!the IGM's database records.");
  WriteNoticeLine(" ");
  WriteNoticeLine("  `0ROVADOD `!looked for this file, which was not found: ");
  WriteNoticeLine("    `$" + DatabasePath);
  WriteNoticeLine(" ");
  WriteNoticeLine("  `!Terminating `0ROVADOD `!after 3 seconds delay.  ");
  // The notice stays readable in the shell after the program has ended,
  // also when it is stopped during the pause.
  platform::KeepScreenAfterExit(true);
  console::Wait(kNoticeDelayMs);
  platform::EndProgram(0);
}

void WriteField(const std::string& label, const std::string& value) {
  console::WriteGlyphs(label + value);
  console::WriteLineEnd();
}

// Stands in for the editor screen and its command loop until they are wired
// in: the record's fields as plain lines, Q to leave.
void ShowRecordPlainly() {
  const PlayerRecord& p = CurrentPlayer;
  WriteField("Record:        ", display::NumberText(CurrentRecordIndex + 1) + " of " +
                                    display::NumberText(CountRecords()));
  WriteField("Real name:     ", p.RealName);
  WriteField("Game name:     ", p.GameName);
  WriteField("Player number: ", display::NumberText(p.PlayerNumber));
  WriteField("Visits today:  ", display::NumberText(p.VisitsToday));
  WriteField("Kids sold:     ", display::NumberText(p.KidsSold));
  WriteField("Gems:          ", display::NumberText(p.Gems));
  WriteField("Defense:       ", display::NumberText(p.Defense));
  WriteField("Strength:      ", display::NumberText(p.Strength));
  WriteField("Gold:          ", display::ThousandsText(p.Gold));
  display::WaitForKey("Q");
}

}  // namespace

// Each module once, after the modules it uses; the display library last.
void InitLibraries() {
  platform::console::InitConsole();
  platform::dos::InitDosServices();
  toolkit::InitStrings();
  toolkit::InitSupport();
  toolkit::DetectVideo();
  toolkit::SetColorScheme();
  toolkit::InitScreen();
  toolkit::InitVirtualScreens();
  toolkit::InitKeyboard();
  toolkit::InitCompositor();
  toolkit::InitWindows();
  toolkit::InitForms();
  toolkit::InitButtonFields();
  toolkit::InitPrompts();
  display::InitDisplayLibrary();
}

void MainRoutine() {
  InitEditorState();
  InitDatabase();
  InitLibraries();
  console::ClearScreen();
  toolkit::HideCursor();
  display::BacktickTranslation = true;
  DebugMode = false;
  if (display::UpperCase(platform::ProgramArgument(1)) == "/DEBUG") DebugMode = true;
  // PROMPT HELP HOOK: no help routine for the prompt dialogs (none).
  // HIDE CLOSE ICON: windows drawn without the close icon (true).
  CurrentRecordIndex = 0;
  if (display::FileExists(kLeftoverIndexFile)) display::EraseFile(kLeftoverIndexFile);
  ReadConfig();
  DatabasePath = DatabasePathFor(DatabaseDir);
  if (!display::FileExists(DatabasePath)) ShowMissingDatabase();

  LoadCurrentRecord();
  ShowRecordPlainly();  // COMMAND LOOP: RunCommandLoop(); then ShowCredits();
  toolkit::RestoreVideoState();
  platform::EndProgram(0);
}

}  // namespace editor

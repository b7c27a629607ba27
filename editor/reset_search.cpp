#include "editor/reset_search.h"

#include <cstdint>
#include <string>

#include "display/markup.h"
#include "display/utils.h"
#include "editor/database.h"
#include "editor/reset_rules.h"
#include "editor/screen.h"
#include "editor/state.h"
#include "editor/store.h"
#include "platform/console.h"
#include "toolkit/forms/prompts.h"
#include "toolkit/windows/dialogs.h"

namespace editor {
namespace {

constexpr std::uint16_t kNoticeMs = 3000;
constexpr std::uint8_t kSearchCapacity = 50;
constexpr std::uint8_t kYes = 1;

void Advise(const std::string& text) { toolkit::MessageBox("Advisory:", text); }

// The game name is matched as stored, its colour codes included; the real
// name by its visible letters only.
bool IsHit(const PlayerRecord& player, const std::string& wanted) {
  if (wanted.empty()) return false;
  if (display::UpperCase(player.GameName).find(wanted) != std::string::npos) return true;
  return display::StripMarkup(display::UpperCase(player.RealName)).find(wanted) != std::string::npos;
}

// The names are shown as stored: a "|", "~" or "^" in a name is one of its
// characters, not the dialog's markup.
toolkit::DialogText HitQuestion(const PlayerRecord& player) {
  return toolkit::DialogText("Are you looking for:|")
      .Literal(player.GameName)
      .Markup(" known as ")
      .Literal(display::StripMarkup(player.RealName))
      .Markup("?");
}

}  // namespace

StoreOutcome ResetPlayerStats() {
  platform::console::MoveCursor(5, 24);
  display::WriteMarkupLine("  `0Running `!\"Reset Player's Stats\" `0process. 3-second delay.");
  platform::console::Wait(kNoticeMs);

  // The rules judge the record as it is stored now: the add-on may have
  // changed it since the screen showed it, also during the notice.
  const PlayerRecord shown = CurrentPlayer;
  LoadCurrentRecord();
  ApplyResetRules(CurrentPlayer, Advise);
  return StoreCurrentPlayer(shown);
}

void SearchByName() {
  DatabasePath = DatabasePathFor(DatabaseDir);
  if (!display::FileExists(DatabasePath)) return;
  const std::string answer =
      toolkit::PromptString(0, 0, kSearchCapacity, " Enter full or partial name: ", " Player Search ", "", false);
  const std::string wanted = display::UpperCase(answer);

  // The counter is as wide as the record count, so the walk reaches every
  // record of any database and ends; the count is taken afresh each time, so
  // a file that shrinks meanwhile ends the walk instead of failing a read.
  for (std::uint32_t i = 0; i < CountRecords(); ++i) {
    const auto record = static_cast<std::uint16_t>(i);
    LoadSearchRecord(record);
    if (!IsHit(SearchPlayer, wanted)) continue;
    if (toolkit::AskYesNo("", HitQuestion(SearchPlayer)) == kYes) {
      CurrentRecordIndex = record;
      LoadCurrentRecord();
      DrawEditorScreen();
      return;
    }
  }
  toolkit::MessageBox(" Search Error! ", "No match found for " + answer + "!");
}

}  // namespace editor

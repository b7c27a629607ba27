#include "editor/reset_search.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "display/markup.h"
#include "display/utils.h"
#include "editor/database.h"
#include "editor/screen.h"
#include "editor/state.h"
#include "platform/console.h"
#include "toolkit/forms/prompts.h"
#include "toolkit/windows/dialogs.h"

namespace editor {
namespace {

constexpr std::uint16_t kNoticeMs = 3000;
constexpr std::uint8_t kHighestPlayerNumber = 160;
constexpr std::uint8_t kSearchCapacity = 50;
constexpr std::uint8_t kYes = 1;

void Advise(const std::string& text) { toolkit::MessageBox("Advisory:", text); }

// Negative values come only from the add-on's own writes; they get their
// own message so the operator learns the file held them.
template <typename Stat>
void ResetStat(Stat& stat, const char* negativeText, const char* positiveText) {
  if (stat < 0) {
    stat = 0;
    Advise(negativeText);
  }
  if (stat > 0) {
    stat = 0;
    Advise(positiveText);
  }
}

// The game name is matched as stored, its colour codes included; the real
// name by its visible letters only.
bool IsHit(const PlayerRecord& player, const std::string& wanted) {
  if (wanted.empty()) return false;
  if (display::UpperCase(player.GameName).find(wanted) != std::string::npos) return true;
  return display::StripMarkup(display::UpperCase(player.RealName)).find(wanted) != std::string::npos;
}

std::string_view UpperCaseField(const std::uint8_t* field, std::size_t capacity, char* out) {
  const std::size_t length = std::min<std::size_t>(field[0], capacity);
  for (std::size_t i = 0; i < length; ++i) {
    const char c = static_cast<char>(field[1 + i]);
    out[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return {out, length};
}

// IsHit on a record as stored, without building the record: a real name
// with neither a colour code nor a tilde shows as it is stored, so it is
// searched as it is; any other goes the long way.
bool IsStoredHit(const RecordBytes& bytes, const std::string& wanted) {
  if (wanted.empty()) return false;
  char game[kGameNameCapacity], real[kRealNameCapacity];
  if (UpperCaseField(&bytes[offset::GameName], kGameNameCapacity, game).find(wanted) != std::string_view::npos)
    return true;
  const std::string_view shown = UpperCaseField(&bytes[offset::RealName], kRealNameCapacity, real);
  if (shown.find_first_of("`~") != std::string_view::npos) return IsHit(ParseRecord(bytes), wanted);
  return shown.find(wanted) != std::string_view::npos;
}

std::string HitQuestion(const PlayerRecord& player) {
  return "Are you looking for:|" + player.GameName + " known as " + display::StripMarkup(player.RealName) + "?";
}

}  // namespace

void ResetPlayerStats() {
  platform::console::MoveCursor(5, 24);
  display::WriteMarkupLine("  `0Running `!\"Reset Player's Stats\" `0process. 3-second delay.");
  platform::console::Wait(kNoticeMs);

  PlayerRecord& p = CurrentPlayer;
  if (p.PlayerNumber > kHighestPlayerNumber) {
    p.PlayerNumber = kHighestPlayerNumber;
    Advise(" Resetting KESH Player # field to 160.");
  }
  if (p.VisitsToday > 0) {
    p.VisitsToday = 0;
    Advise(" Resetting the Visits Today field to Zero.");
  }
  ResetStat(p.KidsSold, " Reset negative Kids Sold field to Zero.", " Resetting the Kids Sold field to Zero.");
  ResetStat(p.Gems, " Reset negative Gems field to Zero.", " Resetting the Gems field to Zero.");
  ResetStat(p.Defense, " Reset negative Defense Points field to Zero.",
            " Resetting the Defense Points field to Zero.");
  ResetStat(p.Strength, " Reset negative Strength Points field to Zero.",
            " Resetting the Strength Points field to Zero.");
  ResetStat(p.Gold, " Reset negative Gold field to Zero.", " Resetting the Gold field to Zero.");
}

void SearchByName() {
  DatabasePath = DatabasePathFor(DatabaseDir);
  if (!display::FileExists(DatabasePath)) return;
  const std::string answer =
      toolkit::PromptString(0, 0, kSearchCapacity, " Enter full or partial name: ", " Player Search ", "", false);
  const std::string wanted = display::UpperCase(answer);

  // The counter is as wide as the record count, so the walk reaches every
  // record of any database and ends. Records come in runs of one visit each,
  // the count taken afresh at every visit, so a file that shrinks meanwhile
  // ends the walk instead of failing a read. A hit is read again alone and
  // asked about only if it still is one, so the question shows the record
  // as stored now; after a question the walk goes on with a fresh visit.
  std::vector<RecordBytes> run, again;
  bool ended = false;
  for (std::uint32_t i = 0; !ended && i < ReadRecordRun(i, kRecordsPerVisit, run);) {
    const RecordBytes* latest = nullptr;
    bool asked = false;
    for (const RecordBytes& bytes : run) {
      const auto record = static_cast<std::uint16_t>(i++);
      latest = &bytes;
      if (!IsStoredHit(bytes, wanted)) continue;
      if (record >= ReadRecordRun(record, 1, again)) {
        ended = true;
        break;
      }
      latest = &again.front();
      if (!IsStoredHit(again.front(), wanted)) continue;
      SearchPlayer = ParseRecord(again.front());
      if (toolkit::AskYesNo("", HitQuestion(SearchPlayer)) == kYes) {
        CurrentRecordIndex = record;
        LoadCurrentRecord();
        DrawEditorScreen();
        return;
      }
      asked = true;
      break;
    }
    if (!asked && latest) SearchPlayer = ParseRecord(*latest);
  }
  toolkit::MessageBox(" Search Error! ", "No match found for " + answer + "!");
}

}  // namespace editor

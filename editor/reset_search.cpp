#include "editor/reset_search.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "display/markup.h"
#include "display/utils.h"
#include "editor/database.h"
#include "editor/presentation.h"
#include "editor/reset_rules.h"
#include "editor/screen.h"
#include "editor/state.h"
#include "editor/store.h"
#include "platform/dos.h"
#include "toolkit/windows/dialog_text.h"

namespace editor {
namespace {

constexpr std::uint8_t kSearchCapacity = 50;
constexpr std::uint8_t kYes = 1;

void Advise(const std::string& text) { Shown().Message("Advisory:", toolkit::DialogText(text)); }

// The game name is matched as stored, its colour codes included; the real
// name by its visible letters only.
bool IsHit(const PlayerRecord& player, const std::string& wanted) {
  if (wanted.empty()) return false;
  if (display::UpperCase(player.GameName).find(wanted) != std::string::npos) return true;
  return display::StripMarkup(display::UpperCase(player.RealName)).find(wanted) != std::string::npos;
}

// A name field's text upper-cased into out. The field's whole width is
// folded (and the record's next bytes behind it, into the width given), a
// fixed number of bytes the compiler can do many at a time; only the text
// counts. markup tells whether the text holds a colour code or a tilde.
template <std::size_t Width>
std::string_view UpperCaseField(const RecordBytes& bytes, std::size_t at, std::size_t capacity, char (&out)[Width],
                                bool& markup) {
  static_assert(Width % 16 == 0 && Width < 256);
  // Bytes all through, which is what lets the loop be done 16 at a time.
  const auto length = static_cast<std::uint8_t>(std::min<std::size_t>(bytes[at], capacity));
  const std::uint8_t* text = &bytes[at + 1];
  std::uint8_t found = 0;
  for (std::uint8_t i = 0; i < Width; ++i) {
    const std::uint8_t c = text[i];
    found |= static_cast<std::uint8_t>((i < length) & ((c == '`') | (c == '~')));
    out[i] = static_cast<char>(c - (static_cast<std::uint8_t>(c - 'a') < 26 ? 'a' - 'A' : 0));
  }
  markup = found != 0;
  return {out, length};
}

// The folded widths stay inside the record: 1 + 64 and 52 + 32 bytes.
static_assert(offset::RealName + 1 + 64 <= kRecordSize && offset::GameName + 1 + 32 <= kRecordSize);

// IsHit on a record as stored, without building the record: a real name
// with neither a colour code nor a tilde shows as it is stored, so it is
// searched as it is; any other goes the long way.
bool IsStoredHit(const RecordBytes& bytes, const std::string& wanted) {
  if (wanted.empty()) return false;
  char game[32], real[64];
  bool markup = false;
  if (UpperCaseField(bytes, offset::GameName, kGameNameCapacity, game, markup).find(wanted) != std::string_view::npos)
    return true;
  const std::string_view shown = UpperCaseField(bytes, offset::RealName, kRealNameCapacity, real, markup);
  if (markup) return IsHit(ParseRecord(bytes), wanted);
  return shown.find(wanted) != std::string_view::npos;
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
  Shown().Notice(5, 24, {"  `0Running `!\"Reset Player's Stats\" `0process. 3-second delay."});

  // The rules judge the record as it is stored now: the add-on may have
  // changed it since the screen showed it, also during the notice.
  const PlayerRecord shown = CurrentPlayer;
  LoadCurrentRecord();
  ApplyResetRules(CurrentPlayer, [](std::string_view text) { Advise(std::string(text)); });
  return StoreCurrentPlayer(shown);
}

void SearchByName() {
  DatabasePath = DatabasePathFor(DatabaseDir);
  if (!display::FileExists(DatabasePath)) return;
  const std::string answer =
      Shown().AskText(kSearchCapacity, " Enter full or partial name: ", " Player Search ", "");
  const std::string wanted = display::UpperCase(answer);

  // The counter is as wide as the record count, so the walk reaches every
  // record of any database and ends. Records come in runs of one visit each,
  // the count taken with every run, so a file that shrinks meanwhile ends
  // the walk instead of failing a read. A hit is read again alone and asked
  // about only if it still is one, so the question shows the record as
  // stored now; after a question the walk goes on with a fresh visit.
  // The path is looked up once for the walk, and again after each question.
  std::optional<platform::dos::ResolvedOnce> lookups;
  lookups.emplace();
  std::vector<RecordBytes> run(kRecordsPerVisit);
  RecordBytes again{};
  std::uint32_t read = 0;
  std::uint32_t i = 0;
  std::uint16_t count = ReadRecordRun(i, run, read);
  bool ended = false;
  while (!ended && i < count) {
    if (read == 0) {
      // Counted but not there: the file is missing. Loading the record
      // alone ends the program with what is wrong, as it always did.
      LoadSearchRecord(static_cast<std::uint16_t>(i));
      run.front() = SerialiseRecord(SearchPlayer);
      read = 1;
    }
    const RecordBytes* latest = nullptr;
    bool asked = false;
    for (const RecordBytes& bytes : std::span(run).first(read)) {
      const auto record = static_cast<std::uint16_t>(i++);
      latest = &bytes;
      if (!IsStoredHit(bytes, wanted)) continue;
      // Gone since (the file shortened or removed): so is the rest.
      std::uint32_t one = 0;
      ReadRecordRun(record, std::span(&again, 1), one);
      if (one == 0) {
        ended = true;
        break;
      }
      latest = &again;
      if (!IsStoredHit(again, wanted)) continue;
      SearchPlayer = ParseRecord(again);
      if (Shown().AskYesNo("", HitQuestion(SearchPlayer)) == kYes) {
        CurrentRecordIndex = record;
        LoadCurrentRecord();
        DrawEditorScreen();
        return;
      }
      asked = true;
      lookups.reset();
      lookups.emplace();
      break;
    }
    if (!asked && latest) SearchPlayer = ParseRecord(*latest);
    // The count taken with the run holds for the moment the run was read;
    // after a question, or for records beyond the run, it is taken afresh.
    if (!ended && (asked || i < count)) count = ReadRecordRun(i, run, read);
  }
  // The answer is shown as typed: a "|" or "~" in it is no markup.
  Shown().Message(" Search Error! ", toolkit::DialogText("No match found for ").Literal(answer).Markup("!"));
}

}  // namespace editor

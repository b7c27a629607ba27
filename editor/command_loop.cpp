#include "editor/command_loop.h"

#include <cstdint>
#include <string_view>

#include "display/markup.h"
#include "display/utils.h"
#include "editor/database.h"
#include "editor/field_edit.h"
#include "editor/help_box.h"
#include "editor/reset_search.h"
#include "editor/screen.h"
#include "editor/state.h"
#include "editor/store.h"
#include "platform/console.h"

namespace editor {
namespace {

namespace con = platform::console;
using display::WriteMarkupLine;

constexpr std::uint16_t kNoticeMs = 3000;

// The count is taken afresh on every key, so records the add-on appends
// while the editor runs become reachable; it comes with the record in the
// same visit, and the screen shows that count.
void AdvanceOneRecord() {
  DrawEditorScreen(LoadPickedRecord([](std::uint16_t count) -> std::uint16_t {
    const auto next = static_cast<std::uint16_t>(CurrentRecordIndex + 1);
    return static_cast<int>(next) > count - 1 ? 0 : next;
  }));
}

void BackUpOneRecord() {
  DrawEditorScreen(LoadPickedRecord([](std::uint16_t count) -> std::uint16_t {
    if (CurrentRecordIndex != 0) return static_cast<std::uint16_t>(CurrentRecordIndex - 1);
    return count == 0 ? 0 : static_cast<std::uint16_t>(count - 1);
  }));
}

}  // namespace

StoreOutcome PlayerNumberNotice() {
  con::MoveCursor(1, 16);
  WriteMarkupLine("  `0The `$KESH Player Number `0field is display-only.  I don't see ");
  WriteMarkupLine("  `0a valid reason to allow it to be edited.  3-second delay. ");
  con::Wait(kNoticeMs);
  if (!DebugMode) return {};
  display::BlankLines(1);
  WriteMarkupLine("  `0Usage of `!/DEBUG `0parameter was detected, so user is ");
  WriteMarkupLine("  `0allowed to modify the Player Number field.  Do so with ");
  WriteMarkupLine("  `@CAUTION `0because it is a `@VERY `0important database field.");
  con::Wait(kNoticeMs);
  return EditPlayerNumber();
}

namespace {

// Keys that change the record: refused while the database is open
// read-only.
bool Writes(char key) { return (key >= '1' && key <= '9') || key == '*'; }

constexpr char kCommandKeys[] = "123456789QX][*";
constexpr char kHelpKey = '?';
constexpr std::uint8_t kF1Scan = 0x3B;

// As WaitForKey: an extended key's scan code counts as a character (PgDn's
// is Q's), except F1's, which opens the help as ? does.
char ReadCommandKey() {
  for (;;) {
    auto key = static_cast<std::uint8_t>(con::ReadConsoleKey());
    const bool extended = key == 0;
    if (extended) key = static_cast<std::uint8_t>(con::ReadConsoleKey());
    if (extended ? key == kF1Scan : key == kHelpKey) return kHelpKey;
    if (key >= 'a' && key <= 'z') key = static_cast<std::uint8_t>(key - 'a' + 'A');
    if (key != 0 && std::string_view(kCommandKeys).find(static_cast<char>(key)) != std::string_view::npos)
      return static_cast<char>(key);
  }
}

}  // namespace

void RunCommandLoop() {
  // One visit gives the first screen its count and tells of records the
  // index cannot reach.
  const std::uint32_t records = CountStoredRecords();
  DrawEditorScreen(ReachableRecords(records));
  if (records > kReachableRecords) ShowUnreachableRecordsNotice(records);
  for (;;) {
    const char key = ReadCommandKey();
    if (ReadOnlyMode && Writes(key)) {
      ShowReadOnlyNotice();
      continue;
    }
    switch (key) {
      case '1': EditRealName(); break;
      case '2': EditGameName(); break;
      case '3': {
        const StoreOutcome outcome = PlayerNumberNotice();
        DrawEditorScreen();
        ShowStoreNotes(outcome);
        break;
      }
      case '4': EditVisitsToday(); break;
      case '5': EditKidsSold(); break;
      case '6': EditGems(); break;
      case '7': EditDefense(); break;
      case '8': EditStrength(); break;
      case '9': EditGoldCoins(); break;
      case 'X': SearchByName(); break;
      case ']': AdvanceOneRecord(); break;
      case '[': BackUpOneRecord(); break;
      case '*': {
        // Saved before the redraw, so that the screen shows the record as
        // written, other programs' changes included.
        const StoreOutcome outcome = ResetPlayerStats();
        DrawEditorScreen();
        ShowStoreNotes(outcome);
        break;
      }
      case kHelpKey: ShowHelpBox(); break;
      case 'Q': return;
      default: break;
    }
  }
}

}  // namespace editor

#include "editor/command_loop.h"

#include <cstdint>
#include <string_view>

#include "editor/database.h"
#include "editor/field_edit.h"
#include "editor/help_box.h"
#include "editor/presentation.h"
#include "editor/record_history.h"
#include "editor/reset_search.h"
#include "editor/screen.h"
#include "editor/state.h"
#include "editor/store.h"
#include "editor/undo.h"
#include "platform/console.h"

namespace editor {
namespace {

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
  Shown().Notice(1, 16, {"  `0The `$KESH Player Number `0field is display-only.  I don't see ",
                         "  `0a valid reason to allow it to be edited.  3-second delay. "});
  if (!DebugMode) return {};
  // Row 18 stays empty.
  Shown().Notice(1, 19, {"  `0Usage of `!/DEBUG `0parameter was detected, so user is ",
                         "  `0allowed to modify the Player Number field.  Do so with ",
                         "  `@CAUTION `0because it is a `@VERY `0important database field."});
  return EditPlayerNumber();
}

namespace {

// Keys that change the record: refused while the database is open
// read-only.
bool Writes(char key) { return (key >= '1' && key <= '9') || key == '*' || key == 'U'; }

// ? opens the help, as F1 does on the full screen. Up's scan code is H's,
// Shift+F2's U's and F5's ?'s: those count only typed.
constexpr char kCommandKeys[] = "123456789QX][*UH?";
constexpr char kTypedOnly[] = "UH?";
constexpr char kHelpKey = '?';

}  // namespace

void RunCommandLoop() {
  // One visit gives the first screen its count and tells of records the
  // index cannot reach.
  const std::uint32_t records = CountStoredRecords();
  DrawEditorScreen(ReachableRecords(records));
  if (records > kReachableRecords) ShowUnreachableRecordsNotice(records);
  for (;;) {
    const char key = Shown().ReadCommand(kCommandKeys, kTypedOnly);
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
      case 'U': UndoLastChange(); break;
      case 'H': ShowRecordHistory(); break;
      case kHelpKey: ShowHelpBox(); break;
      case 'Q': return;
      default: break;
    }
  }
}

}  // namespace editor

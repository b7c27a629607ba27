/*
 * Saves the current player, logs and remembers what the write changed, and words the notes on row
 * 24. Both store functions go through Store, differing in the save function passed and in whether
 * an undo step is kept. The resulting StoreOutcome is what ShowStoreNotes turns into a note.
 */
#include "editor/store.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "display/markup.h"
#include "display/utils.h"
#include "editor/change_log.h"
#include "editor/presentation.h"
#include "editor/state.h"

namespace editor {
namespace {

// NoteShown follows the text, so an empty note also clears the flag.
void WriteNote(const std::string& text) {
  Shown().Note(text);
  NoteShown = !text.empty();
}

// What the write changed, for U to take back.
void Remember(const SaveResult& saved) {
  UndoStep step{CurrentRecordIndex, {}, saved.stored, saved.written};
  for (PlayerField field : kAllFields)
    if (FieldDiffers(saved.stored, saved.written, field)) step.fields.push_back(field);
  // A save that changed no stored value adds no step, so undo has no empty steps to go through.
  if (!step.fields.empty()) UndoHistory.push_back(std::move(step));
}

StoreOutcome Store(const PlayerRecord& shown, SaveResult (*save)(), bool remembered) {
  // Both copies are taken before the save, which changes SeenPlayer; the comparison below needs
  // the values from before it.
  const PlayerRecord seen = SeenPlayer;
  const PlayerRecord edited = CurrentPlayer;
  ChangeLog log(DatabasePath, LogTarget(ChangeLogEnabled, ChangeLogFile));
  const SaveResult saved = save();
  log.Record(CurrentRecordIndex, saved.stored, saved.written);
  if (remembered) Remember(saved);
  StoreOutcome outcome;
  outcome.logError = log.Error();
  outcome.logName = ChangeLogFile;
  // Lists a field the operator left alone but whose written value differs from the screen's. With
  // gold shown as 100, unedited, and 250 in the file, gold is listed; had the operator edited it,
  // it would not be.
  for (PlayerField field : kAllFields)
    if (!FieldDiffers(edited, seen, field) && FieldDiffers(saved.written, shown, field))
      outcome.changedElsewhere.push_back(field);
  return outcome;
}

}  // namespace

StoreOutcome StoreCurrentPlayer(PlayerRecord shown) { return Store(shown, SaveCurrentRecord, true); }

StoreOutcome StoreUndoneFields(PlayerRecord shown) {
  return Store(shown, SaveCurrentRecordWhereUnchanged, false);
}

void ShowNote(const std::string& markup) { WriteNote(markup); }

// The combined case is tested first, since row 24 has room for one note and either later branch
// would drop half the news.
void ShowStoreNotes(const StoreOutcome& outcome) {
  const bool elsewhere = !outcome.changedElsewhere.empty();
  const std::string error = std::to_string(outcome.logError);
  // A file named with --log may be long and hold backticks: not on the row.
  const bool named = !outcome.logName.empty();
  if (elsewhere && outcome.logError != 0)
    WriteNote(std::string("  `0Record also changed elsewhere; `@") + (named ? "the log" : kChangeLogName) +
              " not written (error " + error + ").");
  else if (elsewhere)
    WriteNote("  `0Another program changed this record meanwhile; shown as stored now.");
  else if (outcome.logError != 0)
    WriteNote(std::string("  `@") + (named ? "The change log" : kChangeLogName) + " could not be written (error " +
              error + "); the record was saved.");
  else if (NoteShown)
    WriteNote("");  // an earlier note no longer tells the truth
}

void ShowUnreachableRecordsNotice(std::uint32_t records) {
  // Capped because the number is formatted as a signed 32-bit value: 3,000,000,000 records would
  // show as 2,147,483,647, not as a negative count.
  const auto shown = static_cast<std::int32_t>(std::min<std::uint32_t>(records, INT32_MAX));
  WriteNote("  `0The file holds " + display::ThousandsText(shown) + " records; those past `@65,535 `0cannot be reached.");
}

void ShowReadOnlyNotice() {
  WriteNote("  `0The database is open `@read-only`0: nothing is changed or written.");
}

}  // namespace editor

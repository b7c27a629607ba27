// Saving the current player on a live board: the merged write, the change
// log, and what the operator is told afterwards on row 24.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/database.h"
#include "editor/player_fields.h"

namespace editor {

struct StoreOutcome {
  // Fields that another program changed since the screen showed them and
  // that the save left as that program stored them.
  std::vector<PlayerField> changedElsewhere;
  // 0, or the DOS error of a change log that could not be written.
  int logError = 0;
  // The log as the operator named it, or empty for ROVADOD.LOG.
  std::string logName;
};

// Saves CurrentPlayer (SaveCurrentRecord: only what the operator changed
// goes into the record as stored) and logs every stored value it changed.
// The log is opened first, so that between the record stored and its lines
// there is only their one write; a log that cannot be opened is told after
// the save, which happens all the same.
// `shown` is the record as the screen shows it (a copy: the save changes
// SeenPlayer).
// A save that changed a stored value is remembered in UndoHistory.
StoreOutcome StoreCurrentPlayer(PlayerRecord shown);

// The same for an undo (SaveCurrentRecordWhereUnchanged: a field goes back
// only where the file still holds SeenPlayer's value), logged but not itself
// remembered, so that U goes on back through the run's changes.
StoreOutcome StoreUndoneFields(PlayerRecord shown);

// Row 24, without waiting: a note in markup (no stored name: its colour
// codes would act), taken away by the next save that has nothing to say.
void ShowNote(const std::string& markup);

// Row 24, without waiting: that the record was changed meanwhile, that the
// log could not be written. Nothing when neither happened.
void ShowStoreNotes(const StoreOutcome& outcome);

// Row 24, without waiting: the file holds more records than the screen can
// reach, so the count it shows is not the whole story.
void ShowUnreachableRecordsNotice(std::uint32_t records);

// Row 24, without waiting: a command that would write was refused because
// the database is open read-only.
void ShowReadOnlyNotice();

}  // namespace editor

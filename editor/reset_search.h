// The two commands that do more than edit one field: the stats reset and
// the search by name.
#pragma once

namespace editor {

// Clears the current player's stats in memory, one message per change; the
// command loop then redraws and saves.
void ResetPlayerStats();
// Walks the database for a name and makes a confirmed hit the current
// record.
void SearchByName();

}  // namespace editor

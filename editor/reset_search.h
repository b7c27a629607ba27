// The two commands that do more than edit one field: the stats reset and
// the search by name.
#pragma once

#include "editor/store.h"

namespace editor {

// Clears the stats of the current player as stored when the rules run, one
// message per change, and saves only what the rules changed; the command
// loop then redraws.
StoreOutcome ResetPlayerStats();
// Walks the database for a name and makes a confirmed hit the current
// record.
void SearchByName();

}  // namespace editor

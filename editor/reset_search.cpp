#include "editor/reset_search.h"

// Empty until the message and prompt dialogs are built; the dialog work
// completes them.

namespace editor {

void ResetPlayerStats() {}
void SearchByName() {}

}  // namespace editor

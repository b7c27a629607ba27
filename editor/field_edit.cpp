#include "editor/field_edit.h"

// Empty until the prompt dialogs are built; the dialog work completes them.

namespace editor {

void EditRealName() {}
void EditGameName() {}
void EditPlayerNumber() {}
void EditVisitsToday() {}
void EditKidsSold() {}
void EditGems() {}
void EditDefense() {}
void EditStrength() {}
void EditGoldCoins() {}

}  // namespace editor

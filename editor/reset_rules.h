// The stats reset's twelve rules, apart from any screen: the editor shows
// each message in a box, ombplay prints it.
#pragma once

#include <functional>
#include <string_view>

#include "editor/database.h"

namespace editor {

// Lowers a player number above 160 to 160 and sets every stat from visits
// to gold to zero, in the rules' order. Each rule that fires changes its
// field and then tells its message; the next rule is looked at only after
// `tell` returns. Names are never touched. The messages are texts of the
// program's own, there as long as it runs.
void ApplyResetRules(PlayerRecord& player, const std::function<void(std::string_view)>& tell);

}  // namespace editor

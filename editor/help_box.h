// The help box that F1 and ? open from the command loop: every command key
// and what it does, the run's state (read-only, the change log, the
// database) and the version. Any key closes it and does nothing else.
#pragma once

#include <string>

#include "toolkit/windows/dialog_text.h"

namespace editor {

// The box's text for the current state; one line per key of the table.
toolkit::DialogText HelpBoxText();
void ShowHelpBox();

}  // namespace editor

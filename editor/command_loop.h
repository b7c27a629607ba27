// The editor's only main loop: one command key at a time, until Q.
#pragma once

#include "editor/store.h"

namespace editor {

// Draws the editor screen and carries out command keys until Q (or PgDn,
// whose scan code is that of Q). Nothing is written on leaving: every change
// was saved when it was made.
void RunCommandLoop();

// Key 3: the notice that the player number is display-only on rows 16 and
// 17 and a 3-second wait; with /DEBUG a second notice, another wait and the
// number prompt, whose save it tells of. The caller redraws the screen.
StoreOutcome PlayerNumberNotice();

}  // namespace editor

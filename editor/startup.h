// The editor's main routine: libraries up, screen prepared, configuration
// read, then the editor or the missing-database notice.
#pragma once

namespace editor {

// Initialises every library once, each after the ones it uses.
void InitLibraries();
// The whole run; returns after the credits (exit code 0), otherwise ends by
// throwing platform::ProgramEnded.
void MainRoutine();

}  // namespace editor

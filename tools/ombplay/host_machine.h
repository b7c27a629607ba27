// The machine a command-line tool runs on: no screen and no keyboard, only
// the real clock, which the file services wait on when another program
// holds the database for a moment.
#pragma once

namespace ombplay {

// Installs the machine and starts the DOS file services.
void StartHostMachine();

}  // namespace ombplay

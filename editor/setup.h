// The first run: asks the operator for the database directory and writes
// ROVADOD.CFG.
#pragma once

namespace editor {

void RunFirstTimeSetup();

}  // namespace editor

#include "editor/startup.h"

#include "platform/console.h"
#include "platform/pc.h"

namespace editor {

void InitLibraries() { platform::console::InitConsole(); }

void MainRoutine() {
  InitLibraries();
  platform::console::ClearScreen();
  platform::EndProgram(0);
}

}  // namespace editor

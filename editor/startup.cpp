#include "editor/startup.h"

#include "platform/console.h"
#include "platform/pc.h"
#include "toolkit/screen/keyboard.h"

namespace editor {

void InitLibraries() {
  platform::console::InitConsole();
  toolkit::InitKeyboard();
}

void MainRoutine() {
  InitLibraries();
  platform::console::ClearScreen();
  platform::EndProgram(0);
}

}  // namespace editor

#include "editor/startup.h"

#include "platform/console.h"
#include "platform/pc.h"
#include "toolkit/forms/button_field.h"
#include "toolkit/forms/prompts.h"
#include "toolkit/forms/ridoze.h"
#include "toolkit/screen/colours.h"
#include "toolkit/screen/compositor.h"
#include "toolkit/screen/keyboard.h"
#include "toolkit/screen/strings.h"
#include "toolkit/screen/support.h"
#include "toolkit/screen/virtual_screens.h"
#include "toolkit/screen/video.h"
#include "toolkit/screen/writer.h"
#include "toolkit/windows/windows.h"

namespace editor {

void InitLibraries() {
  platform::console::InitConsole();
  toolkit::InitStrings();
  toolkit::InitSupport();
  toolkit::DetectVideo();
  toolkit::SetColorScheme();
  toolkit::InitScreen();
  toolkit::InitVirtualScreens();
  toolkit::InitKeyboard();
  toolkit::InitCompositor();
  toolkit::InitWindows();
  toolkit::InitForms();
  toolkit::InitButtonFields();
  toolkit::InitPrompts();
}

void MainRoutine() {
  InitLibraries();
  platform::console::ClearScreen();
  platform::EndProgram(0);
}

}  // namespace editor

/*
 * Runs the modules' start-up routines in one fixed order, from strings and video through windows
 * to forms and prompts. Calling it again would lose the list of open windows, because
 * InitCompositor sets WindowListHead to null.
 */
#include "toolkit/forms/toolkit_startup.h"

#include "toolkit/forms/button_field.h"
#include "toolkit/forms/prompts.h"
#include "toolkit/forms/form_manager.h"
#include "toolkit/screen/colours.h"
#include "toolkit/screen/compositor.h"
#include "toolkit/screen/keyboard.h"
#include "toolkit/screen/strings.h"
#include "toolkit/screen/support.h"
#include "toolkit/screen/video.h"
#include "toolkit/screen/virtual_screens.h"
#include "toolkit/screen/writer.h"
#include "toolkit/windows/windows.h"

namespace toolkit {

void InitToolkit() {
  InitStrings();
  InitSupport();
  DetectVideo();
  SetColorScheme();
  InitScreen();
  InitVirtualScreens();
  InitKeyboard();
  InitCompositor();
  InitWindows();
  InitForms();
  InitButtonFields();
  InitPrompts();
}

}  // namespace toolkit

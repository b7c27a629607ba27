// A fresh headless machine with the toolkit's modules started in the
// program's order, a minimal push button for forms that need one, and a
// recorder of what the screen showed while the program waited for input
// (the only moment a modal message box can be seen).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "toolkit/forms/toolkit_startup.h"
#include "toolkit/forms/form_loop.h"
#include "toolkit/forms/form_manager.h"
#include "toolkit/screen/colours.h"
#include "toolkit/screen/compositor.h"
#include "toolkit/screen/keyboard.h"
#include "toolkit/screen/mouse_state.h"
#include "toolkit/screen/strings.h"
#include "toolkit/screen/support.h"
#include "toolkit/screen/video.h"
#include "toolkit/screen/virtual_screens.h"
#include "toolkit/screen/writer.h"
#include "toolkit/windows/windows.h"

namespace forms_test {

inline void StartForms(headless::Options options = {}) {
  headless::Start(options);
  toolkit::InitToolkit();
}

// Screens seen while waiting, each kept once.
inline std::vector<std::string>& SeenScreens() {
  static std::vector<std::string> screens;
  return screens;
}

inline void RecordScreen() {
  std::string now = headless::ScreenText();
  auto& seen = SeenScreens();
  if (seen.empty() || seen.back() != now) seen.push_back(now);
}

inline void RecordScreensWhileWaiting() {
  SeenScreens().clear();
  toolkit::IdleHook = &RecordScreen;
}

// How many times the text came on the screen while the program waited (a
// message box shown twice counts twice).
inline int Appearances(const std::string& text) {
  int n = 0;
  bool shown = false;
  for (const auto& screen : SeenScreens()) {
    bool now = screen.find(text) != std::string::npos;
    if (now && !shown) ++n;
    shown = now;
  }
  return n;
}

// A plain push button: Enter and its hot key give its return code; drawn
// as its caption in the focused, default or ordinary button colour.
class TestButton : public toolkit::FormField {
 public:
  explicit TestButton(const toolkit::FieldRec& rec) : FormField(rec) {}

  std::uint8_t HandleKey(std::uint16_t key, std::uint8_t, std::uint8_t) override {
    return key == 13 ? static_cast<std::uint8_t>(ReturnCode) : 0;
  }
  void Draw(std::uint8_t mode) override {
    std::uint8_t slot = 53;
    if (mode <= toolkit::kDrawFocused)
      slot = 55;
    else if (toolkit::ActiveForm->DefaultButton == FieldID)
      slot = 58;
    toolkit::WriteAt(X, Y, toolkit::ActiveForm->Colour(slot), Text);
  }
  bool HotKeyTest(std::uint16_t& key, std::uint8_t& code) override {
    if (key == 0 || key != HotKey || !Enabled()) return false;
    key = 0;
    code = static_cast<std::uint8_t>(ReturnCode);
    return true;
  }
};

inline void MakeTestButton(std::uint8_t fieldID, const std::string& caption, std::uint8_t code,
                           bool isDefault = false) {
  toolkit::FieldNode* node = toolkit::FindFieldNode(fieldID);
  auto* button = toolkit::ChangeFieldKind<TestButton>(*node);
  button->Text = caption;
  button->Width = static_cast<std::uint8_t>(caption.size());
  button->X2 = static_cast<std::uint8_t>(button->X + caption.size() - 1);
  button->IsButton = true;
  button->Kind = toolkit::kObjectKind;
  button->Limits.SideBlockSize = toolkit::kPlainButtonSideBlock;
  button->ReturnCode = code;
  if (isDefault) toolkit::ActiveForm->DefaultButton = fieldID;
}

// Attributes of columns first..last of a row, one byte each.
inline std::string RowAttrs(int row, int first, int last) {
  std::string out;
  for (int c = first; c <= last; ++c) out += static_cast<char>(headless::AttrAt(c, row));
  return out;
}

}  // namespace forms_test

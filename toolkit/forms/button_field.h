// Push buttons inside a form: a caption with a hot letter, drawn raised with
// a shadow, pressed by Enter while focused, by a mouse click released over
// it, or by its hot key from anywhere in the form. Pressing one hands the
// form the button's return code.
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/forms/form_manager.h"

namespace toolkit {

// Whether the button being pressed is drawn pressed, so that asking for the
// same look again draws nothing.
extern bool ButtonShownPressed;

// Start-up of the button kind.
void InitButtonFields();

// Turns the field that AddField made into a button with this caption ("~"
// around the hot letter) and return code. An unknown fieldID does nothing.
void ButtonField(std::uint8_t fieldID, const std::string& caption, std::uint8_t code);
// ButtonField, then the active form's default button is this field.
void DefaultButtonField(std::uint8_t fieldID, const std::string& caption, std::uint8_t code);

class PushButton : public FormField {
 public:
  explicit PushButton(const FieldRec& rec) : FormField(rec) {}

  std::uint8_t HandleKey(std::uint16_t key, std::uint8_t x, std::uint8_t y) override;
  bool Validate() override { return true; }
  void Draw(std::uint8_t mode) override;
  void Load() override {}
  void Store() override {}
  bool HotKeyTest(std::uint16_t& key, std::uint8_t& code) override;
  void Done() override {}
  // The caption is not an edit buffer: clearing the field leaves it.
  void ClearText() override {}

  // Draws the pressed or the raised look (focused colours) when it differs
  // from the one shown.
  void ShowPressed(bool pressed);
  // Follows the held left button; true when it came up over the button.
  bool TrackPress();

 private:
  std::uint8_t FaceMiddle() const { return static_cast<std::uint8_t>(X + (X2 - X) / 2); }
  bool MouseOver(std::uint8_t mx, std::uint8_t my) const;
};

}  // namespace toolkit

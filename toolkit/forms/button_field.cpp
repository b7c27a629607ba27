/*
 * Turns form fields into push buttons, paints them raised, pressed or disabled, and hands back a
 * return code when one is pressed. ButtonField fills in the field; after that the form calls Draw,
 * HandleKey and HotKeyTest on it. ButtonShownPressed is shared by all buttons: ShowPressed
 * compares against it to skip needless drawing, MouseOver widens the target by it, and TrackPress
 * resets it before following the mouse. Drawing reads its colours from ActiveForm, which must
 * therefore be set.
 */
#include "toolkit/forms/button_field.h"

#include "platform/pc.h"
#include "toolkit/screen/compositor.h"
#include "toolkit/screen/frames.h"
#include "toolkit/screen/key_codes.h"
#include "toolkit/screen/mouse.h"
#include "toolkit/screen/strings.h"
#include "toolkit/screen/writer.h"

namespace toolkit {

bool ButtonShownPressed = false;

void InitButtonFields() { ButtonShownPressed = false; }

namespace {

constexpr std::uint32_t kPressedLookMs = 100;
// The pressed look is drawn from at most this much of the face text.
constexpr std::size_t kPressedFaceLength = 20;

// The caption brings its own inner blanks; the face adds one at each side.
std::string Face(const std::string& caption) { return (" " + caption + " ").substr(0, kMaxString); }

// ShowPressed needs this because its callers go on to wait or poll, and the new look has to be
// visible meanwhile.
void BringScreenUpToDate() {
  if (ActiveForm != nullptr && ActiveForm->Window != 0) RefreshScreen();
}

}  // namespace

void ButtonField(std::uint8_t fieldID, const std::string& caption, std::uint8_t code) {
  FieldNode* node = FindFieldNode(fieldID);
  if (node == nullptr || node->Field == nullptr) return;
  PushButton& button = *ChangeFieldKind<PushButton>(*node);
  button.Text = caption.substr(0, kMaxString);
  button.Picture.clear();
  // The hot letter markers take no room: "~O~K" at X 10 has Width 2, and X2 becomes 13, which
  // covers the four columns of " OK ".
  button.Width = static_cast<std::uint8_t>(RemoveChars(button.Text, 'A', HotKeyMarker).size());
  button.X2 = static_cast<std::uint8_t>(button.X + button.Width + 1);
  button.Y2 = button.Y;
  button.IsButton = true;
  button.Kind = kObjectKind;
  button.Limits.ObjectValue = 0;
  button.Limits.SideBlockSize = kPlainButtonSideBlock;
  button.Limits.ObjectWord = 0;
  // The code byte is kept widened as a signed value.
  button.ReturnCode =
      static_cast<std::uint16_t>(static_cast<std::int16_t>(static_cast<std::int8_t>(code)));
}

void DefaultButtonField(std::uint8_t fieldID, const std::string& caption, std::uint8_t code) {
  ButtonField(fieldID, caption, code);
  if (ActiveForm != nullptr) ActiveForm->DefaultButton = fieldID;
}

// The focused look comes first and returns early, so neither the default button nor the disabled
// colours affect it.
void PushButton::Draw(std::uint8_t mode) {
  const FormRec& form = *ActiveForm;
  if (mode == kDrawArrived || mode == kDrawFocused) {
    DrawButton(X, X2, Y, form.Colour(56), form.Colour(55), Face(Text));
    SetCursorPos(FaceMiddle(), Y);
    return;
  }
  std::uint8_t hot = form.Colour(54);
  std::uint8_t normal = form.Colour(53);
  // Disabled is tested before default, so a default button that is disabled still looks disabled.
  if (mode == kDrawDisabled || !Enabled()) {
    hot = normal = form.Colour(57);
  } else if (form.DefaultButton == FieldID) {
    hot = form.Colour(59);
    normal = form.Colour(58);
  }
  DrawButton(X, X2, Y, hot, normal, Face(Text));
}

std::uint8_t PushButton::HandleKey(std::uint16_t key, std::uint8_t x, std::uint8_t y) {
  // The low byte undoes the signed widening: code 200 is kept as 0xFFC8 and comes back as 200.
  const auto code = static_cast<std::uint8_t>(ReturnCode);
  if (key == kEnter) {
    ShowPressed(true);
    platform::Delay(kPressedLookMs);
    ShowPressed(false);
    return code;
  }
  if (key == kLeftClick && y == Y && x >= X && x <= X2) {
    // 0 tells the caller that nothing was pressed; a click slid off the button before release ends
    // here.
    if (!TrackPress()) return 0;
    ShowPressed(false);
    return code;
  }
  return 0;
}

bool PushButton::HotKeyTest(std::uint16_t& key, std::uint8_t& code) {
  // Key 0 is refused first, or it would match a button whose HotKey is 0. A key that is taken is
  // set to 0 so the caller sees it as used up.
  if (key == 0 || key != HotKey || !Enabled()) return false;
  key = 0;
  code = static_cast<std::uint8_t>(ReturnCode);
  return true;
}

void PushButton::ShowPressed(bool pressed) {
  if (ButtonShownPressed == pressed) return;
  const FormRec& form = *ActiveForm;
  const std::string face = Face(Text).substr(0, kPressedFaceLength);
  if (pressed) {
    DrawButtonDown(X, X2, Y, form.Colour(56), form.Colour(55), face);
    SetCursorPos(static_cast<std::uint8_t>(FaceMiddle() + 1), Y);
  } else {
    DrawButton(X, X2, Y, form.Colour(56), form.Colour(55), face);
    SetCursorPos(FaceMiddle(), Y);
  }
  ButtonShownPressed = pressed;
  BringScreenUpToDate();
}

bool PushButton::MouseOver(std::uint8_t mx, std::uint8_t my) const {
  // The pressed face sits one column further right.
  const int right = X2 + (ButtonShownPressed ? 1 : 0);
  return my == Y && mx >= X && mx <= right;
}

bool PushButton::TrackPress() {
  // Starting from the raised state makes the first ShowPressed(true) draw.
  ButtonShownPressed = false;
  for (;;) {
    bool left = false, middle = false, right = false;
    std::uint8_t mx = 0, my = 0;
    MouseStateLocal(left, middle, right, mx, my);
    const bool over = MouseOver(mx, my);
    if (!left) {
      // Released off the button: it must not stay drawn (or remembered)
      // pressed, or the next Enter would show no pressed look.
      if (!over) ShowPressed(false);
      // When the release is over the button it may still be drawn pressed; HandleKey raises it
      // afterwards.
      return over;
    }
    ShowPressed(over);
    platform::IdleWait();
  }
}

}  // namespace toolkit

#include "toolkit/forms/spin_field.h"

#include <limits>
#include <string>

#include "toolkit/forms/field_values.h"
#include "toolkit/screen/compositor.h"
#include "toolkit/screen/key_codes.h"
#include "toolkit/screen/keyboard.h"
#include "toolkit/screen/mouse.h"
#include "toolkit/screen/strings.h"
#include "toolkit/screen/video.h"
#include "toolkit/screen/writer.h"

namespace toolkit {
namespace {

constexpr std::uint8_t kArrowColour = 78;

}  // namespace

void SpinField(std::uint8_t fieldID, std::int32_t& v, std::uint8_t width, std::int32_t min,
               std::int32_t max, std::int32_t step) {
  FieldNode* node = FindFieldNode(fieldID);
  if (node == nullptr || !node->Field) return;
  SpinNumberField* field = ChangeFieldKind<SpinNumberField>(*node);
  field->Kind = kLongIntKind;
  field->Variable = &v;
  field->Picture = std::string(width, '#').substr(0, 80);
  // A max of 0 means no upper limit, even with a negative min: -10 and 0 give -10 to 2147483647.
  // Both 0 open the lower end too, down to -2147483647.
  field->Limits.Max = (max == 0 || max < min) ? std::numeric_limits<std::int32_t>::max() : max;
  field->Limits.Min = (min == 0 && max == 0) ? -std::numeric_limits<std::int32_t>::max() : min;
  field->Limits.Step = step <= 0 ? 1 : step;
  field->Width = width;
  field->X2 = static_cast<std::uint8_t>(field->X + width - 1);
  // Room for the arrow buttons, drawn in columns X2 + 1 to X2 + 4.
  field->ExtraWidth = 4;
  field->Load();
}

void SpinNumberField::Draw(std::uint8_t mode) {
  const FormRec* form = ActiveForm;
  if (form == nullptr) return;
  const auto arrows = static_cast<std::uint8_t>(X2 + 1);
  // The background comes from the screen cell already there, so the buttons' outer edges blend
  // into what surrounds the field.
  const std::uint8_t back = BackOf(ReadAttr(arrows, Y));
  if (Enabled()) {
    const std::uint8_t colour = form->Colour(kArrowColour);
    WriteAt(arrows, Y, MakeAttr(BackOf(colour), back), "\xDE  \xDD");
    // Down is at X2 + 2 and up at X2 + 3; the click tests in HandleKey and HoldArrow depend on
    // these columns.
    WriteAt(static_cast<std::uint8_t>(arrows + 1), Y, colour, "\x1F\x1E");
  } else {
    WriteAt(arrows, Y, MakeAttr(0, back), "    ");
  }
  MaskedField::Draw(mode);
}

std::uint8_t SpinNumberField::HandleKey(std::uint16_t key, std::uint8_t x, std::uint8_t y) {
  if (key == kAltUp) {
    SpinUp();
  } else if (key == kAltDown) {
    SpinDown();
  } else if (key == kLeftClick && y == Y && x == X2 + 2) {
    HoldArrow(false);
  } else if (key == kLeftClick && y == Y && x == X2 + 3) {
    HoldArrow(true);
  } else {
    return MaskedField::HandleKey(key, x, y);
  }
  return 0;
}

bool SpinNumberField::StepOnce(bool up) {
  std::int32_t value = 0;
  // The result is not looked at here, which is why each caller tests the text before stepping.
  ReadWholeNumber(Text, value);
  const bool unlimited = Limits.Max == Limits.Min;
  if (!unlimited && (up ? value >= Limits.Max : value <= Limits.Min)) return false;
  // Computed in 64 bits, so that 2147483647 + 1 can be compared instead of overflowing.
  const std::int64_t next = std::int64_t{value} + (up ? Limits.Step : -std::int64_t{Limits.Step});
  // A step past the 32-bit range, or to a number wider than the field, would
  // show one value and store another.
  if (next > std::numeric_limits<std::int32_t>::max() ||
      next < std::numeric_limits<std::int32_t>::min())
    return false;
  std::string text = IntToStr(static_cast<std::int32_t>(next));
  // With Width 2, a step from 99 to 100 is refused and the text stays 99; a minus sign takes a
  // place too.
  if (text.size() > Width) return false;
  Text = text;
  return true;
}

void SpinNumberField::SpinUp() {
  std::int32_t value = 0;
  if (!ReadWholeNumber(Text, value)) return;
  StepOnce(true);
  CursorEnd();
}

void SpinNumberField::SpinDown() {
  std::int32_t value = 0;
  if (!ReadWholeNumber(Text, value)) return;
  StepOnce(false);
  CursorEnd();
}

void SpinNumberField::HoldArrow(bool up) {
  std::int32_t value = 0;
  if (!ReadWholeNumber(Text, value)) {
    WaitMouseRelease();
    return;
  }
  FirstKey = false;
  const int arrowColumn = up ? X2 + 3 : X2 + 2;
  bool firstPause = true;
  for (;;) {
    bool left = false, middle = false, right = false;
    std::uint8_t mx = 0, my = 0;
    MouseStateLocal(left, middle, right, mx, my);
    if (!left) break;
    // Off the arrow the loop goes on without stepping, so sliding back while still holding resumes
    // it.
    if (my == Y && mx == arrowColumn) {
      StepOnce(up);
      Draw(kDrawFocused);
      if (ActiveForm && ActiveForm->Window != 0) RefreshScreen();
    }
    platform::Delay(firstPause ? RepeatDelay : RepeatRate);
    firstPause = false;
  }
  CursorEnd();
}

}  // namespace toolkit

// The masked kinds' routines, the validation messages and the picture
// rule; the masked field's editing is in masked_field.cpp, the conversions
// of its text in field_values.cpp.
#include "toolkit/forms/input_fields.h"

#include <algorithm>
#include <limits>

#include "toolkit/forms/field_values.h"
#include "toolkit/screen/strings.h"
#include "toolkit/screen/support.h"
#include "toolkit/windows/dialogs.h"

namespace toolkit {
namespace {

// Turns plain fields into masked ones bound to a string or long integer variable, and holds the
// per-character picture rule, the range check and the messages. Both kind routines find the node,
// replace its object through ChangeFieldKind, and then derive Width and X2 from the picture.
// CheckRange and ClearField work on the current field of ActiveForm and do nothing without one.
// Message texts come from FormSettings.
int PictureCharCount(const std::string& picture) {
  return static_cast<int>(std::count_if(picture.begin(), picture.end(), [](char c) { return IsPictureChar(c); }));
}

}  // namespace

// Judges one character without its position, so "1-2" passes three '#' places; the text as a whole
// is judged later, as in CheckRange.
bool SuitsPicture(std::uint8_t ch, std::uint8_t p) {
  switch (p) {
    case '#':
      return (ch >= '0' && ch <= '9') || ch == '-' || ch == '.' || ch == 'E' || ch == 'e';
    case '@':
      return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == ' ' || ch == ',' ||
             ch == '.' || ch == ':' || ch == ';' || ch == 129 || ch == 132 || ch == 142 ||
             ch == 148 || ch == 153 || ch == 154 || ch == 225;
    case '*':
    case '!':
      return true;
    default:
      return false;
  }
}

// ---- Messages ----------------------------------------------------------------------

void FieldFull() {
  // The tone sounds even when ShowFieldFull turns the box off.
  ClickTone();
  if (ActiveForm == nullptr || ActiveForm->ShowFieldFull)
    MessageBox(FormSettings.FullTitle, FormSettings.FullText);
}

void InvalidNumber() {
  ErrorTone();
  MessageBox(FormSettings.ValidationTitle, FormSettings.InvalidNumberText);
}

void RangeError(const std::string& min, const std::string& max) {
  // The parts are joined without added spaces, so RangeText and RangeJoiner must carry their own.
  ErrorTone();
  MessageBox(FormSettings.ValidationTitle, FormSettings.RangeText + min.substr(0, 80) +
                                               FormSettings.RangeJoiner + max.substr(0, 80));
}

void EmptyError() { MessageBox(FormSettings.ValidationTitle, FormSettings.EmptyText); }

void DateError(std::uint8_t dateFormat) {
  ErrorTone();
  MessageBox(FormSettings.ValidationTitle,
             FormSettings.DateErrorText + DateFormatName(dateFormat));
}

bool CheckRange(std::int32_t min, std::int32_t max, std::uint8_t maxLength,
                const std::string& limit) {
  const FormField* field = ActiveForm ? ActiveForm->Current() : nullptr;
  if (field == nullptr) return true;
  const std::string& text = field->Text;
  std::int32_t value = 0;
  // An empty text with BlankZero counts as 0 and is still range-checked, so a minimum of 1 refuses
  // it.
  bool isNumber = text.empty() && HasOption(field->Options, BlankZero)
                      ? true
                      : ReadWholeNumber(text, value);
  if (!isNumber) {
    InvalidNumber();
    return false;
  }
  // The last test compares as strings, not by value: with maxLength 9 and limit "2147483647", the
  // text "3000000000" is refused whatever value holds.
  if (value < min || value > max || (text.size() > maxLength && text > limit)) {
    RangeError(IntToStr(min), IntToStr(max));
    return false;
  }
  return true;
}

void ClearField() {
  FormField* field = ActiveForm ? ActiveForm->Current() : nullptr;
  if (field == nullptr) return;
  field->ClearText();
  field->Store();
}

// ---- Kind routines -----------------------------------------------------------------

void StringField(std::uint8_t fieldID, std::string& s, const std::string& picture) {
  FieldNode* node = FindFieldNode(fieldID);
  if (node == nullptr || !node->Field) {
    FormsErrorCode = kErrInvalidFieldID;
    return;
  }
  // The old field object is destroyed here, so earlier pointers to it are invalid; the node itself
  // stays.
  MaskedField* field = ChangeFieldKind<MaskedField>(*node);
  field->Kind = kStringKind;
  // Keeps the address of the caller's variable, which must outlive the field's use.
  field->Variable = &s;
  field->Text = s.substr(0, kMaxString);
  field->Picture = picture.substr(0, 80);
  field->Width = static_cast<std::uint8_t>(PictureCharCount(field->Picture));
  // Counts the whole picture, literals included, while Width counts input places only: five
  // characters at X 10 end at column 14.
  field->X2 = static_cast<std::uint8_t>(field->X + field->Picture.size() - 1);
  field->CursorEnd();
}

void LongIntField(std::uint8_t fieldID, std::int32_t& v, const std::string& picture,
                  std::int32_t min, std::int32_t max) {
  FieldNode* node = FindFieldNode(fieldID);
  if (node == nullptr || !node->Field) return;
  MaskedField* field = ChangeFieldKind<MaskedField>(*node);
  field->Kind = kLongIntKind;
  field->Variable = &v;
  // Eleven places hold the longest default value, -2147483647, with its sign.
  field->Picture = picture.empty() ? std::string(11, '#') : picture.substr(0, 80);
  // A max of 0 means no upper limit: 5 and 0 give 5 to 2147483647, while 0 and 50 stay as given.
  // The lower limit is opened only when both are 0.
  field->Limits.Max = (max == 0 || max < min) ? std::numeric_limits<std::int32_t>::max() : max;
  field->Limits.Min = (min == 0 && max == 0) ? -std::numeric_limits<std::int32_t>::max() : min;
  field->Width = static_cast<std::uint8_t>(PictureCharCount(field->Picture));
  field->X2 = static_cast<std::uint8_t>(field->X + field->Picture.size() - 1);
  // Comes last, since loading the text relies on the variable and picture set above.
  field->Load();
}

}  // namespace toolkit

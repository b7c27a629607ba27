// The masked input fields: a string field and a 32-bit number field that
// edit their text through a picture, and what every field kind shares: the
// validation messages, the field-full notice and ClearField.
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/forms/form_manager.h"

namespace toolkit {

// Turns the field that AddField made into a string field bound to s. An
// unknown fieldID sets FormsErrorCode 1005.
void StringField(std::uint8_t fieldID, std::string& s, const std::string& picture);
// A long-integer field bound to v. An empty picture is eleven "#"; Max 0 or
// below Min means no upper limit, Min = Max = 0 any value but -2147483648.
void LongIntField(std::uint8_t fieldID, std::int32_t& v, const std::string& picture,
                  std::int32_t min, std::int32_t max);

// Empties the current field, stores it, cursor on its first input position.
void ClearField();
// The field cannot take another character.
void FieldFull();

// Validation messages, each a message box under the validation title.
void InvalidNumber();
void RangeError(const std::string& min, const std::string& max);
void EmptyError();
void DateError(std::uint8_t dateFormat);
// The range check of the number kinds on the form's current field.
bool CheckRange(std::int32_t min, std::int32_t max, std::uint8_t maxLength,
                const std::string& limit);

// Whether ch suits the picture character p.
bool SuitsPicture(std::uint8_t ch, std::uint8_t p);

// The masked kinds' operations; kinds 1 to 9 share them.
class MaskedField : public FormField {
 public:
  explicit MaskedField(const FieldRec& rec) : FormField(rec) {}

  std::uint8_t HandleKey(std::uint16_t key, std::uint8_t x, std::uint8_t y) override;
  bool Validate() override;
  void Draw(std::uint8_t mode) override;
  void Load() override;
  void Store() override;
  void ClearText() override;

  // Cursor and editing steps.
  void CursorRight();
  void CursorLeft();
  void CursorHome();
  void CursorEnd();
  void InsertChar(std::uint8_t ch);
  void OverwriteChar(std::uint8_t ch);
  void DeleteChar();
  void BackspaceChar();
  void ClickInField();

  // The text merged into the picture with the form's pad character.
  std::string ScreenForm() const;

 protected:
  // Picture character at a screen column of the field (0 outside it).
  std::uint8_t PictureAt(int column) const;
  void PlaceScreenCursor() const;
};

}  // namespace toolkit

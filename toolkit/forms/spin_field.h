// The spin field: a long-integer field with two arrow buttons and a step,
// stepped by Alt+Up and Alt+Down or by holding the mouse on an arrow.
#pragma once

#include <cstdint>

#include "toolkit/forms/input_fields.h"

namespace toolkit {

// A long-integer field of Width digits bound to v, with the range rule of
// LongIntField and the step (1 when step <= 0).
void SpinField(std::uint8_t fieldID, std::int32_t& v, std::uint8_t width, std::int32_t min,
               std::int32_t max, std::int32_t step);

class SpinNumberField : public MaskedField {
 public:
  explicit SpinNumberField(const FieldRec& rec) : MaskedField(rec) {}

  std::uint8_t HandleKey(std::uint16_t key, std::uint8_t x, std::uint8_t y) override;
  void Draw(std::uint8_t mode) override;

  void SpinUp();
  void SpinDown();

 private:
  // One step up or down; false when the limit is reached or the result
  // would not fit the field.
  bool StepOnce(bool up);
  void HoldArrow(bool up);
};

}  // namespace toolkit

/*
 * Turns a field and its value into the text the operator reads, and a column name back into its
 * field; no state is kept between calls.
 */
#include "editor/field_display.h"

#include <charconv>
#include <cstdint>

#include "display/utils.h"

namespace editor {

const char* FieldLabel(PlayerField field) {
  switch (field) {
    case PlayerField::RealName: return "Real Name";
    case PlayerField::GameName: return "KESH Name";
    case PlayerField::PlayerNumber: return "Player #";
    case PlayerField::VisitsToday: return "Visits Today";
    case PlayerField::KidsSold: return "Kids Sold";
    case PlayerField::Gems: return "Gems";
    case PlayerField::Defense: return "Defense";
    case PlayerField::Strength: return "Strength";
    case PlayerField::Gold: return "Gold";
  }
  return "";
}

// Goes through kAllFields until a name matches exactly; a different case or a stray space gives
// nullopt.
std::optional<PlayerField> FieldNamed(std::string_view name) {
  for (PlayerField field : kAllFields)
    if (name == FieldName(field)) return field;
  return std::nullopt;
}

std::string ShownValue(PlayerField field, const std::string& value) {
  if (field == PlayerField::RealName || field == PlayerField::GameName) return "\"" + value + "\"";
  std::int32_t number = 0;
  const auto [end, failure] = std::from_chars(value.data(), value.data() + value.size(), number);
  // The whole text has to be a number that fits 32 bits: "12x", "+5" and "3000000000" all fail
  // here and come back unchanged, without quotes or separators.
  if (value.empty() || failure != std::errc() || end != value.data() + value.size()) return value;
  switch (field) {
    case PlayerField::Gems:
    case PlayerField::Defense:
    case PlayerField::Strength:
    case PlayerField::Gold: return display::ThousandsText(number);
    default: return display::NumberText(number);
  }
}

}  // namespace editor

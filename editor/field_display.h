// A field and its value in the operator's words, for the undo question and
// the record's history: the label, and a value as the editor screen shows
// it (numbers with the screen's separators, a name as its characters).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "editor/player_fields.h"

namespace editor {

// "Real Name", "KESH Name", "Player #", "Visits Today", "Kids Sold", "Gems",
// "Defense", "Strength", "Gold".
const char* FieldLabel(PlayerField field);

// The field whose column name (FieldName) this is.
std::optional<PlayerField> FieldNamed(std::string_view name);

// A value as FieldValue gives it (or as a log holds it, decoded), as the
// screen shows it: gems, defense, strength and gold with thousands
// separators, the other numbers plain, zero as 0 (a sentence reads better
// with it than with the screen's None); a name in double quotes, its bytes
// as they are. A number that is not one is shown as its text.
std::string ShownValue(PlayerField field, const std::string& value);

}  // namespace editor

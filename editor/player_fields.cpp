/*
 * Ties each player field to its column name, its limit, its command key, its text and its place in
 * a record. FieldValue reaches the numbers through the header's FieldNumber, so a new number field
 * needs a case there as well as in FieldName, FieldMaximum and CopyField. Nothing here holds
 * state.
 */
#include "editor/player_fields.h"

#include "editor/field_edit.h"

namespace editor {

const char* FieldName(PlayerField field) {
  switch (field) {
    case PlayerField::RealName: return "real_name";
    case PlayerField::GameName: return "kesh_name";
    case PlayerField::PlayerNumber: return "player_number";
    case PlayerField::VisitsToday: return "visits_today";
    case PlayerField::KidsSold: return "kids_sold";
    case PlayerField::Gems: return "gems";
    case PlayerField::Defense: return "defense";
    case PlayerField::Strength: return "strength";
    case PlayerField::Gold: return "gold";
  }
  return "";
}

std::int32_t FieldMaximum(PlayerField field) {
  switch (field) {
    case PlayerField::RealName:
    case PlayerField::GameName: return 0;
    case PlayerField::PlayerNumber: return 160;
    case PlayerField::VisitsToday: return MaxVisitsToday;
    case PlayerField::KidsSold: return 500;
    case PlayerField::Gems: return 5000;
    case PlayerField::Defense:
    case PlayerField::Strength: return 16000;
    case PlayerField::Gold: return MaxGoldCoins;
  }
  return 0;
}

// Rests on the order of the enumerators: Gems is the sixth, value 5, so '1' + 5 gives '6'.
char FieldKey(PlayerField field) { return static_cast<char>('1' + static_cast<int>(field)); }

std::string FieldValue(const PlayerRecord& r, PlayerField field) {
  // The names go first: FieldNumber gives 0 for them, which would come out as "0".
  if (field == PlayerField::RealName) return r.RealName;
  if (field == PlayerField::GameName) return r.GameName;
  return std::to_string(FieldNumber(r, field));
}

// Leaves the other fields of `to` as they were, so several changed fields can be taken over one
// call at a time.
void CopyField(PlayerRecord& to, const PlayerRecord& from, PlayerField field) {
  switch (field) {
    case PlayerField::RealName: to.RealName = from.RealName; break;
    case PlayerField::GameName: to.GameName = from.GameName; break;
    case PlayerField::PlayerNumber: to.PlayerNumber = from.PlayerNumber; break;
    case PlayerField::VisitsToday: to.VisitsToday = from.VisitsToday; break;
    case PlayerField::KidsSold: to.KidsSold = from.KidsSold; break;
    case PlayerField::Gems: to.Gems = from.Gems; break;
    case PlayerField::Defense: to.Defense = from.Defense; break;
    case PlayerField::Strength: to.Strength = from.Strength; break;
    case PlayerField::Gold: to.Gold = from.Gold; break;
  }
}

}  // namespace editor

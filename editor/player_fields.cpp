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

char FieldKey(PlayerField field) { return static_cast<char>('1' + static_cast<int>(field)); }

std::string FieldValue(const PlayerRecord& r, PlayerField field) {
  switch (field) {
    case PlayerField::RealName: return r.RealName;
    case PlayerField::GameName: return r.GameName;
    case PlayerField::PlayerNumber: return std::to_string(r.PlayerNumber);
    case PlayerField::VisitsToday: return std::to_string(r.VisitsToday);
    case PlayerField::KidsSold: return std::to_string(r.KidsSold);
    case PlayerField::Gems: return std::to_string(r.Gems);
    case PlayerField::Defense: return std::to_string(r.Defense);
    case PlayerField::Strength: return std::to_string(r.Strength);
    case PlayerField::Gold: return std::to_string(r.Gold);
  }
  return "";
}

bool FieldDiffers(const PlayerRecord& a, const PlayerRecord& b, PlayerField field) {
  switch (field) {
    case PlayerField::RealName: return a.RealName != b.RealName;
    case PlayerField::GameName: return a.GameName != b.GameName;
    case PlayerField::PlayerNumber: return a.PlayerNumber != b.PlayerNumber;
    case PlayerField::VisitsToday: return a.VisitsToday != b.VisitsToday;
    case PlayerField::KidsSold: return a.KidsSold != b.KidsSold;
    case PlayerField::Gems: return a.Gems != b.Gems;
    case PlayerField::Defense: return a.Defense != b.Defense;
    case PlayerField::Strength: return a.Strength != b.Strength;
    case PlayerField::Gold: return a.Gold != b.Gold;
  }
  return false;
}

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

// The nine fields of a player record as units of change: what an edit
// changed, what a merged write puts into the record as stored, and what the
// change log names.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "editor/database.h"

namespace editor {

enum class PlayerField : std::uint8_t {
  RealName,
  GameName,
  PlayerNumber,
  VisitsToday,
  KidsSold,
  Gems,
  Defense,
  Strength,
  Gold,
};

constexpr std::array<PlayerField, 9> kAllFields{
    PlayerField::RealName, PlayerField::GameName, PlayerField::PlayerNumber,
    PlayerField::VisitsToday, PlayerField::KidsSold, PlayerField::Gems,
    PlayerField::Defense, PlayerField::Strength, PlayerField::Gold,
};

// The column name that the dump's CSV and the change log use ("real_name",
// "kesh_name", "player_number", ...).
const char* FieldName(PlayerField field);

// The command key that edits the field, "1" to "9".
char FieldKey(PlayerField field);

// The largest value the editor's prompt for a number field takes (each
// starts at 0); 0 for the names. ombplay's checks hold values to the same.
std::int32_t FieldMaximum(PlayerField field);

// A number field's value; 0 for a name. Inline, as bulk commands ask it of
// every field of every record.
inline std::int64_t FieldNumber(const PlayerRecord& r, PlayerField field) {
  switch (field) {
    case PlayerField::PlayerNumber: return r.PlayerNumber;
    case PlayerField::VisitsToday: return r.VisitsToday;
    case PlayerField::KidsSold: return r.KidsSold;
    case PlayerField::Gems: return r.Gems;
    case PlayerField::Defense: return r.Defense;
    case PlayerField::Strength: return r.Strength;
    case PlayerField::Gold: return r.Gold;
    case PlayerField::RealName:
    case PlayerField::GameName: break;
  }
  return 0;
}

// Where a number field lies in a record and how many bytes it takes there;
// {0, 0} for a name, whose bytes are its length byte and its characters.
constexpr std::pair<std::size_t, std::size_t> FieldBytes(PlayerField field) {
  switch (field) {
    case PlayerField::PlayerNumber: return {offset::PlayerNumber, 1};
    case PlayerField::VisitsToday: return {offset::VisitsToday, 1};
    case PlayerField::KidsSold: return {offset::KidsSold, 2};
    case PlayerField::Gems: return {offset::Gems, 2};
    case PlayerField::Defense: return {offset::Defense, 2};
    case PlayerField::Strength: return {offset::Strength, 2};
    case PlayerField::Gold: return {offset::Gold, 4};
    case PlayerField::RealName:
    case PlayerField::GameName: break;
  }
  return {0, 0};
}

// A name as stored (its text, colour codes included), a number in decimal.
std::string FieldValue(const PlayerRecord& record, PlayerField field);

// Whether the two records hold different values in the field. A name is its
// text: the bytes behind it carry no value.
inline bool FieldDiffers(const PlayerRecord& a, const PlayerRecord& b, PlayerField field) {
  if (field == PlayerField::RealName) return a.RealName != b.RealName;
  if (field == PlayerField::GameName) return a.GameName != b.GameName;
  return FieldNumber(a, field) != FieldNumber(b, field);
}

// Takes the field's value from `from`. A name keeps the bytes behind the
// text that `to` holds, as every stored name does.
void CopyField(PlayerRecord& to, const PlayerRecord& from, PlayerField field);

}  // namespace editor

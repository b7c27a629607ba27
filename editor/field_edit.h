// The nine field editors of the command loop: each asks for the field's new
// value in a prompt dialog, stores it in CurrentPlayer, writes the record at
// once and redraws the field's value in place.
#pragma once

#include <cstdint>

#include "editor/store.h"

namespace editor {

constexpr std::uint8_t MaxVisitsToday = 20;
constexpr std::int32_t MaxGoldCoins = 2'000'000'000;

StoreOutcome EditRealName();
StoreOutcome EditGameName();
StoreOutcome EditPlayerNumber();
StoreOutcome EditVisitsToday();
StoreOutcome EditKidsSold();
StoreOutcome EditGems();
StoreOutcome EditDefense();
StoreOutcome EditStrength();
StoreOutcome EditGoldCoins();

}  // namespace editor

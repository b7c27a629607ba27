/*
 * Clears a player's stats in memory and reports each change through the caller's callback; saving
 * is left to the caller. Two single rules come first, then five fields pass through ResetStat,
 * which holds a negative and a positive rule for each. A field already at zero is left alone and
 * brings no message.
 */
#include "editor/reset_rules.h"

#include <cstdint>

namespace editor {
namespace {

constexpr std::uint8_t kHighestPlayerNumber = 160;

// Negative values come only from the add-on's own writes; they get their
// own message so the operator learns the file held them.
template <typename Stat>
void ResetStat(Stat& stat, const char* negativeText, const char* positiveText,
               const std::function<void(std::string_view)>& tell) {
  // At most one message per field: -5 is zeroed here, so the positive test below no longer holds.
  // The field is already changed when the callback runs.
  if (stat < 0) {
    stat = 0;
    tell(negativeText);
  }
  if (stat > 0) {
    stat = 0;
    tell(positiveText);
  }
}

}  // namespace

void ApplyResetRules(PlayerRecord& p, const std::function<void(std::string_view)>& tell) {
  if (p.PlayerNumber > kHighestPlayerNumber) {
    p.PlayerNumber = kHighestPlayerNumber;
    tell(" Resetting KESH Player # field to 160.");
  }
  if (p.VisitsToday > 0) {
    p.VisitsToday = 0;
    tell(" Resetting the Visits Today field to Zero.");
  }
  ResetStat(p.KidsSold, " Reset negative Kids Sold field to Zero.", " Resetting the Kids Sold field to Zero.", tell);
  ResetStat(p.Gems, " Reset negative Gems field to Zero.", " Resetting the Gems field to Zero.", tell);
  ResetStat(p.Defense, " Reset negative Defense Points field to Zero.",
            " Resetting the Defense Points field to Zero.", tell);
  ResetStat(p.Strength, " Reset negative Strength Points field to Zero.",
            " Resetting the Strength Points field to Zero.", tell);
  ResetStat(p.Gold, " Reset negative Gold field to Zero.", " Resetting the Gold field to Zero.", tell);
}

}  // namespace editor

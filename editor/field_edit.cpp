/*
 * Asks the operator for a new value of one field and carries it through to the file and the
 * screen. Each editor puts the answer into CurrentPlayer first and then calls SaveAndRedraw with
 * its field's key, which stores, redraws and hands back the outcome. The prompts offer the value
 * now in CurrentPlayer, so the right record has to be loaded before an editor is called.
 */
#include "editor/field_edit.h"

#include <string>

#include "display/markup.h"
#include "display/utils.h"
#include "editor/database.h"
#include "editor/player_fields.h"
#include "editor/presentation.h"
#include "editor/screen.h"
#include "editor/store.h"

namespace editor {
namespace {

// Every edit, a cancelled one included, makes its visit to the file: there
// is no save step, and the operator expects the file to hold what the screen
// shows. Fields that another program changed meanwhile are shown as stored.
StoreOutcome SaveAndRedraw(char key) {
  // The store comes before any drawing, because only its outcome tells which other fields have to
  // be drawn again.
  const StoreOutcome outcome = StoreCurrentPlayer(SeenPlayer);
  RedrawFieldValue(key);
  for (PlayerField field : outcome.changedElsewhere) RedrawFieldValue(FieldKey(field));
  ShowStoreNotes(outcome);
  return outcome;
}

std::string AskText(const std::string& prompt, const std::string& title, std::size_t capacity,
                    const std::string& current) {
  std::string answer = Shown().AskText(static_cast<std::uint8_t>(capacity), prompt, title, current);
  // Keeps CurrentPlayer within what the record can hold: a 23-character game name is cut to its
  // first 20.
  if (answer.size() > capacity) answer.resize(capacity);
  return answer;
}

std::int32_t AskNumber(const std::string& prompt, const std::string& title, std::int32_t current,
                       std::int32_t maximum) {
  // The lower bound is 0 for every number field; the callers' narrowing casts rely on the answer
  // staying between 0 and maximum.
  return Shown().AskNumber(prompt, title, current, 0, maximum);
}

}  // namespace

StoreOutcome EditRealName() {
  // Only the text changes here. RealNameBytes keeps the bytes as read, and SerialiseRecord lays a
  // changed text over them.
  CurrentPlayer.RealName = AskText("Enter REAL name for player", " Player Real Name Change ",
                                   kRealNameCapacity, CurrentPlayer.RealName);
  return SaveAndRedraw('1');
}

StoreOutcome EditGameName() {
  CurrentPlayer.GameName = AskText("Enter KESH Name for player", " Player Kesh Name Change ",
                                   kGameNameCapacity, CurrentPlayer.GameName);
  return SaveAndRedraw('2');
}

StoreOutcome EditPlayerNumber() {
  // The range in the prompt is only text; the limit passed on comes from FieldMaximum, so the two
  // have to be changed together. The cast needs a maximum of at most 255.
  CurrentPlayer.PlayerNumber = static_cast<std::uint8_t>(
      AskNumber("Enter player's KESH Player # (0-160)?", " KESH Player Number Change ",
                CurrentPlayer.PlayerNumber, FieldMaximum(PlayerField::PlayerNumber)));
  return SaveAndRedraw('3');
}

StoreOutcome EditVisitsToday() {
  CurrentPlayer.VisitsToday = static_cast<std::uint8_t>(
      AskNumber("Enter Visits Today (0-20)?", " Visits Today Change", CurrentPlayer.VisitsToday,
                FieldMaximum(PlayerField::VisitsToday)));
  return SaveAndRedraw('4');
}

StoreOutcome EditKidsSold() {
  CurrentPlayer.KidsSold = static_cast<std::int16_t>(
      AskNumber("Enter # of Kids Sold (0-500)?", " Kids Sold Today Change", CurrentPlayer.KidsSold,
                FieldMaximum(PlayerField::KidsSold)));
  return SaveAndRedraw('5');
}

StoreOutcome EditGems() {
  CurrentPlayer.Gems = static_cast<std::int16_t>(
      AskNumber("Enter # of Gems (0-5,000)?", " Gems Change ", CurrentPlayer.Gems, FieldMaximum(PlayerField::Gems)));
  return SaveAndRedraw('6');
}

StoreOutcome EditDefense() {
  // The field is a signed 16-bit number: 16,000 fits below its top of 32,767, and a maximum above
  // that would not survive the cast.
  CurrentPlayer.Defense = static_cast<std::int16_t>(
      AskNumber("Enter Defense Points (0-16,000)?", " Defense Change ", CurrentPlayer.Defense,
                FieldMaximum(PlayerField::Defense)));
  return SaveAndRedraw('7');
}

StoreOutcome EditStrength() {
  CurrentPlayer.Strength = static_cast<std::int16_t>(
      AskNumber("Enter Strength Points (0-16,000)?", " Strength Change ", CurrentPlayer.Strength,
                FieldMaximum(PlayerField::Strength)));
  return SaveAndRedraw('8');
}

StoreOutcome EditGoldCoins() {
  // Gold needs no cast, as it has the prompt's own 32 bits; 2,000,000,000 still lies below their
  // top of 2,147,483,647.
  CurrentPlayer.Gold = AskNumber("Enter Gold Coins (0 - 2 Billion)?", " Gold Coins Change", CurrentPlayer.Gold,
                                 FieldMaximum(PlayerField::Gold));
  return SaveAndRedraw('9');
}

}  // namespace editor

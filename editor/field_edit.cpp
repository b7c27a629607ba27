#include "editor/field_edit.h"

#include <string>

#include "display/markup.h"
#include "display/utils.h"
#include "editor/database.h"
#include "editor/screen.h"
#include "toolkit/forms/prompts.h"

namespace editor {
namespace {

// Where a field's value stands on the editor screen, and how many columns
// clearing it takes. The widths cover the widest text the field can show
// for any value the file may hold (-2,147,483,648 for the gold, -32,768 for
// the other stats), not only the values an edit can store, so that a
// narrower new value never leaves digits of a wider old one behind.
struct ValueArea {
  std::uint8_t column;
  std::uint8_t row;
  std::uint8_t blanks;
};

ValueArea AreaOf(char key) {
  switch (key) {
    case '1': return {22, 4, 50};
    case '2': return {22, 5, 20};
    case '3': return {59, 5, 5};
    case '4': return {22, 6, 5};
    case '5': return {58, 6, 6};
    case '6': return {22, 7, 7};
    case '7': return {58, 7, 7};
    case '8': return {22, 8, 7};
    default: return {52, 8, 14};
  }
}

// Every edit, a cancelled one included, is written at once: there is no
// save step, and the operator expects the file to hold what the screen shows.
void SaveAndRedraw(char key) {
  SaveCurrentRecord();
  const ValueArea area = AreaOf(key);
  display::WriteMarkupAt(area.column, area.row, display::RepeatChar(area.blanks, ' '));
  display::WriteMarkupAt(area.column, area.row, FieldText(key));
}

std::string AskText(const std::string& prompt, const std::string& title, std::size_t capacity,
                    const std::string& current) {
  std::string answer = toolkit::PromptString(0, 0, static_cast<std::uint8_t>(capacity), prompt, title,
                                             current, false);
  if (answer.size() > capacity) answer.resize(capacity);
  return answer;
}

std::int32_t AskNumber(const std::string& prompt, const std::string& title, std::int32_t current,
                       std::int32_t maximum) {
  return toolkit::PromptNumber(0, 0, prompt, title, current, 0, maximum, true);
}

}  // namespace

void EditRealName() {
  CurrentPlayer.RealName = AskText("Enter REAL name for player", " Player Real Name Change ",
                                   kRealNameCapacity, CurrentPlayer.RealName);
  SaveAndRedraw('1');
}

void EditGameName() {
  CurrentPlayer.GameName = AskText("Enter KESH Name for player", " Player Kesh Name Change ",
                                   kGameNameCapacity, CurrentPlayer.GameName);
  SaveAndRedraw('2');
}

void EditPlayerNumber() {
  CurrentPlayer.PlayerNumber = static_cast<std::uint8_t>(
      AskNumber("Enter player's KESH Player # (0-160)?", " KESH Player Number Change ",
                CurrentPlayer.PlayerNumber, 160));
  SaveAndRedraw('3');
}

void EditVisitsToday() {
  CurrentPlayer.VisitsToday = static_cast<std::uint8_t>(
      AskNumber("Enter Visits Today (0-20)?", " Visits Today Change", CurrentPlayer.VisitsToday,
                MaxVisitsToday));
  SaveAndRedraw('4');
}

void EditKidsSold() {
  CurrentPlayer.KidsSold = static_cast<std::int16_t>(
      AskNumber("Enter # of Kids Sold (0-500)?", " Kids Sold Today Change", CurrentPlayer.KidsSold, 500));
  SaveAndRedraw('5');
}

void EditGems() {
  CurrentPlayer.Gems = static_cast<std::int16_t>(
      AskNumber("Enter # of Gems (0-5,000)?", " Gems Change ", CurrentPlayer.Gems, 5000));
  SaveAndRedraw('6');
}

void EditDefense() {
  CurrentPlayer.Defense = static_cast<std::int16_t>(
      AskNumber("Enter Defense Points (0-16,000)?", " Defense Change ", CurrentPlayer.Defense, 16000));
  SaveAndRedraw('7');
}

void EditStrength() {
  CurrentPlayer.Strength = static_cast<std::int16_t>(
      AskNumber("Enter Strength Points (0-16,000)?", " Strength Change ", CurrentPlayer.Strength, 16000));
  SaveAndRedraw('8');
}

void EditGoldCoins() {
  CurrentPlayer.Gold = AskNumber("Enter Gold Coins (0 - 2 Billion)?", " Gold Coins Change", CurrentPlayer.Gold,
                                 MaxGoldCoins);
  SaveAndRedraw('9');
}

}  // namespace editor

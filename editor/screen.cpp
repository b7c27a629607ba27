#include "editor/screen.h"

#include <cstdint>

#include "display/markup.h"
#include "display/utils.h"
#include "editor/database.h"
#include "editor/presentation.h"
#include "editor/state.h"
#include "platform/console.h"
#include "toolkit/screen/writer.h"

namespace editor {
namespace {

namespace con = platform::console;
using display::NumberText;
using display::ThousandsText;
using display::WriteMarkup;
using display::WriteMarkupLine;

// A zero stat reads None; any other value, negative ones included, its
// number in Yellow.
std::string StatText(std::int32_t value, std::string (*format)(std::int32_t)) {
  return value == 0 ? "`#None" : "`$" + format(value);
}

constexpr std::uint8_t kNoteRow = 24;

void MoveTo(int column, int row) { con::MoveCursor(column, row); }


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

}  // namespace

std::string NameMarkup(const std::string& name) {
  std::string shown;
  for (char c : name) {
    if (c == '~') shown += '~';
    shown += c;
  }
  return shown;
}

void RedrawFieldValue(char key) { Shown().ShowField(key); }

void PaintFieldValue(char key) {
  const ValueArea area = AreaOf(key);
  display::WriteMarkupAt(area.column, area.row, display::RepeatChar(area.blanks, ' '));
  display::WriteMarkupAt(area.column, area.row, FieldText(key));
}

std::string FieldText(char key) {
  std::string text;
  switch (key) {
    case '1': text = "`!" + NameMarkup(CurrentPlayer.RealName); break;
    case '2': text = "`$" + NameMarkup(CurrentPlayer.GameName); break;
    case '3': text = "`@" + NumberText(CurrentPlayer.PlayerNumber); break;
    case '4': text = StatText(CurrentPlayer.VisitsToday, NumberText); break;
    case '5': text = StatText(CurrentPlayer.KidsSold, NumberText); break;
    case '6': text = StatText(CurrentPlayer.Gems, ThousandsText); break;
    case '7': text = StatText(CurrentPlayer.Defense, ThousandsText); break;
    case '8': text = StatText(CurrentPlayer.Strength, ThousandsText); break;
    case '9': text = StatText(CurrentPlayer.Gold, ThousandsText); break;
    default: break;
  }
  toolkit::HideCursor();
  return text;
}

std::string RecordNumberText() { return RecordNumberText(CountRecords()); }

std::string RecordNumberText(std::uint16_t count) {
  return "`$" + NumberText(CurrentRecordIndex + 1) + " `%of `@" + NumberText(count);
}

void DrawEditorScreen() { DrawEditorScreen(CountRecords()); }

void DrawEditorScreen(std::uint16_t count) { Shown().ShowRecord(count); }

void PaintEditorScreen(std::uint16_t count) {
  con::ClearScreen();
  display::WriteCentredLine("`%** `$Ombervale `0Player Database Editor `!" + VersionText +
                            " `%**");
  display::WriteCentredLine("`@OMBPLAY.DAT `%Record Number: " + RecordNumberText(count));
  WriteMarkupLine(" ");

  MoveTo(3, 4);
  WriteMarkupLine("`#(`%1`#) `!Real Name    `%: " + FieldText('1'));
  MoveTo(3, 5);
  WriteMarkup("`#(`%2`#) `!KESH Name    `%: " + FieldText('2'));
  MoveTo(45, 5);
  WriteMarkupLine("`#(`%3`#) `!Player #`%: " + FieldText('3'));
  MoveTo(3, 6);
  WriteMarkup("`#(`%4`#) `!Visits Today `%: " + FieldText('4'));
  MoveTo(38, 6);
  WriteMarkupLine("`#(`%5`#) `!Kids Sold     `%: " + FieldText('5'));
  MoveTo(3, 7);
  WriteMarkup("`#(`%6`#) `!Gems Received`%: " + FieldText('6'));
  MoveTo(38, 7);
  WriteMarkupLine("`#(`%7`#) `!Defense Points`%: " + FieldText('7'));
  MoveTo(3, 8);
  WriteMarkup("`#(`%8`#) `!Strength Pts `%: " + FieldText('8'));
  MoveTo(36, 8);
  WriteMarkupLine("`#(`%9`#) `!Gold Coins`%: " + FieldText('9'));
  WriteMarkupLine(" ");

  MoveTo(3, 10);
  WriteMarkup("`2(`0X`2) `%Search by Name");
  MoveTo(40, 10);
  WriteMarkupLine("`2(`0]`2) `%Advance One Record");
  MoveTo(3, 11);
  WriteMarkup("`2(`0[`2) `%Back Up One Record");
  MoveTo(40, 11);
  WriteMarkupLine("`2(`0*`2) `%Reset Player Stats");
  WriteMarkupLine(" ");

  MoveTo(3, 13);
  WriteMarkup("`$    Input key to change, or `%Q `$to Quit and Save.");
}

void PaintNote(const std::string& markup) {
  // Blanks up to column 79 only: a write into the last column would move
  // the cursor on to row 25.
  display::WriteMarkupAt(1, kNoteRow, display::RepeatChar(79, ' '));
  display::WriteMarkupAt(1, kNoteRow, markup);
  toolkit::HideCursor();
}

}  // namespace editor

// The nine field editors on a real database file: the prompt each shows,
// its range, what reaches the file byte for byte, and the redraw in place.
#include "editor/field_edit.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display/utils.h"
#include "editor/database.h"
#include "editor/state.h"
#include "platform/headless.h"
#include "tests/editor/editing_fixture.h"

namespace {

using editingtest::EditorTest;
using editingtest::ScreensShowing;
using editingtest::SeenScreens;
using editor::PlayerRecord;
using editor::RecordBytes;
using platform::Key;

// A record whose name fields hold bytes behind their texts, as the add-on
// leaves them after shortening a name, and a distinct value in every stat.
RecordBytes WornRecord() {
  RecordBytes b{};
  b.fill(0);
  // The real name has its length at byte 0 and room for 50 characters from byte 1. Ten letters
  // leave bytes 11 to 50 for 40 'q' fillers.
  const std::string real = "Abcdefghij";
  b[0] = static_cast<std::uint8_t>(real.size());
  std::memcpy(&b[1], real.data(), real.size());
  std::memset(&b[1 + real.size()], 'q', 50 - real.size());
  // The game name has its length at byte 51 and room for 20 characters from byte 52. Five letters
  // leave 15 bytes of 'w' behind them.
  const std::string game = "Zorro";
  b[51] = static_cast<std::uint8_t>(game.size());
  std::memcpy(&b[52], game.data(), game.size());
  std::memset(&b[52 + game.size()], 'w', 20 - game.size());
  // The numbers are set through PlayerRecord, so the serialiser puts them at their offsets. The
  // fillers must survive this round trip, as later tests look for them in the file.
  PlayerRecord p = editingtest::FromBytes(b);
  p.PlayerNumber = 7;
  p.VisitsToday = 3;
  p.KidsSold = 12;
  p.Gems = 250;
  p.Defense = 1200;
  p.Strength = 1500;
  p.Gold = 15000;
  return editingtest::BytesOf(p);
}

std::string Bytes(const RecordBytes& r) { return std::string(r.begin(), r.end()); }

// Three records, the middle one edited: the neighbours must not change.
std::string ThreeRecords() {
  PlayerRecord first = testsupport::MakePlayer("First", "One", 1);
  PlayerRecord last = testsupport::MakePlayer("Last", "Three", 3);
  return Bytes(editingtest::BytesOf(first)) + Bytes(WornRecord()) + Bytes(editingtest::BytesOf(last));
}

// Patches expected bytes without going through the serialiser, lowest byte first: 500 is 0x01F4,
// so a width of 2 stores F4 and then 01.
void PutLittleEndian(std::string& bytes, std::size_t at, std::uint32_t value, int width) {
  for (int i = 0; i < width; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
}

// The screen as it was, with one area of one row replaced.
std::string WithArea(std::string screen, int column, int row, const std::string& text) {
  // Columns and rows count from 1, and each row takes 80 characters plus a line break, hence 81.
  // Row 5, column 59 is at 4 * 81 + 58 = 382. The text must fit in its row, or it would overwrite
  // the line break.
  const std::size_t at = static_cast<std::size_t>(row - 1) * 81 + static_cast<std::size_t>(column - 1);
  screen.replace(at, text.size(), text);
  return screen;
}

// The text must not be longer than the width, because the unsigned subtraction would wrap to a
// huge length.
std::string Padded(const std::string& text, std::size_t width) { return text + std::string(width - text.size(), ' '); }

// Describes one number editor: what its prompt says, where its value lies in the record and where
// it is drawn. The offset counts from the start of the record, and blanks is the full width of the
// screen area that a redraw has to cover.
struct NumberField {
  const char* name;
  editor::StoreOutcome (*edit)();
  const char* title;
  const char* prompt;
  std::int32_t maximum;
  std::size_t offset;
  int width;  // bytes in the record
  int column, row, blanks;
  const char* topShown;
  const char* zeroShown;
  std::uint8_t colour;  // of the value's text
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// NumberField. Failures then show the field's name instead of a dump of the struct's bytes.
void PrintTo(const NumberField& f, std::ostream* os) { *os << f.name; }

// The fields lie back to back: each offset plus its width gives the next offset, from 72 up to 82
// + 4 = 86, the record size.
const NumberField kNumberFields[] = {
    {"PlayerNumber", editor::EditPlayerNumber, " KESH Player Number Change ",
     "Enter player's KESH Player # (0-160)?", 160, 72, 1, 59, 5, 5, "160", "0", 0x0C},
    {"VisitsToday", editor::EditVisitsToday, " Visits Today Change", "Enter Visits Today (0-20)?", 20, 73, 1, 22,
     6, 5, "20", "None", 0x0E},
    {"KidsSold", editor::EditKidsSold, " Kids Sold Today Change", "Enter # of Kids Sold (0-500)?", 500, 74, 2, 58,
     6, 6, "500", "None", 0x0E},
    {"Gems", editor::EditGems, " Gems Change ", "Enter # of Gems (0-5,000)?", 5000, 76, 2, 22, 7, 7, "5,000",
     "None", 0x0E},
    {"Defense", editor::EditDefense, " Defense Change ", "Enter Defense Points (0-16,000)?", 16000, 78, 2, 58, 7,
     7, "16,000", "None", 0x0E},
    {"Strength", editor::EditStrength, " Strength Change ", "Enter Strength Points (0-16,000)?", 16000, 80, 2,
     22, 8, 7, "16,000", "None", 0x0E},
    {"Gold", editor::EditGoldCoins, " Gold Coins Change", "Enter Gold Coins (0 - 2 Billion)?", 2000000000, 82, 4,
     52, 8, 14, "2,000,000,000", "None", 0x0E},
};

// Each TEST_P below runs once per table row, with a fresh database and screen for every run.
class NumberFieldTest : public EditorTest, public ::testing::WithParamInterface<NumberField> {};

TEST_P(NumberFieldTest, TopValueIsStoredWrittenAndRedrawnInPlace) {
  const NumberField& f = GetParam();
  // Record 1 is the middle one, so a write that strays to either side damages a neighbour and is
  // seen.
  OpenBytes(ThreeRecords(), 1);
  const std::string before = FileBytes();
  const std::string screenBefore = headless::ScreenText();

  // Keys are queued before the call because the editor runs its prompt to the end before it
  // returns.
  headless::Type(display::NumberText(f.maximum));
  headless::Key(Key::Enter);
  f.edit();

  // Must stop the test when nothing was recorded, since front() on an empty vector is undefined.
  ASSERT_FALSE(SeenScreens().empty());
  EXPECT_NE(SeenScreens().front().find(f.title), std::string::npos) << SeenScreens().front();
  EXPECT_NE(SeenScreens().front().find(f.prompt), std::string::npos) << SeenScreens().front();

  std::string expected = before;
  // For KidsSold the value starts at 86 + 74 = 160. Comparing the whole file afterwards also
  // proves that nothing else changed.
  PutLittleEndian(expected, editor::kRecordSize + f.offset, static_cast<std::uint32_t>(f.maximum), f.width);
  EXPECT_EQ(FileBytes(), expected);

  // Comparing the whole screen shows that the dialog is gone and that only the value's own area
  // was redrawn, padded to its width: "5,000" plus two blanks for Gems.
  EXPECT_EQ(headless::ScreenText(),
            WithArea(screenBefore, f.column, f.row, Padded(f.topShown, static_cast<std::size_t>(f.blanks))));
  EXPECT_EQ(headless::AttrAt(f.column, f.row), f.colour);
  EXPECT_FALSE(headless::CursorVisible());
  // No key may be left over, which would mean the prompt closed earlier than intended.
  EXPECT_EQ(headless::PendingSteps(), 0u);
}

TEST_P(NumberFieldTest, OneAboveTheTopIsRefusedWithTheRangeMessage) {
  const NumberField& f = GetParam();
  OpenBytes(ThreeRecords(), 1);
  const std::string before = FileBytes();
  const PlayerRecord inMemory = editor::CurrentPlayer;

  // Even for Gold the sum fits: 2,000,000,001 is below the 32-bit limit of 2,147,483,647.
  headless::Type(display::NumberText(f.maximum + 1));
  headless::Key(Key::Enter);  // refused: the message box
  headless::Key(Key::Enter);  // closes it; the prompt stays open
  headless::Key(Key::Esc);
  f.edit();

  const std::string message = "Error value must be in the range 0 to " + display::NumberText(f.maximum);
  const auto shown = ScreensShowing(message);
  // A screen is recorded per key taken, and the message box takes one key, so the message must
  // appear exactly once.
  ASSERT_EQ(shown.size(), 1u) << message;
  EXPECT_NE(shown.front().find(" Validation Error "), std::string::npos);
  // Escape still writes the record, so a refused value that had reached CurrentPlayer would show
  // up in the file.
  EXPECT_EQ(FileBytes(), before);
  EXPECT_EQ(editingtest::BytesOf(editor::CurrentPlayer), editingtest::BytesOf(inMemory));
}

TEST_P(NumberFieldTest, ZeroIsStoredAndShownAsNoneOrZero) {
  const NumberField& f = GetParam();
  OpenBytes(ThreeRecords(), 1);
  std::string expected = FileBytes();

  headless::Type("0");
  headless::Key(Key::Enter);
  f.edit();

  PutLittleEndian(expected, editor::kRecordSize + f.offset, 0, f.width);
  EXPECT_EQ(FileBytes(), expected);
  // The right column is inclusive, so Gems covers 22 to 28. The padding proves that no digit of
  // the old value stays behind "None" or "0".
  EXPECT_EQ(headless::RowText(f.row, f.column, f.column + f.blanks - 1),
            Padded(f.zeroShown, static_cast<std::size_t>(f.blanks)));
}

// The name becomes part of the test's name, so each table name must be unique and free of spaces
// and punctuation.
INSTANTIATE_TEST_SUITE_P(Fields, NumberFieldTest, ::testing::ValuesIn(kNumberFields),
                         [](const auto& info) { return std::string(info.param.name); });

using FieldEditTest = EditorTest;

// Cancelling stores nothing new, but the record is still written at once.
TEST_F(FieldEditTest, EscapeInEveryPromptWritesTheRecordUnchanged) {
  struct Routine {
    const char* name;
    editor::StoreOutcome (*edit)();
  };
  const Routine routines[] = {
      {"RealName", editor::EditRealName}, {"GameName", editor::EditGameName},
      {"PlayerNumber", editor::EditPlayerNumber}, {"VisitsToday", editor::EditVisitsToday},
      {"KidsSold", editor::EditKidsSold}, {"Gems", editor::EditGems},
      {"Defense", editor::EditDefense}, {"Strength", editor::EditStrength},
      {"Gold", editor::EditGoldCoins},
  };
  OpenBytes(ThreeRecords(), 1);
  const std::string before = FileBytes();
  const std::string screenBefore = headless::ScreenText();
  for (const Routine& r : routines) {
    SCOPED_TRACE(r.name);
    // Repeated for every routine, because the write of the previous one has moved the file time
    // forward and would make the check below pass by itself.
    AgeDatabase();
    headless::Key(Key::Esc);
    r.edit();
    EXPECT_TRUE(DatabaseWrittenSinceAged());
    // The bytes are the same before and after, so the modification time above is the only sign
    // that a write took place.
    EXPECT_EQ(FileBytes(), before);
    EXPECT_EQ(headless::ScreenText(), screenBefore);
    EXPECT_FALSE(headless::CursorVisible());
  }
}

// Values the file may hold beyond what an edit can store are wider than the
// stored ones; the redraw clears all of the old text.
TEST_F(FieldEditTest, ANarrowValueReplacesTheWidestOldOneCompletely) {
  struct Case {
    const char* name;
    editor::StoreOutcome (*edit)();
    void (*setOld)(PlayerRecord&);
    int column, row, blanks;
    const char* oldShown;
  };
  // Each old text fills its area exactly, such as "-32,768" in the 7 columns of Gems, so the check
  // before the edit needs no padding. KidsSold is shown without a thousands separator and needs
  // only 6 columns.
  const Case cases[] = {
      {"Gold", editor::EditGoldCoins, [](PlayerRecord& p) { p.Gold = INT32_MIN; }, 52, 8, 14, "-2,147,483,648"},
      {"Gems", editor::EditGems, [](PlayerRecord& p) { p.Gems = INT16_MIN; }, 22, 7, 7, "-32,768"},
      {"Defense", editor::EditDefense, [](PlayerRecord& p) { p.Defense = -32000; }, 58, 7, 7, "-32,000"},
      {"Strength", editor::EditStrength, [](PlayerRecord& p) { p.Strength = -10000; }, 22, 8, 7, "-10,000"},
      {"KidsSold", editor::EditKidsSold, [](PlayerRecord& p) { p.KidsSold = INT16_MIN; }, 58, 6, 6, "-32768"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerRecord p = testsupport::MakePlayer("Wide", "Values");
    c.setOld(p);
    Open({p});
    ASSERT_EQ(headless::RowText(c.row, c.column, c.column + c.blanks - 1), c.oldShown);

    headless::Type("7");
    headless::Key(Key::Enter);
    c.edit();
    // One digit replaces the full-width text, so every remaining column must have been blanked.
    EXPECT_EQ(headless::RowText(c.row, c.column, c.column + c.blanks - 1),
              Padded("7", static_cast<std::size_t>(c.blanks)));
  }
}

TEST_F(FieldEditTest, AShorterRealNameKeepsTheBytesBehindIt) {
  OpenBytes(ThreeRecords(), 1);
  const std::string screenBefore = headless::ScreenText();
  std::string expected = FileBytes();

  headless::Type("Bob");
  headless::Key(Key::Enter);
  editor::EditRealName();

  ASSERT_FALSE(SeenScreens().empty());
  EXPECT_NE(SeenScreens().front().find(" Player Real Name Change "), std::string::npos);
  EXPECT_NE(SeenScreens().front().find("Enter REAL name for player"), std::string::npos);
  // Only the length byte and the three new letters change in the expected file; the old tail is
  // left in place.
  expected[editor::kRecordSize + 0] = 3;
  expected.replace(editor::kRecordSize + 1, 3, "Bob");
  EXPECT_EQ(FileBytes(), expected);
  // "Bob" covers bytes 1 to 3. From byte 4 on, 47 bytes remain of the 50: the last seven letters
  // of the old name and the 40 fillers.
  EXPECT_EQ(Bytes(FileRecord(1)).substr(4, 47), "defghij" + std::string(40, 'q'));
  EXPECT_EQ(editor::CurrentPlayer.RealName, "Bob");
  EXPECT_EQ(headless::ScreenText(), WithArea(screenBefore, 22, 4, Padded("Bob", 50)));
  EXPECT_EQ(headless::AttrAt(22, 4), 0x0B);
}

TEST_F(FieldEditTest, AShorterGameNameKeepsTheBytesBehindIt) {
  OpenBytes(ThreeRecords(), 1);
  const std::string screenBefore = headless::ScreenText();
  std::string expected = FileBytes();

  headless::Type("Ace");
  headless::Key(Key::Enter);
  editor::EditGameName();

  ASSERT_FALSE(SeenScreens().empty());
  EXPECT_NE(SeenScreens().front().find(" Player Kesh Name Change "), std::string::npos);
  EXPECT_NE(SeenScreens().front().find("Enter KESH Name for player"), std::string::npos);
  expected[editor::kRecordSize + 51] = 3;
  expected.replace(editor::kRecordSize + 52, 3, "Ace");
  EXPECT_EQ(FileBytes(), expected);
  // "Ace" covers bytes 52 to 54, which leaves 17 of the 20: "ro" from "Zorro" and the 15 fillers.
  EXPECT_EQ(Bytes(FileRecord(1)).substr(55, 17), "ro" + std::string(15, 'w'));
  EXPECT_EQ(headless::ScreenText(), WithArea(screenBefore, 22, 5, Padded("Ace", 20)));
  EXPECT_EQ(headless::AttrAt(22, 5), 0x0E);
}

// At 20 letters the name takes up all its bytes, leaving no filler, and fills columns 22 to 41 on
// the screen.
TEST_F(FieldEditTest, AGameNameAtFullLengthFillsItsField) {
  OpenBytes(ThreeRecords(), 1);
  headless::Type("ABCDEFGHIJKLMNOPQRST");
  headless::Key(Key::Enter);
  editor::EditGameName();
  const std::string record = Bytes(FileRecord(1));
  EXPECT_EQ(static_cast<std::uint8_t>(record[51]), 20);
  EXPECT_EQ(record.substr(52, 20), "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(headless::RowText(5, 22, 41), "ABCDEFGHIJKLMNOPQRST");
}

TEST_F(FieldEditTest, AnEmptyRealNameStoresLengthZero) {
  OpenBytes(ThreeRecords(), 1);
  const std::string before = FileBytes();

  headless::Char('e', {.ctrl = true});  // empties the field
  headless::Key(Key::Enter);
  editor::EditRealName();

  std::string expected = before;
  // Only the length goes to 0; the letters of the old name stay in the file behind it.
  expected[editor::kRecordSize + 0] = 0;
  EXPECT_EQ(FileBytes(), expected);
  EXPECT_EQ(editor::CurrentPlayer.RealName, "");
  // Columns 22 to 80 are 59 wide, so this checks the row up to its right edge and not just the 50
  // columns of the name.
  EXPECT_EQ(headless::RowText(4, 22, 80), std::string(59, ' '));
}

TEST_F(FieldEditTest, ARealNameWithColourCodesIsStoredWithThemAndShownInThem) {
  OpenBytes(ThreeRecords(), 1);
  headless::Type("`4Red `!Blue");
  headless::Key(Key::Enter);
  editor::EditRealName();

  const std::string record = Bytes(FileRecord(1));
  // The codes count towards the stored length: two code characters and "Red ", then two more and
  // "Blue", make 12. Only 8 of them are visible on the screen.
  EXPECT_EQ(static_cast<std::uint8_t>(record[0]), 12);
  EXPECT_EQ(record.substr(1, 12), "`4Red `!Blue");
  EXPECT_EQ(headless::RowText(4, 22, 31), "Red Blue  ");
  EXPECT_EQ(headless::AttrAt(22, 4), 0x04);
  // "Red " takes columns 22 to 25, so the second colour starts at column 26.
  EXPECT_EQ(headless::AttrAt(26, 4), 0x0B);
  // The next row keeps its own colours.
  EXPECT_EQ(headless::AttrAt(4, 5), 0x0F);
}

TEST_F(FieldEditTest, APlayerNumberEditWritesOnlyItsByte) {
  OpenBytes(ThreeRecords(), 1);
  std::string expected = FileBytes();
  headless::Type("42");
  headless::Key(Key::Enter);
  editor::EditPlayerNumber();
  // The number takes one byte at 86 + 72 = 158. A two-byte write would overwrite the visits stored
  // right behind it, and the comparison would fail.
  expected[editor::kRecordSize + 72] = 42;
  EXPECT_EQ(FileBytes(), expected);
  EXPECT_EQ(editor::CurrentPlayer.PlayerNumber, 42);
}

}  // namespace

/*
 * Checks the conversion between the stored bytes of a player record and a PlayerRecord in both
 * directions. Most tests parse the bytes from Fixture(), change some fields, serialise the record
 * and compare bytes, so that a value in the wrong place or a disturbed neighbour shows. A parsed
 * record also carries the bytes it was read from: what lies behind a short text, and even an
 * impossible length byte, comes back on writing unless that text was edited.
 */
#include <gtest/gtest.h>

#include "editor/database.h"
#include "editor/player_fields.h"

namespace {

using editor::ParseRecord;
using editor::PlayerRecord;
using editor::RecordBytes;
using editor::SerialiseRecord;

// A record as the add-on might leave it: short texts over older, longer
// ones, every integer field with a distinct byte pattern.
RecordBytes Fixture() {
  RecordBytes b{};
  // The filler is neither zero nor part of a text, so bytes behind a text that get cleared or read
  // by mistake stand out.
  b.fill(0xEE);
  // Each text is a length byte followed by its characters: 50 places from byte 1 for the real
  // name, 20 from byte 52 for the game name.
  b[0] = 10;
  std::string real = "Ten Chars!";
  std::copy(real.begin(), real.end(), b.begin() + 1);
  b[51] = 2;
  b[52] = 'G';
  b[53] = 'n';
  b[72] = 161;
  b[73] = 21;
  // Numbers are stored low byte first: for Gems, 0x88 + 0x13 * 256 = 136 + 4864 = 5000.
  b[74] = 0xFF, b[75] = 0xFF;  // KidsSold -1
  b[76] = 0x88, b[77] = 0x13;  // Gems 5000
  b[78] = 0x00, b[79] = 0x80;  // Defense -32768
  b[80] = 0xFF, b[81] = 0x7F;  // Strength 32767
  b[82] = 0x00, b[83] = 0x94, b[84] = 0x35, b[85] = 0x77;  // Gold 2,000,000,000
  return b;
}

TEST(RecordLayout, EveryFieldIsReadFromItsPlaceLittleEndian) {
  PlayerRecord p = ParseRecord(Fixture());
  EXPECT_EQ(p.RealName, "Ten Chars!");
  EXPECT_EQ(p.GameName, "Gn");
  EXPECT_EQ(p.PlayerNumber, 161);
  EXPECT_EQ(p.VisitsToday, 21);
  EXPECT_EQ(p.KidsSold, -1);
  EXPECT_EQ(p.Gems, 5000);
  EXPECT_EQ(p.Defense, -32768);
  EXPECT_EQ(p.Strength, 32767);
  EXPECT_EQ(p.Gold, 2000000000);
  EXPECT_EQ(SerialiseRecord(p), Fixture());
}

TEST(RecordLayout, EveryFieldIsWrittenToItsPlaceLittleEndian) {
  PlayerRecord p = ParseRecord(Fixture());
  p.PlayerNumber = 0x12;
  p.VisitsToday = 0x34;
  p.KidsSold = 0x0102;
  p.Gems = -2;
  p.Defense = 0x7F01;
  // -256 is 0xFF00, so 0x00 goes to byte 80 and 0xFF to byte 81; swapped, they would read as 255.
  p.Strength = -256;
  p.Gold = -2;
  RecordBytes b = SerialiseRecord(p);
  RecordBytes expected = Fixture();
  expected[72] = 0x12;
  expected[73] = 0x34;
  expected[74] = 0x02, expected[75] = 0x01;
  expected[76] = 0xFE, expected[77] = 0xFF;
  expected[78] = 0x01, expected[79] = 0x7F;
  expected[80] = 0x00, expected[81] = 0xFF;
  expected[82] = 0xFE, expected[83] = 0xFF, expected[84] = 0xFF, expected[85] = 0xFF;
  EXPECT_EQ(b, expected);
}

// ombplay changes a number in the stored bytes alone by these places: a
// field's changed value must change its bytes and no others.
TEST(RecordLayout, EachNumberFieldsBytesAreWhereItsValueIsWritten) {
  const RecordBytes before = Fixture();
  for (editor::PlayerField field : editor::kAllFields) {
    SCOPED_TRACE(editor::FieldName(field));
    const auto [at, size] = editor::FieldBytes(field);
    PlayerRecord changed = ParseRecord(before);
    PlayerRecord other;
    // Each value differs from the fixture's in every one of its bytes, as the check below
    // requires. A Defense of 256, for example, would leave byte 78 at 0x00 and fail.
    other.PlayerNumber = 7, other.VisitsToday = 3, other.KidsSold = 1, other.Gems = 2, other.Defense = 4,
    other.Strength = 5, other.Gold = 6;
    // Size 0 marks a field without number bytes; only the two texts may report it, so a number
    // field that lacks its place fails here.
    if (size == 0) {
      EXPECT_TRUE(field == editor::PlayerField::RealName || field == editor::PlayerField::GameName);
      continue;
    }
    editor::CopyField(changed, other, field);
    const RecordBytes after = SerialiseRecord(changed);
    // Compares both ways: bytes inside the field must change, and all others must stay.
    for (std::size_t i = 0; i < after.size(); ++i)
      EXPECT_EQ(after[i] != before[i], i >= at && i < at + size) << "byte " << i;
  }
}

TEST(RecordLayout, AShorterTextKeepsTheBytesBehindIt) {
  PlayerRecord p = ParseRecord(Fixture());
  p.RealName = "Bob";
  RecordBytes b = SerialiseRecord(p);
  RecordBytes expected = Fixture();
  expected[0] = 3;
  expected[1] = 'B', expected[2] = 'o', expected[3] = 'b';  // bytes 4-50 as they were
  EXPECT_EQ(b, expected);
  // The remaining " Chars!" is still in the bytes, but the length 3 keeps it out of the name.
  EXPECT_EQ(ParseRecord(b).RealName, "Bob");
}

TEST(RecordLayout, ATextLongerThanItsFieldIsCut) {
  PlayerRecord p = ParseRecord(Fixture());
  p.RealName = std::string(60, 'r');
  p.GameName = std::string(25, 'g');
  RecordBytes b = SerialiseRecord(p);
  // The length byte is cut along with the text; a length of 60 would claim characters beyond the
  // field.
  EXPECT_EQ(b[0], 50);
  EXPECT_EQ(b[51], 20);
  EXPECT_EQ(std::string(b.begin() + 1, b.begin() + 51), std::string(50, 'r'));
  EXPECT_EQ(std::string(b.begin() + 52, b.begin() + 72), std::string(20, 'g'));
  EXPECT_EQ(b[72], 161);  // the next field is untouched
}

TEST(RecordLayout, ALengthByteBeyondTheCapacityReadsNoFurtherThanTheField) {
  RecordBytes raw = Fixture();
  // Taken at its word, 200 would run through the game name and the numbers. Reading stops at the
  // 50 places: 10 characters of text and 40 of filler.
  raw[0] = 200;
  raw[51] = 255;
  PlayerRecord p = ParseRecord(raw);
  EXPECT_EQ(p.RealName.size(), 50u);
  EXPECT_EQ(p.RealName.substr(0, 10), "Ten Chars!");
  EXPECT_EQ(p.RealName.substr(10), std::string(40, '\xEE'));
  EXPECT_EQ(p.GameName, std::string("Gn") + std::string(18, '\xEE'));
  // Not edited: written back byte for byte, length bytes included.
  EXPECT_EQ(SerialiseRecord(p), raw);
  // Edited: a proper length, the other field still as read.
  p.GameName = "New";
  RecordBytes b = SerialiseRecord(p);
  // Only the edited text gets a new length: 200 stays, while 255 becomes 3.
  EXPECT_EQ(b[0], 200);
  EXPECT_EQ(b[51], 3);
  EXPECT_EQ(std::string(b.begin() + 52, b.begin() + 55), "New");
  EXPECT_EQ(b[55], 0xEE);
}

TEST(RecordLayout, AFreshRecordIsAllZeroBytes) {
  // Empty texts write length 0 and leave the places behind them zero, so a new record carries no
  // stray bytes.
  EXPECT_EQ(SerialiseRecord(PlayerRecord{}), RecordBytes{});
}

}  // namespace

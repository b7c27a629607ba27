/*
 * Builds player records that come out the same on every run and turns them into database bytes.
 * SamplePlayers(count) starts from the hand-made list and fills up with Generated, which seeds a
 * fresh Generator from the record's index. Both kinds of record pass through Make, which
 * serialises and parses them once. DatabaseBytes then joins the serialised records into one block.
 */
#include "tools/sample/sample_players.h"

namespace sample {
namespace {

using editor::PlayerRecord;

// Filled by position from braced lists, so the order of the members is part of every sample row
// below. Braces also refuse a constant that does not fit, such as 256 for playerNumber.
struct Stats {
  std::uint8_t playerNumber, visits;
  std::int16_t kids, gems, defense, strength;
  std::int32_t gold;
};

PlayerRecord Make(const std::string& realName, const std::string& gameName, Stats s) {
  PlayerRecord p;
  p.RealName = realName;
  p.GameName = gameName;
  p.PlayerNumber = s.playerNumber;
  p.VisitsToday = s.visits;
  p.KidsSold = s.kids;
  p.Gems = s.gems;
  p.Defense = s.defense;
  p.Strength = s.strength;
  p.Gold = s.gold;
  // Fix the field bytes as they would be read back from the file.
  return editor::ParseRecord(editor::SerialiseRecord(p));
}

// A name shortened in place, as the add-on leaves it: the old text's tail
// stays behind the new length.
PlayerRecord Renamed(PlayerRecord p, const std::string& realName, const std::string& gameName) {
  // The old tail can survive only because p already carries the field bytes that Make's round trip
  // gave it; a record with just its names set would have no longer text to leave behind.
  p.RealName = realName;
  p.GameName = gameName;
  return editor::ParseRecord(editor::SerialiseRecord(p));
}

// Small deterministic generator for the larger databases.
struct Generator {
  std::uint32_t state;
  std::uint32_t Next() {
    // Unsigned arithmetic wraps at 32 bits, which the sequence relies on. The shift drops the low
    // bits, the least random ones of such a generator, and leaves a value of 24 bits.
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
  // Gives 0 to limit - 1; the limit must be above zero, as it is the divisor.
  std::int32_t Below(std::int32_t limit) { return static_cast<std::int32_t>(Next() % static_cast<std::uint32_t>(limit)); }
};

const char* const kFirstNames[] = {"Ada", "Bram", "Cora", "Dax", "Elsa", "Finn", "Greta", "Hugo",
                                   "Iris", "Jory", "Kael", "Lena", "Milo", "Nora", "Osric", "Pia"};
const char* const kLastNames[] = {"Ashby", "Blackwood", "Crane", "Dunmore", "Elford", "Frost",
                                  "Gale", "Holt", "Ingram", "Kestrel", "Locke", "Marsh"};
const char* const kColours = "1234567890!@#$%";

PlayerRecord Generated(std::size_t index) {
  // The seed depends on the index alone, so a record is the same however many are asked for. The
  // order of the draws below matters too: moving or adding one changes the generated records.
  Generator g{static_cast<std::uint32_t>(index * 2654435761u + 12345u)};
  std::string first = kFirstNames[g.Below(16)];
  std::string last = kLastNames[g.Below(12)];
  std::string real = first + " " + last;
  std::string game = last.substr(0, 6) + std::to_string(index + 1);
  // About one name in three gets a colour code, at the cost of one more draw. The 15 is the length
  // of kColours, as 16 and 12 above are the lengths of the name lists; they must change together.
  if (g.Below(3) == 0) game = std::string("`") + kColours[g.Below(15)] + game;
  // At most eight characters stand before the number, so a capacity of 20 is passed only by
  // numbers of 13 digits or more.
  if (game.size() > editor::kGameNameCapacity) game.resize(editor::kGameNameCapacity);
  // A braced list is evaluated from left to right, so these draws have a fixed order, which
  // function arguments would not give. Each limit is one above the matching value of the Edith
  // Limits row.
  return Make(real, game,
              {static_cast<std::uint8_t>(g.Below(161)), static_cast<std::uint8_t>(g.Below(21)),
               static_cast<std::int16_t>(g.Below(501)), static_cast<std::int16_t>(g.Below(5001)),
               static_cast<std::int16_t>(g.Below(16001)), static_cast<std::int16_t>(g.Below(16001)),
               g.Below(2000000001)});
}

}  // namespace

std::vector<PlayerRecord> SamplePlayers() {
  const std::string fullReal = "Maximilian Bartholomew Fitzgerald-Worthington III";  // 49
  const std::string fullGame = "TheUnbreakableVaultX";                               // 20
  // The position counts: a short database takes the first rows, and the generated players start at
  // the index after the last one. A new row therefore shifts them, and kSamplePlayerCount must
  // follow. In the strings, a \x escape swallows every hex digit after it, so a letter from a to f
  // may not come directly behind one.
  std::vector<PlayerRecord> players = {
      Make("`!Aldric `0Thorne", "`@Dragonsbane", {1, 3, 12, 250, 1200, 1500, 15000}),
      Make("", "", {0, 0, 0, 0, 0, 0, 0}),
      Make(fullReal + "!", fullGame, {2, 5, 40, 900, 8000, 7000, 1234567}),
      Make("Negative Nancy", "`4InDebt", {3, 1, -1, -1, -32768, -5, -1}),
      Make("Max Everything", "`%Maximus", {255, 255, 32767, 32767, 32767, 32767, 2147483647}),
      Make("Edith Limits", "AtTheCap", {160, 20, 500, 5000, 16000, 16000, 2000000000}),
      Make("Bogus Number", "`8Ghost", {200, 2, 7, 30, 300, 310, 4500}),
      Renamed(Make("Bartholomew Longname of Eastmarch", "Longbeard the Old",
                   {4, 0, 1, 2, 3, 4, 5}),
              "Bob", "Bo"),
      Make("Zero Stats", "`2Fresh", {5, 0, 0, 0, 0, 0, 0}),
      Make("`#Shadow `5Weaver", "`5Nightshade", {6, 8, 90, 1700, 9000, 8800, 987654321}),
      Make("Sir Shadowmere", "Shadowmere", {7, 4, 15, 600, 2500, 2600, 75000}),
      Make("caf\x82 owner Ren\x82", "`3Barista", {8, 6, 22, 410, 3100, 2900, 330000}),
      Make("lowercase larry", "larry", {9, 9, 9, 9, 9, 9, 9}),
      Make("Gem Hoarder", "`$Glitter", {10, 2, 0, 4999, 100, 100, 50}),
      Make("Min Gold Below Zero", "Broke", {11, 1, 3, 10, 10, 10, -2147483647 - 1}),
      Make("`9Blue `!Cyan `@Red `%White", "`1R`2a`3i`4n`5b`6o`7w", {12, 7, 60, 800, 4000, 4100, 2500000}),
      Make("Tab\tand Bell\a", "Ctrl\x1b[31mName", {13, 3, 5, 50, 500, 500, 5000}),
      Make("Visitor Twenty", "Regular", {14, 20, 100, 1000, 5000, 5000, 1000000}),
      Make("Kid Seller", "`6Merchant", {15, 11, 499, 120, 700, 650, 45000}),
      Make("Strongarm Sally", "`4Crusher", {16, 5, 20, 300, 1000, 15999, 220000}),
      Make("Iron Wall", "`7Bulwark", {17, 5, 20, 300, 15999, 1000, 220000}),
      Make("Backtick at end`", "Odd`", {18, 1, 1, 1, 1, 1, 1}),
      Make("Thousand Aire", "Millionaire", {19, 2, 2, 2, 2, 2, 1000}),
      Make("Last Lucky Player", "`0Lucky", {159, 19, 499, 4999, 15999, 15999, 1999999999}),
      Make("Final Player", "`%TheEnd", {160, 1, 2, 3, 4, 5, 6}),
  };
  return players;
}

std::vector<PlayerRecord> SamplePlayers(std::size_t count) {
  std::vector<PlayerRecord> players = SamplePlayers();
  if (count < players.size()) {
    players.resize(count);
    return players;
  }
  players.reserve(count);
  // For a count of 30 this adds indexes 25 to 29, whose game names carry the numbers 26 to 30.
  for (std::size_t i = players.size(); i < count; ++i) players.push_back(Generated(i));
  return players;
}

std::vector<std::uint8_t> DatabaseBytes(const std::vector<PlayerRecord>& players) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(players.size() * editor::kRecordSize);
  for (const PlayerRecord& p : players) {
    editor::RecordBytes record = editor::SerialiseRecord(p);
    // Records follow each other directly, with no header or separator, in the order of the vector.
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  return bytes;
}

}  // namespace sample

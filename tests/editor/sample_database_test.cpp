/*
 * Checks the generated sample players at three levels: the records, their serialised bytes, and
 * the file written to disk. The small predicates describe edge cases, and the first test requires
 * a match for each among the default players. The later tests compare byte sequences, so a change
 * in generation order or serialisation shows up there.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/temp_dir.h"
#include "tools/sample/sample_players.h"

namespace {

using editor::PlayerRecord;

bool AllStatsZero(const PlayerRecord& p) {
  return p.VisitsToday == 0 && p.KidsSold == 0 && p.Gems == 0 && p.Defense == 0 && p.Strength == 0 &&
         p.Gold == 0;
}

// PlayerNumber and VisitsToday are left out; the range check on generated players gives them no
// lower bound either.
bool AnyNegative(const PlayerRecord& p) {
  return p.KidsSold < 0 || p.Gems < 0 || p.Defense < 0 || p.Strength < 0 || p.Gold < 0;
}

bool EveryFieldAtMaximum(const PlayerRecord& p) {
  return p.PlayerNumber == 255 && p.VisitsToday == 255 && p.KidsSold == 32767 && p.Gems == 32767 &&
         p.Defense == 32767 && p.Strength == 32767 && p.Gold == 2147483647;
}

// Looks at the part of the name field after the text: the range skips one leading byte and the
// name, then stops where GameName begins. A name that fills its field leaves an empty range, which
// gives false.
bool BytesBehindTheText(const PlayerRecord& p) {
  auto bytes = editor::SerialiseRecord(p);
  return std::any_of(bytes.begin() + 1 + p.RealName.size(), bytes.begin() + editor::offset::GameName,
                     [](std::uint8_t b) { return b != 0; });
}

TEST(SampleDatabase, TheTwentyFivePlayersCoverTheCasesThatMatter) {
  auto players = sample::SamplePlayers();
  ASSERT_EQ(players.size(), 25u);
  // Each predicate may be met by a different player.
  auto any = [&](auto predicate) { return std::any_of(players.begin(), players.end(), predicate); };
  EXPECT_TRUE(any([](const PlayerRecord& p) { return p.RealName.find('`') != std::string::npos; }));
  EXPECT_TRUE(any([](const PlayerRecord& p) { return p.GameName.find('`') != std::string::npos; }));
  EXPECT_TRUE(any([](const PlayerRecord& p) { return p.RealName.empty() && p.GameName.empty(); }));
  EXPECT_TRUE(any([](const PlayerRecord& p) { return p.RealName.size() == 50 && p.GameName.size() == 20; }));
  EXPECT_TRUE(any(AllStatsZero));
  EXPECT_TRUE(any(AnyNegative));
  EXPECT_TRUE(any(EveryFieldAtMaximum));
  EXPECT_TRUE(any([](const PlayerRecord& p) { return p.PlayerNumber > 160; }));
  EXPECT_TRUE(any(BytesBehindTheText));
}

TEST(SampleDatabase, LargerDatabasesAreTheSameEveryTimeAndStartWithTheTwentyFive) {
  auto small = sample::DatabaseBytes(sample::SamplePlayers());
  auto large = sample::DatabaseBytes(sample::SamplePlayers(1000));
  ASSERT_EQ(large.size(), 1000 * editor::kRecordSize);
  // Reads as many bytes from large as small holds, so the size assertion has to come first.
  EXPECT_TRUE(std::equal(small.begin(), small.end(), large.begin()));
  EXPECT_EQ(sample::DatabaseBytes(sample::SamplePlayers(1000)), large);
  EXPECT_EQ(sample::SamplePlayers(3).size(), 3u);
  auto generated = sample::SamplePlayers(1000);
  // The first twenty-five are skipped because they break these limits on purpose, for example with
  // a PlayerNumber above 160.
  for (std::size_t i = 25; i < generated.size(); ++i) {
    const PlayerRecord& p = generated[i];
    ASSERT_LE(p.RealName.size(), 50u);
    ASSERT_LE(p.GameName.size(), 20u);
    ASSERT_TRUE(p.PlayerNumber <= 160 && p.VisitsToday <= 20 && p.KidsSold >= 0 && p.KidsSold <= 500 &&
                p.Gems >= 0 && p.Gems <= 5000 && p.Defense >= 0 && p.Defense <= 16000 && p.Strength >= 0 &&
                p.Strength <= 16000 && p.Gold >= 0 && p.Gold <= 2000000000)
        << "generated player " << i << " is outside what the editor lets one store";
  }
}

TEST(SampleDatabase, TheFileHoldsTheRecordsAsSerialised) {
  testsupport::TempDir dir;
  std::string error;
  ASSERT_TRUE(sample::WriteSampleDatabase(dir.HostPath("OMBPLAY.DAT"), 40, error)) << error;
  auto bytes = sample::DatabaseBytes(sample::SamplePlayers(40));
  EXPECT_EQ(dir.ReadFile("OMBPLAY.DAT"), std::string(bytes.begin(), bytes.end()));
  // The directory "missing" was not created, so the write must fail and name the path in error.
  EXPECT_FALSE(sample::WriteSampleDatabase(dir.HostPath("missing/OMBPLAY.DAT"), 1, error));
  EXPECT_NE(error.find("missing/OMBPLAY.DAT"), std::string::npos);
}

}  // namespace

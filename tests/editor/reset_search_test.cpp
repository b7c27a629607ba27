// The stats reset and the name search on a real database file: the messages
// the reset gives and their order, which records the search offers, and what
// a confirmed hit does to the current record.
#include "editor/reset_search.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor/command_loop.h"
#include "editor/database.h"
#include "editor/state.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "platform/pc.h"
#include "tests/editor/editing_fixture.h"
#include "tests/support/temp_dir.h"
#include "toolkit/screen/keyboard.h"

namespace {

using editingtest::EditorTest;
using editingtest::LineWith;
using editingtest::ScreensShowing;
using editingtest::SeenScreens;
using editor::PlayerRecord;
using platform::Key;

// ---- Reset ------------------------------------------------------------------

const char* const kPlayerNumberText = " Resetting KESH Player # field to 160.";
const char* const kVisitsText = " Resetting the Visits Today field to Zero.";
const char* const kNegativeKidsText = " Reset negative Kids Sold field to Zero.";
const char* const kKidsText = " Resetting the Kids Sold field to Zero.";
const char* const kNegativeGemsText = " Reset negative Gems field to Zero.";
const char* const kGemsText = " Resetting the Gems field to Zero.";
const char* const kNegativeDefenseText = " Reset negative Defense Points field to Zero.";
const char* const kDefenseText = " Resetting the Defense Points field to Zero.";
const char* const kNegativeStrengthText = " Reset negative Strength Points field to Zero.";
const char* const kStrengthText = " Resetting the Strength Points field to Zero.";
const char* const kNegativeGoldText = " Reset negative Gold field to Zero.";
const char* const kGoldText = " Resetting the Gold field to Zero.";

const char* const kAllMessages[] = {kPlayerNumberText,     kVisitsText,   kNegativeKidsText,    kKidsText,
                                    kNegativeGemsText,     kGemsText,     kNegativeDefenseText, kDefenseText,
                                    kNegativeStrengthText, kStrengthText, kNegativeGoldText,    kGoldText};

// The advisory each recorded screen showed, in order.
std::vector<std::string> MessagesSeen() {
  std::vector<std::string> seen;
  for (const auto& screen : SeenScreens()) {
    std::string found = "(none)";
    for (const char* text : kAllMessages)
      if (screen.find(text) != std::string::npos && screen.find("Advisory:") != std::string::npos) found = text;
    seen.push_back(found);
  }
  return seen;
}

struct Stats {
  std::uint8_t playerNumber, visits;
  std::int16_t kids, gems, defense, strength;
  std::int32_t gold;
};

struct ResetCase {
  const char* name;
  Stats before;
  std::vector<std::string> messages;
};

void PrintTo(const ResetCase& c, std::ostream* os) { *os << c.name; }

const ResetCase kResetCases[] = {
    {"NegativeGemsAndGold", {3, 0, 0, -5, 0, 0, 100}, {kNegativeGemsText, kGoldText}},
    {"NothingToReset", {7, 0, 0, 0, 0, 0, 0}, {}},
    {"PlayerNumberAbove160", {200, 0, 0, 0, 0, 0, 0}, {kPlayerNumberText}},
    {"PlayerNumber160Stays", {160, 1, 0, 0, 0, 0, 0}, {kVisitsText}},
    {"EveryStatPositive",
     {161, 20, 500, 5000, 16000, 16000, 2000000000},
     {kPlayerNumberText, kVisitsText, kKidsText, kGemsText, kDefenseText, kStrengthText, kGoldText}},
    {"EveryStatNegative",
     {255, 255, -1, -32768, -2, -3, INT32_MIN},
     {kPlayerNumberText, kVisitsText, kNegativeKidsText, kNegativeGemsText, kNegativeDefenseText,
      kNegativeStrengthText, kNegativeGoldText}},
};

class ResetTest : public EditorTest, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(ResetTest, EachChangeIsAdvisedInOrderAndOnlyStatsChange) {
  const ResetCase& c = GetParam();
  PlayerRecord p = testsupport::MakePlayer("`!Real `@Name", "Game");
  p.PlayerNumber = c.before.playerNumber;
  p.VisitsToday = c.before.visits;
  p.KidsSold = c.before.kids;
  p.Gems = c.before.gems;
  p.Defense = c.before.defense;
  p.Strength = c.before.strength;
  p.Gold = c.before.gold;
  Open({p});
  const std::string fileBefore = FileBytes();
  for (std::size_t i = 0; i < c.messages.size(); ++i) headless::Key(Key::Enter);
  const std::uint64_t start = headless::NowMs();

  editor::ResetPlayerStats();

  EXPECT_EQ(MessagesSeen(), c.messages);
  EXPECT_EQ(headless::PendingSteps(), 0u);
  EXPECT_GE(headless::NowMs() - start, 3000u);
  const std::string notice = "  Running \"Reset Player's Stats\" process. 3-second delay.";
  EXPECT_EQ(headless::RowText(24, 5, 4 + static_cast<int>(notice.size())), notice);
  EXPECT_EQ(headless::AttrAt(7, 24), 0x0A);   // Running
  EXPECT_EQ(headless::AttrAt(15, 24), 0x0B);  // "Reset Player's Stats"

  const PlayerRecord& after = editor::CurrentPlayer;
  EXPECT_EQ(after.PlayerNumber, std::min<std::uint8_t>(c.before.playerNumber, 160));
  EXPECT_EQ(after.VisitsToday, 0);
  EXPECT_EQ(after.KidsSold, 0);
  EXPECT_EQ(after.Gems, 0);
  EXPECT_EQ(after.Defense, 0);
  EXPECT_EQ(after.Strength, 0);
  EXPECT_EQ(after.Gold, 0);
  EXPECT_EQ(after.RealName, "`!Real `@Name");
  EXPECT_EQ(after.GameName, "Game");
  // Saved by the reset itself: the file holds what the rules changed and
  // every other byte as it was.
  EXPECT_EQ(FileRecord(0), editingtest::BytesOf(after));
  EXPECT_EQ(FileBytes().size(), fileBefore.size());
}

INSTANTIATE_TEST_SUITE_P(Cases, ResetTest, ::testing::ValuesIn(kResetCases),
                         [](const auto& info) { return std::string(info.param.name); });

using CommandKeysTest = EditorTest;

// The reset writes after its last message; the command loop then redraws
// the whole screen, which also takes the notice away.
TEST_F(CommandKeysTest, StarInTheCommandLoopSavesThenRedraws) {
  PlayerRecord p = testsupport::MakePlayer("Gem Hoarder", "`$Glitter", 50);
  p.PlayerNumber = 170;
  p.Gems = 4999;
  Open({testsupport::MakePlayer("Other", "One"), p}, 1);
  headless::Type("*");
  for (int i = 0; i < 3; ++i) headless::Key(Key::Enter);
  headless::Type("Q");
  editor::RunCommandLoop();

  EXPECT_EQ(MessagesSeen(), (std::vector<std::string>{kPlayerNumberText, kGemsText, kGoldText}));
  PlayerRecord expected = p;
  expected.PlayerNumber = 160;
  expected.Gems = 0;
  expected.Gold = 0;
  EXPECT_EQ(FileRecord(1), editingtest::BytesOf(expected));
  EXPECT_EQ(FileRecord(0), editingtest::BytesOf(testsupport::MakePlayer("Other", "One")));
  EXPECT_EQ(headless::RowText(24), std::string(80, ' '));
  EXPECT_EQ(headless::RowText(5, 59, 61), "160");
  EXPECT_EQ(headless::RowText(7, 22, 25), "None");
  EXPECT_EQ(headless::RowText(8, 52, 55), "None");
}

// With /DEBUG the player number is edited after the notice, and the whole
// screen is drawn again afterwards.
TEST_F(CommandKeysTest, DebugModeLetsThePlayerNumberBeEditedAfterTheNotice) {
  Open({testsupport::MakePlayer("Ada", "Lace")});
  editor::DebugMode = true;
  const std::string before = FileBytes();
  headless::Type("3");
  headless::Type("161");
  headless::Key(Key::Enter);  // refused
  headless::Key(Key::Enter);  // the range message
  headless::Char('e', {.ctrl = true});  // empties the field
  headless::Type("150");
  headless::Key(Key::Enter);
  headless::Type("Q");
  editor::RunCommandLoop();

  EXPECT_EQ(ScreensShowing("Error value must be in the range 0 to 160").size(), 1u);
  std::string expected = before;
  expected[72] = static_cast<char>(150);
  EXPECT_EQ(FileBytes(), expected);
  EXPECT_EQ(headless::RowText(5, 59, 63), "150  ");
  EXPECT_EQ(headless::RowText(16), std::string(80, ' '));
  EXPECT_EQ(headless::RowText(21), std::string(80, ' '));
}

// ---- Search -------------------------------------------------------------------

using SearchTest = EditorTest;

// The hit questions the recorded screens showed, each as its second line.
std::vector<std::string> QuestionsSeen() {
  std::vector<std::string> lines;
  for (const auto& screen : ScreensShowing("Are you looking for:")) {
    lines.push_back(LineWith(screen, " known as "));
  }
  return lines;
}

bool AnyLineHas(const std::vector<std::string>& lines, std::size_t index, const std::string& text) {
  return index < lines.size() && lines[index].find(text) != std::string::npos;
}

std::vector<PlayerRecord> BobPlayers() {
  return {
      testsupport::MakePlayer("Ann Lee", "Zed"),
      testsupport::MakePlayer("JOE BOBBINS", "Ax"),     // the real name holds the letters in capitals
      testsupport::MakePlayer("Bobby Tables", "BoBcat"),  // both names match: asked once
      testsupport::MakePlayer("Quinn", "xBoB"),         // the game name in mixed case
  };
}

TEST_F(SearchTest, SmallLettersFindBothNamesAndEachRecordIsAskedAboutOnce) {
  Open(BobPlayers());
  headless::Type("bob");
  headless::Key(Key::Enter);
  headless::Key(Key::Esc);  // no
  headless::Key(Key::Esc);  // no
  headless::Key(Key::Esc);  // no
  headless::Key(Key::Enter);  // the no-match message
  editor::SearchByName();

  const auto questions = QuestionsSeen();
  ASSERT_EQ(questions.size(), 3u);
  EXPECT_TRUE(AnyLineHas(questions, 0, "Ax known as JOE BOBBINS?"));
  EXPECT_TRUE(AnyLineHas(questions, 1, "BoBcat known as Bobby Tables?"));
  EXPECT_TRUE(AnyLineHas(questions, 2, "xBoB known as Quinn?"));
  const auto failed = ScreensShowing("No match found for bob!");
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_NE(failed.front().find(" Search Error! "), std::string::npos);
  EXPECT_EQ(SeenScreens().back(), failed.front());
  EXPECT_EQ(editor::CurrentRecordIndex, 0);
  EXPECT_EQ(headless::PendingSteps(), 0u);
}

TEST_F(SearchTest, TheNoMatchMessageShowsTheAnswerAsTyped) {
  Open(BobPlayers());
  headless::Type("~zz|q");
  headless::Key(Key::Enter);
  headless::Key(Key::Enter);  // the no-match message
  editor::SearchByName();
  EXPECT_EQ(ScreensShowing("No match found for ~zz|q!").size(), 1u);
}

// A game name is matched as stored, so codes between its letters hide
// them; a real name is matched by what it shows.
TEST_F(SearchTest, TheRealNameIsFoundByItsVisibleLettersOnly) {
  Open({
      testsupport::MakePlayer("Plain", "B`4o`4b"),
      testsupport::MakePlayer("B`4o`!b Smith", "Gx"),
  });
  headless::Type("bob");
  headless::Key(Key::Enter);
  headless::Key(Key::Esc);    // no
  headless::Key(Key::Enter);  // the no-match message
  editor::SearchByName();

  const auto questions = QuestionsSeen();
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_TRUE(AnyLineHas(questions, 0, "Gx known as Bob Smith?")) << questions[0];
  EXPECT_EQ(ScreensShowing("No match found for bob!").size(), 1u);
}

// The question shows the names as stored: the dialog's markup characters in
// a name neither highlight, nor break the line, nor centre it.
TEST_F(SearchTest, TheQuestionShowsNamesWithMarkupCharactersAsTheyAre) {
  const std::string fiftyBars(50, '|');
  Open({
      testsupport::MakePlayer("Tilde|Two", "A~B~C"),
      testsupport::MakePlayer("Pat", "^Hat"),
      testsupport::MakePlayer(fiftyBars, "Bart"),
  });
  headless::Type("t");
  headless::Key(Key::Enter);
  for (int i = 0; i < 3; ++i) headless::Key(Key::Esc);  // no
  headless::Key(Key::Enter);  // the no-match message
  editor::SearchByName();

  const auto questions = QuestionsSeen();
  ASSERT_EQ(questions.size(), 3u);
  EXPECT_TRUE(AnyLineHas(questions, 0, " A~B~C known as Tilde|Two? ")) << questions[0];
  EXPECT_TRUE(AnyLineHas(questions, 1, " ^Hat known as Pat? ")) << questions[1];
  EXPECT_TRUE(AnyLineHas(questions, 2, " Bart known as " + fiftyBars + "? ")) << questions[2];
  // Not centred: the name's line starts where the question's first line does.
  const auto screens = ScreensShowing("^Hat");
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_EQ(LineWith(screens[0], "^Hat").find("^Hat"), LineWith(screens[0], "Are you").find("Are you"));
}

// What a name shows is what is searched: its text only, never the old text
// behind a shortened one, and a real name without its tilde commands.
TEST_F(SearchTest, ANameIsSearchedByItsTextAlone) {
  auto shortened = [](PlayerRecord p, std::size_t offset, std::uint8_t length) {
    editor::RecordBytes bytes = editingtest::BytesOf(p);
    bytes[offset] = length;
    return editingtest::FromBytes(bytes);
  };
  struct Case {
    const char* what;
    PlayerRecord player;
    bool found;
  } cases[] = {
      {"a tilde command between the letters", testsupport::MakePlayer("Bo~Wb Tilde", "Gx"), true},
      {"the old text behind a shortened real name",
       shortened(testsupport::MakePlayer("Al Bobson", "Gx"), editor::offset::RealName, 2), false},
      {"the old text behind a shortened game name",
       shortened(testsupport::MakePlayer("Al", "GxBob"), editor::offset::GameName, 2), false},
      {"the end of a full real name", testsupport::MakePlayer(std::string(47, 'x') + "Bob", "Gx"), true},
      {"the end of a full game name", testsupport::MakePlayer("Al", std::string(17, 'x') + "bOb"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SeenScreens().clear();
    Open({testsupport::MakePlayer("First", "One"), c.player});
    headless::Type("bob");
    headless::Key(Key::Enter);
    if (c.found) headless::Key(Key::Esc);  // no
    headless::Key(Key::Enter);            // the no-match message
    editor::SearchByName();
    EXPECT_EQ(QuestionsSeen().size(), c.found ? 1u : 0u);
    EXPECT_EQ(headless::PendingSteps(), 0u);
  }
}

TEST_F(SearchTest, EscapeAtThePromptWalksEveryRecordAndReportsTheEmptyText) {
  const auto players = BobPlayers();
  Open(players);
  headless::Key(Key::Esc);
  headless::Key(Key::Enter);
  editor::SearchByName();

  EXPECT_TRUE(QuestionsSeen().empty());
  EXPECT_EQ(ScreensShowing("No match found for !").size(), 1u);
  // The walk read the last record too.
  EXPECT_EQ(editingtest::BytesOf(editor::SearchPlayer), editingtest::BytesOf(players.back()));
  EXPECT_EQ(headless::PendingSteps(), 0u);
}

TEST_F(SearchTest, TwoHitsAnsweredNoEndInTheMessageAfterTheSecond) {
  Open({
      testsupport::MakePlayer("Mara Holt", "Kestrel"),
      testsupport::MakePlayer("Other", "Nobody"),
      testsupport::MakePlayer("Marathon Man", "Runner"),
  });
  const std::string screenBefore = headless::ScreenText();
  headless::Type("Mara");
  headless::Key(Key::Enter);
  headless::Char('n', {.alt = true});
  headless::Char('n', {.alt = true});
  headless::Key(Key::Enter);
  editor::SearchByName();

  const auto questions = QuestionsSeen();
  ASSERT_EQ(questions.size(), 2u);
  EXPECT_TRUE(AnyLineHas(questions, 0, "Kestrel known as Mara Holt?"));
  EXPECT_TRUE(AnyLineHas(questions, 1, "Runner known as Marathon Man?"));
  EXPECT_EQ(ScreensShowing("No match found for Mara!").size(), 1u);
  EXPECT_NE(SeenScreens().back().find("No match found for Mara!"), std::string::npos);
  // Nothing found: the screen is as it was and the record is the same.
  EXPECT_EQ(headless::ScreenText(), screenBefore);
  EXPECT_EQ(editor::CurrentRecordIndex, 0);
}

TEST_F(SearchTest, AConfirmedHitBecomesTheCurrentRecord) {
  const std::vector<PlayerRecord> players = {
      testsupport::MakePlayer("`!Aldric `0Thorne", "`@Dragonsbane", 15000),
      testsupport::MakePlayer("Other", "Nobody"),
      testsupport::MakePlayer("Last One", "Final"),
  };
  Open(players, 2);
  ASSERT_NE(headless::RowText(2).find("Record Number: 3 of 3"), std::string::npos);
  const std::string fileBefore = FileBytes();
  headless::Type("thorne");
  headless::Key(Key::Enter);
  headless::Key(Key::Enter);  // yes
  editor::SearchByName();

  const auto questions = QuestionsSeen();
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_TRUE(AnyLineHas(questions, 0, "`@Dragonsbane known as Aldric Thorne?"));
  EXPECT_EQ(editor::CurrentRecordIndex, 0);
  EXPECT_EQ(editingtest::BytesOf(editor::CurrentPlayer), editingtest::BytesOf(players[0]));
  EXPECT_NE(headless::RowText(2).find("Record Number: 1 of 3"), std::string::npos);
  EXPECT_NE(headless::RowText(4).find("Aldric Thorne"), std::string::npos);
  EXPECT_EQ(FileBytes(), fileBefore);
  EXPECT_EQ(headless::PendingSteps(), 0u);
}

TEST_F(SearchTest, AMissingDatabaseMakesTheCommandDoNothing) {
  Open(BobPlayers());
  const std::string screenBefore = headless::ScreenText();
  std::filesystem::remove(dir_.HostPath("OMBPLAY.DAT"));
  headless::Key(Key::Esc);
  editor::SearchByName();
  EXPECT_EQ(headless::PendingSteps(), 1u);
  EXPECT_TRUE(SeenScreens().empty());
  EXPECT_EQ(headless::ScreenText(), screenBefore);
}

// The record counter is as wide as the count, so a large database is walked
// to its end, and its later records can be chosen.
TEST_F(SearchTest, ADatabaseOfMoreThan256RecordsIsWalkedToTheEnd) {
  std::vector<PlayerRecord> players;
  for (int i = 0; i < 300; ++i)
    players.push_back(testsupport::MakePlayer("Player " + std::to_string(i), "G" + std::to_string(i)));
  players[299] = testsupport::MakePlayer("Needle Found", "Haystack");
  Open(players);

  headless::Type("zzz");
  headless::Key(Key::Enter);
  headless::Key(Key::Enter);  // the no-match message
  editor::SearchByName();
  EXPECT_EQ(ScreensShowing("No match found for zzz!").size(), 1u);
  EXPECT_EQ(editingtest::BytesOf(editor::SearchPlayer), editingtest::BytesOf(players[299]));

  SeenScreens().clear();
  headless::Type("needle");
  headless::Key(Key::Enter);
  headless::Key(Key::Enter);  // yes
  editor::SearchByName();
  EXPECT_EQ(QuestionsSeen().size(), 1u);
  EXPECT_EQ(editor::CurrentRecordIndex, 299);
  EXPECT_NE(headless::RowText(2).find("Record Number: 300 of 300"), std::string::npos);
}

// ---- The search's visits to the file ---------------------------------------

// Players named by number, one of them (if any) holding the name searched.
std::vector<PlayerRecord> Numbered(int count, int needleAt = -1) {
  std::vector<PlayerRecord> players;
  for (int i = 0; i < count; ++i)
    players.push_back(testsupport::MakePlayer("Player " + std::to_string(i), "G" + std::to_string(i)));
  if (needleAt >= 0) players[needleAt] = testsupport::MakePlayer("Needle Found", "Haystack");
  return players;
}

// Runs the action once, after the search's first visit to the file has
// closed it again: with the records it read in hand and none asked about.
class AfterFirstVisit {
 public:
  explicit AfterFirstVisit(std::function<void()> action) {
    platform::dos::AfterEveryRecordClose([this, action] {
      if (++closes_ == 1) action();
    });
  }
  ~AfterFirstVisit() { platform::dos::AfterEveryRecordClose(nullptr); }
  int Visits() const { return closes_; }

 private:
  int closes_ = 0;
};

int EndCode(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const platform::ProgramEnded& ended) {
    return ended.code;
  }
  return 0;
}

// A walk over 600 records that finds nothing opens the file three times,
// 256 records a visit, and leaves it unlocked.
TEST_F(SearchTest, TheWalkReadsUpTo256RecordsAVisit) {
  Open(Numbered(600));
  headless::Type("zzz");
  headless::Key(Key::Enter);
  headless::Key(Key::Enter);  // the no-match message
  AfterFirstVisit counter([] {});
  editor::SearchByName();
  EXPECT_EQ(counter.Visits(), 3);
  EXPECT_EQ(ScreensShowing("No match found for zzz!").size(), 1u);
  EXPECT_TRUE(testsupport::OtherProcessCanLock(dir_.HostPath("OMBPLAY.DAT")));
}

// While the question is up the file is not held: the add-on can write.
bool gLockableAtQuestion = false;
void NoteLockAtQuestion(std::uint16_t&, std::uint8_t&, std::uint8_t&) {
  if (headless::ScreenText().find("Are you looking for:") != std::string::npos)
    gLockableAtQuestion = testsupport::OtherProcessCanLock("OMBPLAY.DAT");
}

TEST_F(SearchTest, NothingIsLockedWhileAHitIsAskedAbout) {
  Open(Numbered(10, 4));
  headless::Type("needle");
  headless::Key(Key::Enter);
  headless::Key(Key::Esc);    // no
  headless::Key(Key::Enter);  // the no-match message
  gLockableAtQuestion = false;
  toolkit::KeyHook = &NoteLockAtQuestion;
  editor::SearchByName();
  EXPECT_TRUE(gLockableAtQuestion);
}

// The records are read ahead of the questions; a hit is read again just
// before it is asked about, so what is asked and chosen is what the file
// holds then.
TEST_F(SearchTest, ARecordChangedAfterTheRunWasReadIsAskedAboutAsStored) {
  struct Case {
    const char* what;
    PlayerRecord storedMeanwhile;
    std::vector<std::string> questions;
  } cases[] = {
      {"renamed, still a hit", testsupport::MakePlayer("Needle Moved", "Pincushion", 77),
       {"Pincushion known as Needle Moved?"}},
      {"no longer a hit", testsupport::MakePlayer("Thread", "Spool"), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SeenScreens().clear();
    std::vector<PlayerRecord> players = Numbered(20, 7);
    players[12] = testsupport::MakePlayer("Needle Again", "Second");
    Open(players);
    headless::Type("needle");
    headless::Key(Key::Enter);
    if (!c.questions.empty()) {
      headless::Key(Key::Enter);  // yes
    } else {
      headless::Key(Key::Esc);    // no, to record 12
      headless::Key(Key::Enter);  // the no-match message
    }
    std::vector<PlayerRecord> changed = players;
    changed[7] = c.storedMeanwhile;
    AfterFirstVisit change([&] { dir_.WriteFile("OMBPLAY.DAT", testsupport::DatabaseBytes(changed)); });
    editor::SearchByName();

    std::vector<std::string> expected = c.questions;
    if (c.questions.empty()) expected.push_back("Second known as Needle Again?");
    const auto questions = QuestionsSeen();
    ASSERT_EQ(questions.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_TRUE(AnyLineHas(questions, i, expected[i])) << questions[i];
    if (!c.questions.empty()) {
      EXPECT_EQ(editor::CurrentRecordIndex, 7);
      EXPECT_EQ(editingtest::BytesOf(editor::CurrentPlayer), editingtest::BytesOf(c.storedMeanwhile));
      EXPECT_NE(headless::RowText(4).find("Needle Moved"), std::string::npos);
    } else {
      EXPECT_EQ(editor::CurrentRecordIndex, 0);
      EXPECT_EQ(ScreensShowing("No match found for needle!").size(), 1u);
    }
  }
}

// The count is taken at every visit: a file that is shortened or removed
// while the walk goes on ends it with the message, also when the hit was
// already read ahead; what was read ahead and is gone is not asked about.
TEST_F(SearchTest, ADatabaseShortenedOrRemovedDuringTheWalkEndsItWithTheMessage) {
  struct Case {
    const char* what;
    int needleAt;
    int keptRecords;  // -1: the file is removed
  } cases[] = {
      {"shortened, the hit read ahead", 200, 100},
      {"shortened, the hit beyond the first run", 280, 100},
      {"removed, the hit read ahead", 200, -1},
      {"removed, the hit beyond the first run", 280, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SeenScreens().clear();
    std::vector<PlayerRecord> players = Numbered(300, c.needleAt);
    Open(players, 3);
    headless::Type("needle");
    headless::Key(Key::Enter);
    headless::Key(Key::Enter);  // the no-match message
    AfterFirstVisit change([&] {
      if (c.keptRecords < 0) {
        std::filesystem::remove(dir_.HostPath("OMBPLAY.DAT"));
      } else {
        std::filesystem::resize_file(dir_.HostPath("OMBPLAY.DAT"), c.keptRecords * editor::kRecordSize);
      }
    });
    EXPECT_EQ(EndCode([] { editor::SearchByName(); }), 0);
    EXPECT_TRUE(QuestionsSeen().empty());
    EXPECT_EQ(ScreensShowing("No match found for needle!").size(), 1u);
    EXPECT_EQ(editor::CurrentRecordIndex, 3);
    EXPECT_EQ(headless::PendingSteps(), 0u);
  }
}

// Removed while a hit is asked about: the walk goes on to the end of what
// the file now holds, nothing, as when the count was taken record by record.
TEST_F(SearchTest, ADatabaseRemovedWhileAHitIsAskedAboutEndsTheWalkWithTheMessage) {
  Open(Numbered(5, 0));
  headless::Type("needle");
  headless::Key(Key::Enter);
  headless::Key(Key::Esc);  // no
  headless::Key(Key::Enter);
  static std::string database;
  database = dir_.HostPath("OMBPLAY.DAT");
  toolkit::KeyHook = [](std::uint16_t&, std::uint8_t&, std::uint8_t&) {
    SeenScreens().push_back(headless::ScreenText());
    if (SeenScreens().back().find("Are you looking for:") != std::string::npos) std::filesystem::remove(database);
  };
  EXPECT_EQ(EndCode([] { editor::SearchByName(); }), 0);
  EXPECT_EQ(QuestionsSeen().size(), 1u);
  EXPECT_EQ(ScreensShowing("No match found for needle!").size(), 1u);
}

// Gone between the prompt and the first visit: nothing can be read, and the
// program ends with the file's error, as a load of the first record would.
TEST_F(SearchTest, ADatabaseRemovedBeforeTheFirstVisitEndsTheProgramWithError2) {
  Open(Numbered(5));
  headless::Type("x");
  headless::Key(Key::Enter);
  static std::string database;
  database = dir_.HostPath("OMBPLAY.DAT");
  toolkit::KeyHook = [](std::uint16_t&, std::uint8_t&, std::uint8_t&) { std::filesystem::remove(database); };
  EXPECT_EQ(EndCode([] { editor::SearchByName(); }), 2);
  EXPECT_EQ(platform::LastRunTimeErrorReport().rfind("Runtime error 2 at open OMBPLAY.DAT.", 0), 0u)
      << platform::LastRunTimeErrorReport();
}

}  // namespace

// The line presentation of the whole program on the headless machine: each
// command as a transcript of lines, the output free of terminal sequences
// and drawing glyphs, and the database written byte for byte as the full
// screen writes it for the same edits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "editor/database.h"
#include "editor/presentation.h"
#include "platform/headless.h"
#include "platform/line.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_checks.h"

namespace {

using editor::PlayerRecord;
using platform::Key;

using testsupport::Player;

// Runs the whole program against a small database and checks it through its line mode, where
// commands and answers are lines of text and the output is a transcript. Board supplies three
// records, which the fixture writes to a temporary directory before a test. RunLines plays a
// script and leaves the transcript in out_, RunScreen plays keys on the full screen, and Stored
// reads a record back from the file. Two tests do the same edits both ways and compare the
// database bytes, so the file must be reset between the runs. The others match transcripts and
// stored values against expected ones.
std::vector<PlayerRecord> Board() {
  return {
      Player("Alice Smith", "Ali", 7, 3, 12, 1234, 500, 600, 1234567),
      Player("Bob Jones", "Bobby", 8, 0, 0, 0, 0, 0, 0),
      Player("Cy `4Red", std::string("Cy\x1b[2J\xC4\xDB") + "\x07", 200, 4, -3, -5, 9, 0, 100),
  };
}

using testsupport::ExpectInOrder;
using testsupport::ExpectPlainLines;

// Holds the database directory and the last transcript. The chosen presentation and the line host
// are set through free functions and are not part of the fixture, so they have to be put back by
// hand.
class LinePresentation : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  // Repeats the clean-up at the end of RunLines, so that a run left early by an exception does not
  // hand its line mode to the next test.
  void TearDown() override {
    editor::UsePresentation(editor::PresentationKind::FullScreen);
    platform::line::InstallLineHost(nullptr);
  }

  // Overwrites the configuration and the database, which discards the edits of an earlier run in
  // the same test. The configuration must exist even though it names no directory: without it the
  // program asks for the path first and would take the script's first line as the answer.
  void Reset(const std::vector<PlayerRecord>& players = Board()) {
    dir_.WriteFile("ROVADOD.CFG", "\r\n");
    dir_.WriteFile("OMBPLAY.DAT", testsupport::DatabaseBytes(players));
  }

  // Plays the lines as operator input and returns the program's result. With endOfInput set, input
  // ends after the last line, so a script need not finish with q. The checks for plain output run
  // here, so they cover every line-mode session in these tests.
  testsupport::RunResult RunLines(const std::vector<std::string>& lines, const std::vector<std::string>& args = {},
                                  bool endOfInput = false) {
    headless::Start();
    platform::line::StartScripted(lines, endOfInput);
    editor::UsePresentation(editor::PresentationKind::Lines);
    testsupport::RunResult result = testsupport::RunProgram(args);
    // The transcript is copied while the scripted host is still installed; out_ then stays
    // readable after the host is removed below.
    out_ = platform::line::Transcript();
    ExpectPlainLines(out_);
    editor::UsePresentation(editor::PresentationKind::FullScreen);
    platform::line::InstallLineHost(nullptr);
    return result;
  }

  // The same session on the full screen: the script types its keys.
  testsupport::RunResult RunScreen(const std::function<void()>& script, const std::vector<std::string>& args = {}) {
    headless::Start();
    editor::UsePresentation(editor::PresentationKind::FullScreen);
    // The keys are queued before the program starts, so the script has to foresee every dialog
    // that will take one.
    script();
    return testsupport::RunProgram(args);
  }

  // Takes a zero-based index, while the screen counts from one: Stored(2) is "Record 3 of 3". The
  // record must exist in full in the file, since the copy does not check the length.
  PlayerRecord Stored(std::size_t n) const {
    const std::string bytes = dir_.ReadFile("OMBPLAY.DAT");
    editor::RecordBytes record{};
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(n * editor::kRecordSize), editor::kRecordSize,
                record.begin());
    return editor::ParseRecord(record);
  }

  testsupport::TempDir dir_;
  // Transcript of the latest RunLines; RunScreen leaves it alone.
  std::string out_;
};

// One editable field with its input for both modes. The question holds the first record's current
// value in brackets, so it must change together with Board.
struct FieldCase {
  char key;
  const char* answer;      // as typed in the line mode
  const char* typed;       // as typed into the dialog
  const char* question;    // the prompt line
  const char* shownAfter;  // the field's line in the record printed next
  std::function<bool(const PlayerRecord&)> stored;
};

// Several answers sit on the edge of the allowed range: 20 visits, 500 kids, 16,000 defense, 0
// strength and 2,000,000,000 gold. Defense is answered as 16,000 in line mode but typed as 16000
// in the dialog, and both must store the same number. A strength of 0 is printed as None.
const FieldCase kFields[] = {
    {'1', "Carol King", "Carol King", "Enter REAL name for player (up to 50 characters) [Alice Smith] ",
     "1 Real name: Carol King", [](const PlayerRecord& p) { return p.RealName == "Carol King"; }},
    {'2', "Caz", "Caz", "Enter KESH Name for player (up to 20 characters) [Ali] ", "2 KESH name: Caz",
     [](const PlayerRecord& p) { return p.GameName == "Caz"; }},
    {'3', "150", "150", "Enter player's KESH Player # (0-160)? [7] ", "3 Player #: 150",
     [](const PlayerRecord& p) { return p.PlayerNumber == 150; }},
    {'4', "20", "20", "Enter Visits Today (0-20)? [3] ", "4 Visits today: 20",
     [](const PlayerRecord& p) { return p.VisitsToday == 20; }},
    {'5', "500", "500", "Enter # of Kids Sold (0-500)? [12] ", "5 Kids sold: 500",
     [](const PlayerRecord& p) { return p.KidsSold == 500; }},
    {'6', "12", "12", "Enter # of Gems (0-5,000)? [1,234] ", "6 Gems received: 12",
     [](const PlayerRecord& p) { return p.Gems == 12; }},
    {'7', "16,000", "16000", "Enter Defense Points (0-16,000)? [500] ", "7 Defense points: 16,000",
     [](const PlayerRecord& p) { return p.Defense == 16000; }},
    {'8', "0", "0", "Enter Strength Points (0-16,000)? [600] ", "8 Strength pts: None",
     [](const PlayerRecord& p) { return p.Strength == 0; }},
    {'9', "2000000000", "2000000000", "Enter Gold Coins (0 - 2 Billion)? [1,234,567] ",
     "9 Gold coins: 2,000,000,000", [](const PlayerRecord& p) { return p.Gold == 2000000000; }},
};

TEST_F(LinePresentation, EachFieldIsAskedOnOneLineAndStoredAsTheFullScreenStoresIt) {
  for (const FieldCase& f : kFields) {
    SCOPED_TRACE(std::string("field ") + f.key);
    // The player number is editable with /DEBUG only.
    const std::vector<std::string> args = f.key == '3' ? std::vector<std::string>{"/DEBUG"} : std::vector<std::string>{};
    Reset();
    auto lines = RunLines({std::string(1, f.key), f.answer, "q"}, args);
    EXPECT_EQ(lines.code, 0);
    // The second "Record 1 of 3" is the reprint after the edit, so the new value has to appear
    // there and be followed by a fresh prompt.
    ExpectInOrder(out_, {"Record 1 of 3\n", "Command (1-9, *, X, [, ], Q; ? for help): ", f.question, "Record 1 of 3\n",
                         f.shownAfter, "Command (1-9, *, X, [, ], Q; ? for help): ", "Credits:"});
    // Even with /DEBUG the display-only notice comes first, and the question follows it.
    if (f.key == '3')
      ExpectInOrder(out_, {"The KESH Player Number field is display-only.", "3-second delay.",
                           "Usage of /DEBUG parameter was detected", f.question});
    EXPECT_TRUE(f.stored(Stored(0)));
    // Must be read before the Reset below, which replaces the file with the original board.
    const std::string byLines = dir_.ReadFile("OMBPLAY.DAT");

    // Without this the dialog would start from the value just stored, and the comparison would
    // pass even if the full screen wrote nothing.
    Reset();
    auto screen = RunScreen(
        [&] {
          // On the full screen a command is a single key without Enter, so the text typed next
          // goes straight into the dialog.
          headless::Type(std::string(1, f.key));
          headless::Type(f.typed);
          headless::Key(Key::Enter);
          headless::Type("Q");
          headless::Key(Key::Enter);  // the credits
        },
        args);
    EXPECT_EQ(screen.code, 0);
    EXPECT_EQ(dir_.ReadFile("OMBPLAY.DAT"), byLines);
  }
}

// The script renames record 1, pages to record 3 and resets it, declines the match for bob,
// accepts it the second time and so lands on record 2, renames that, then pages back to record 1
// to set its gold.
TEST_F(LinePresentation, AWholeSessionWritesTheSameBytesAsTheFullScreen) {
  // Edits on two records, a reset, a search answered no and then yes.
  auto lines = RunLines({"1", "Carol King", "]", "]", "*", "X", "bob", "n", "X", "bob", "y", "2", "Robert", "[",
                         "9", "77", "q"});
  EXPECT_EQ(lines.code, 0);
  const std::string byLines = dir_.ReadFile("OMBPLAY.DAT");
  EXPECT_EQ(Stored(0).RealName, "Carol King");
  EXPECT_EQ(Stored(1).GameName, "Robert");
  EXPECT_EQ(Stored(0).Gold, 77);
  // Record 3 started with player number 200 and -5 gems; the reset brings them to 160 and 0.
  EXPECT_EQ(Stored(2).PlayerNumber, 160);
  EXPECT_EQ(Stored(2).Gems, 0);

  Reset();
  auto screen = RunScreen([] {
    headless::Type("1Carol King");
    headless::Key(Key::Enter);
    headless::Type("]]*");
    for (int i = 0; i < 5; ++i) headless::Key(Key::Enter);  // the reset's advisories
    headless::Type("Xbob");
    headless::Key(Key::Enter);
    headless::Key(Key::Esc);    // no
    headless::Key(Key::Enter);  // no match
    headless::Type("Xbob");
    headless::Key(Key::Enter);
    headless::Key(Key::Enter);  // yes
    headless::Type("2Robert");
    headless::Key(Key::Enter);
    // One string holds three steps: [ pages from record 2 back to record 1, 9 opens the gold
    // dialog and 77 is the amount.
    headless::Type("[977");
    headless::Key(Key::Enter);
    headless::Type("Q");
    headless::Key(Key::Enter);
  });
  EXPECT_EQ(screen.code, 0);
  // Shows that the keys sufficed: a dialog not foreseen in the script would have left the program
  // waiting.
  EXPECT_FALSE(screen.waitingForInput);
  EXPECT_EQ(dir_.ReadFile("OMBPLAY.DAT"), byLines);
}

// One scripted session. The record0 check reads the first record in the file, whichever record the
// session ended on.
struct TranscriptCase {
  const char* name;
  std::vector<std::string> lines;
  std::vector<std::string> shown;  // in this order
  std::function<bool(const PlayerRecord&)> record0;
};

TEST_F(LinePresentation, TranscriptsOfTheCommands) {
  // Compares just the gems and the real name, the fields these scripts might have altered.
  const auto unchanged = [](const PlayerRecord& p) { return p.Gems == 1234 && p.RealName == "Alice Smith"; };
  // Refused answers are followed by another answer, not by a new command. For gems 5001 and -1
  // fall outside 0 to 5000 and 12 is then taken. For the name, 21 letters exceed the limit of 20,
  // the emoji has no code page byte, and the two UTF-8 bytes C3 AB are stored as the single byte
  // 89 and printed as UTF-8 again.
  const TranscriptCase cases[] = {
      {"an empty line keeps the value",
       {"6", "", "q"},
       {"Enter # of Gems (0-5,000)? [1,234] ", "6 Gems received: 1,234"},
       unchanged},
      {"a dot cancels", {"6", ".", "q"}, {"[1,234] ", "6 Gems received: 1,234"}, unchanged},
      {"Esc cancels, a cursor key's sequence too",
       {"1", "\x1b", "6", "\x1b[A", "q"},
       {"[Alice Smith] ", "1 Real name: Alice Smith", "[1,234] ", "6 Gems received: 1,234"},
       unchanged},
      {"a number out of range is refused and asked again",
       {"6", "5001", "-1", "12", "q"},
       {"[1,234] ", "Error value must be in the range 0 to 5000\n", "[1,234] ",
        "Error value must be in the range 0 to 5000\n", "[1,234] ", "6 Gems received: 12"},
       [](const PlayerRecord& p) { return p.Gems == 12; }},
      {"no number is refused with the prompt's message",
       {"6", "lots", "9", "q"},
       {"Invalid number - make correction!\n", "6 Gems received: 9"},
       [](const PlayerRecord& p) { return p.Gems == 9; }},
      {"a name too long, and a character the code page lacks, are refused",
       {"2", "ABCDEFGHIJKLMNOPQRSTU", "Zo\xF0\x9F\x98\x80", "Zo\xC3\xAB", "q"},
       {"Too long: at most 20 characters.\n", "Refused: a character typed is not one of the board's",
        "2 KESH name: Zo\xC3\xAB\n"},
       [](const PlayerRecord& p) { return p.GameName == "Zo\x89"; }},
      {"paging wraps at both ends",
       {"[", "]", "]", "q"},
       {"Record 1 of 3\n", "Record 3 of 3\n", "Record 1 of 3\n", "Record 2 of 3\n1 Real name: Bob Jones\n"},
       unchanged},
      {"the search answered no ends with its message",
       {"x", "bob", "n"},
       {"Enter full or partial name (up to 50 characters): ", "Are you looking for:\nBobby known as Bob Jones? (y/n) ",
        "Search Error! No match found for bob!\n", "Record 1 of 3\n"},
       unchanged},
      {"the search answered yes shows the record found",
       {"X", "bob", "maybe", "yes", "q"},
       {"Bobby known as Bob Jones? (y/n) ", "Answer y or n.\n", "(y/n) ", "Record 2 of 3\n1 Real name: Bob Jones"},
       unchanged},
      {"? lists the commands, anything else is no command",
       {"?", "z", "", "q"},
       {"*  reset the player's stats\n", "X  search by name\n", "Q  quit\n", "Not a command. Type ? and Enter"},
       unchanged},
      {"quitting prints the credits",
       {"q"},
       {"Ombervale's Player Database Editor Credits:\nROVADOD.EXE v1.10", "Database Path: OMBPLAY.DAT\n"},
       unchanged},
      {"player number without /DEBUG is a notice only",
       {"3", "q"},
       {"The KESH Player Number field is display-only.", "Command ("},
       [](const PlayerRecord& p) { return p.PlayerNumber == 7; }},
  };
  for (const TranscriptCase& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    // Input ends after the script because the declined search has no q. Such a run does not end
    // like a normal quit, so the exit code is not compared here.
    auto result = RunLines(c.lines, {}, true);
    EXPECT_FALSE(result.waitingForInput);
    ExpectInOrder(out_, c.shown);
    EXPECT_TRUE(c.record0(Stored(0)));
  }
}

TEST_F(LinePresentation, TheResetPrintsItsNoticeAndAdvisoriesWithoutWaiting) {
  auto result = RunLines({"]", "]", "*", "q"});
  EXPECT_EQ(result.code, 0);
  // Record 3 breaks or fills every field but strength: number 200 is above 160, kids and gems are
  // negative, and visits, defense and gold are not zero. Each gives its advisory, in field order.
  ExpectInOrder(out_, {"Record 3 of 3\n", "Running \"Reset Player's Stats\" process. 3-second delay.\n",
                       "Advisory: Resetting KESH Player # field to 160.\n",
                       "Advisory: Resetting the Visits Today field to Zero.\n",
                       "Advisory: Reset negative Kids Sold field to Zero.\n",
                       "Advisory: Reset negative Gems field to Zero.\n",
                       "Advisory: Resetting the Defense Points field to Zero.\n",
                       "Advisory: Resetting the Gold field to Zero.\n", "Record 3 of 3\n", "3 Player #: 160\n",
                       "4 Visits today: None\n"});
  EXPECT_EQ(out_.find("Strength Points field"), std::string::npos) << "strength was 0 already";
  // Nothing was waited out on the machine's clock.
  EXPECT_LT(headless::NowMs(), 3000u);
  const PlayerRecord p = Stored(2);
  EXPECT_EQ(p.PlayerNumber, 160);
  EXPECT_EQ(p.Gems, 0);
  EXPECT_EQ(p.Gold, 0);
}

TEST_F(LinePresentation, NamesAreShownWithoutTheirColoursOrControlBytes) {
  RunLines({"]", "]", "q"});
  // The real name's colour code is no text; the game name's ESC, BEL and
  // frame and block bytes come out as visible stand-ins.
  ExpectInOrder(out_, {"Record 3 of 3\n1 Real name: Cy Red\n2 KESH name: Cy\\x1b[2J-#\\x07\n"});
}

// Input stops while the gems question is open. The unanswered edit must not reach the file, and
// the program leaves without its credits.
TEST_F(LinePresentation, TheEndOfInputEndsTheProgramAsALostTerminalDoes) {
  const std::string before = dir_.ReadFile("OMBPLAY.DAT");
  auto result = RunLines({"6"}, {}, true);
  EXPECT_EQ(result.code, 129);
  EXPECT_EQ(dir_.ReadFile("OMBPLAY.DAT"), before);
  EXPECT_EQ(out_.find("Credits"), std::string::npos);
}

TEST_F(LinePresentation, ReadOnlyRefusalsAndTheFirstRunAreLinesToo) {
  // The refusal comes in place of the question, so the next line, q, is read as a command and not
  // as a number of gems.
  auto readOnly = RunLines({"6", "q"}, {"--read-only"});
  EXPECT_EQ(readOnly.code, 0);
  ExpectInOrder(out_, {"Command (", "The database is open read-only: nothing is changed or written.\n",
                       "Record 1 of 3\n"});

  dir_.MakeDir("casino");
  // The relative name works because the temporary directory is the current one. Removing the file
  // brings up the first-run question, which takes the script's first line.
  std::remove("ROVADOD.CFG");
  dir_.WriteFile("casino/OMBPLAY.DAT", testsupport::DatabaseBytes(Board()));
  auto setup = RunLines({"casino/", "q"});
  EXPECT_EQ(setup.code, 0);
  ExpectInOrder(out_, {"Enter dir. path to Ombervale IGM (up to 60 characters) ", "Record 1 of 3\n"});
  // The path answered as casino/ is saved in capitals, with a CR LF line end.
  EXPECT_EQ(dir_.ReadFile("ROVADOD.CFG"), "CASINO/\r\n");
}

}  // namespace

// Gems go from 1,234 to 42 and back. The undo is itself entered in the history, which lists the
// newest entry first, yet it cannot be undone in turn: the second u asks nothing, so the following
// ? is read as a command.
TEST_F(LinePresentation, UndoAsksOnALineAndHistoryPrintsTheRecordsEntries) {
  auto result = RunLines({"6", "42", "u", "y", "h", "u", "?", "q"});
  EXPECT_EQ(result.code, 0);
  ExpectInOrder(out_, {"6 Gems received: 42\n", "Undo: Put Gems of record 1 back from 42 to 1,234? (y/n) ",
                       "6 Gems received: 1,234\n", "History of record 1\n", "Gems", "42 -> 1,234\n",
                       "Gems", "1,234 -> 42\n", "Nothing left to undo", "U  undo the last change",
                       "H  the record's history"});
  EXPECT_EQ(Stored(0).Gems, 1234);
}

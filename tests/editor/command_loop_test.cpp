/*
 * Runs the editor's command loop on a scripted keyboard and checks what it leaves behind: the
 * current record, the screen and the bytes of the database file. A loop test fills the database
 * through StartWith, queues its keys and then calls RunCommandLoop, which reads them until Q or
 * PgDn ends it, so the script has to be complete before the call. What shows only while the loop
 * runs, such as the help box, is caught by a hook on the presented screens. The notice about the
 * player number is also called on its own, with its pauses measured on the headless clock.
 */
#include "editor/command_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/database.h"
#include "editor/help_box.h"
#include "editor/screen.h"
#include "editor/state.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "platform/pc.h"
#include "tests/editor/editor_fixture.h"
#include "tests/support/temp_dir.h"
#include "tools/sample/sample_players.h"

namespace {

using editor::PlayerRecord;
using platform::Key;

// Records lie back to back from the start of the file, so index 2 begins at twice the record size.
std::string RecordBytesAt(const std::string& file, std::size_t index) {
  return file.substr(index * editor::kRecordSize, editor::kRecordSize);
}

// A screen row: the text, then blanks to column 80.
std::string Row(const std::string& text) { return text + std::string(80 - text.size(), ' '); }

std::string Bytes(const PlayerRecord& p) {
  editor::RecordBytes b = editor::SerialiseRecord(p);
  return std::string(b.begin(), b.end());
}

// A player the stats reset leaves as it is.
PlayerRecord QuietPlayer(const std::string& name) {
  // Going through the stored form and back gives the player as a load from the file would, so
  // later comparisons do not differ over anything that storing changes.
  PlayerRecord p = testsupport::MakePlayer(name, "Quiet");
  p.PlayerNumber = 7;
  return editor::ParseRecord(editor::SerialiseRecord(p));
}

class CommandLoop : public editortest::EditorTest {};

TEST_F(CommandLoop, NavigationWrapsAtBothEndsAndNeverWrites) {
  // index counts from zero and shown from one, so index 4 of five records reads "5 of 5".
  struct Case {
    std::size_t records;
    std::uint16_t start;
    std::string keys;
    std::uint16_t index;
    std::string shown;
  };
  // With five records, [[[ from index 2 goes to 1, to 0 and then wraps to 4. Two of the rows with
  // 300 records cross between 255 and 256, one in each direction, where a counter of one byte
  // would go wrong: ]] from 254 must give 256 and not 0.
  const std::vector<Case> cases = {
      {1, 0, "]", 0, "1 of 1"},
      {1, 0, "[", 0, "1 of 1"},
      {1, 0, "][[]", 0, "1 of 1"},
      {5, 4, "]", 0, "1 of 5"},
      {5, 0, "[", 4, "5 of 5"},
      {5, 1, "]]", 3, "4 of 5"},
      {5, 2, "[[[", 4, "5 of 5"},
      {5, 3, "]][", 4, "5 of 5"},
      {300, 299, "]", 0, "1 of 300"},
      {300, 0, "[", 299, "300 of 300"},
      {300, 254, "]]", 256, "257 of 300"},
      {300, 256, "[", 255, "256 of 300"},
      {310, 298, "]", 299, "300 of 310"},
      {310, 309, "]", 0, "1 of 310"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.records) + " records from " + std::to_string(c.start) + ", keys " +
                 c.keys);
    std::vector<PlayerRecord> players = sample::SamplePlayers(c.records);
    StartWith(players, c.start);
    const std::string before = FileBytes();
    headless::Type(c.keys + "Q");
    editor::RunCommandLoop();
    EXPECT_EQ(editor::CurrentRecordIndex, c.index);
    EXPECT_EQ(Bytes(editor::CurrentPlayer), RecordBytesAt(before, c.index));
    // The blank after the count makes the match exact, as "1 of 30" would otherwise be found in "1
    // of 300".
    EXPECT_NE(headless::RowText(2).find("Record Number: " + c.shown + " "), std::string::npos)
        << headless::RowText(2);
    EXPECT_EQ(FileBytes(), before);
  }
}

// The editor stands on index 2, the last of three records, when the file grows to five. With the
// old count ] would wrap to 0; with a fresh one it goes on to index 3, shown as "4 of 5".
TEST_F(CommandLoop, TheCountIsTakenAfreshOnEveryKey) {
  std::vector<PlayerRecord> players = sample::SamplePlayers(5);
  StartWith({players[0], players[1], players[2]}, 2);
  // The add-on appends two players while the editor runs.
  Dir().WriteFile("OMBPLAY.DAT", testsupport::DatabaseBytes(players));
  headless::Type("]Q");
  editor::RunCommandLoop();
  EXPECT_EQ(editor::CurrentRecordIndex, 3);
  EXPECT_EQ(Bytes(editor::CurrentPlayer), Bytes(players[3]));
  EXPECT_NE(headless::RowText(2).find("4 of 5"), std::string::npos);
}

// A page is one visit to the file: the count and the record together.
TEST_F(CommandLoop, EachPageIsOneVisitToTheFile) {
  StartWith(sample::SamplePlayers(5), 4);
  int visits = 0;
  platform::dos::AfterEveryRecordClose([&] { ++visits; });
  editor::DrawEditorScreen();
  EXPECT_EQ(visits, 1);  // the count shown
  // From index 4 the keys lead to 0, 4, 3, 4 and 0, so both wraps and plain steps are measured. A
  // run of the loop starts where the one before it stopped.
  for (const char* key : {"]", "[", "[", "]", "]"}) {
    SCOPED_TRACE(key);
    visits = 0;
    headless::Type(std::string(key) + "Q");
    editor::RunCommandLoop();
    EXPECT_EQ(visits, 2);  // the loop's first screen, then the page
  }
  // The hook holds a reference to the local counter, so it has to be removed before the test
  // returns.
  platform::dos::AfterEveryRecordClose(nullptr);
  EXPECT_EQ(editor::CurrentRecordIndex, 0);
  EXPECT_NE(headless::RowText(2).find("1 of 5"), std::string::npos);
}

TEST_F(CommandLoop, KeysOutsideTheSetAreIgnoredSilently) {
  StartWith(sample::SamplePlayers(3), 1);
  editor::DrawEditorScreen();
  const std::string screen = headless::ScreenText();
  const std::string file = FileBytes();
  headless::Type("az0 !@#$%^&()-=+{}\\;'\",./<>`~\r\t");
  headless::Key(Key::Esc);
  headless::Key(Key::F5);  // its scan code is the character ?
  headless::Key(Key::Up);
  headless::Key(Key::PgUp);
  headless::Type("Q");
  editor::RunCommandLoop();
  EXPECT_EQ(headless::ScreenText(), screen);
  EXPECT_EQ(editor::CurrentRecordIndex, 1);
  EXPECT_EQ(headless::Beeps(), 0);
  EXPECT_EQ(FileBytes(), file);
}

// F1 and ? open the help; whatever closes it does nothing else: a q does
// not quit, a 6 opens no prompt, a click reaches nothing under the box.
TEST_F(CommandLoop, HelpOpensOnF1AndQuestionMarkAndAnyKeyClosesItAlone) {
  const struct {
    const char* name;
    void (*open)();
    void (*close)();
  } kCases[] = {
      {"? then q", [] { headless::Type("?"); }, [] { headless::Type("q"); }},
      {"F1 then 6", [] { headless::Key(Key::F1); }, [] { headless::Type("6"); }},
      {"F1 then Esc", [] { headless::Key(Key::F1); }, [] { headless::Key(Key::Esc); }},
      {"? then Enter", [] { headless::Type("?"); }, [] { headless::Key(Key::Enter); }},
      {"? then F1", [] { headless::Type("?"); }, [] { headless::Key(Key::F1); }},
      {"? then PgDn", [] { headless::Type("?"); }, [] { headless::Key(Key::PgDn); }},
      {"F1 then a click", [] { headless::Key(Key::F1); }, [] { headless::Click(40, 7); }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    StartWith(sample::SamplePlayers(3), 0);
    editor::DrawEditorScreen();
    const std::string file = FileBytes();
    std::string shown;
    // The box is gone by the time the loop returns, so the first screen that contains its title is
    // copied while it is up. Once shown is filled, later screens are ignored.
    headless::OnPresent([&] {
      if (shown.empty() && headless::ScreenText().find(" Help ") != std::string::npos) shown = headless::ScreenText();
    });
    c.open();
    headless::Pause(10);  // the box waits, so the screen is shown
    c.close();
    // Still in the loop after the box: one record on, then out.
    headless::Type("]Q");
    editor::RunCommandLoop();
    headless::OnPresent(nullptr);
    // This fails if the closing key acts on the editor as well: q or PgDn would end the loop with
    // the index still 0, and 6 would open a prompt that takes the next keys.
    EXPECT_EQ(editor::CurrentRecordIndex, 1);
    EXPECT_EQ(FileBytes(), file);
    EXPECT_NE(headless::RowText(2).find("2 of 3"), std::string::npos) << headless::ScreenText();
    ASSERT_FALSE(shown.empty()) << "the help box was never shown";
    for (const char* part : {"1-9", "change that field", "X       find a player by name", "] [", "*       reset",
                             "Q PgDn", "F1 ?", "In a dialog", "a click", "Database:   OMBPLAY.DAT",
                             "every change is written at once", "Change log: ", "ROVADOD.LOG", "ROVADOD v1.10"})
      EXPECT_NE(shown.find(part), std::string::npos) << part << "\n" << shown;
  }
}

// The state lines follow the switches; every line fits the 80 x 25 screen.
TEST_F(CommandLoop, TheHelpBoxTellsTheStateAndFitsTheScreen) {
  const struct {
    bool readOnly, logOn;
    std::string logFile;
    const char *mode, *log;
  } kCases[] = {
      {false, true, "", "every change is written at once", "ROVADOD.LOG"},
      {true, true, "", "read-only: nothing can change", "ROVADOD.LOG"},
      {false, false, "", "every change is written at once", "Change log: off (--no-log)"},
      {false, true, "edits.log", "every change is written at once", "edits.log"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.log);
    StartWith(sample::SamplePlayers(2), 0);
    editor::ReadOnlyMode = c.readOnly;
    editor::ChangeLogEnabled = c.logOn;
    editor::ChangeLogFile = c.logFile;
    editor::DrawEditorScreen();
    std::string shown;
    headless::OnPresent([&] {
      if (shown.empty() && headless::ScreenText().find(" Help ") != std::string::npos) shown = headless::ScreenText();
    });
    headless::Type("?");
    headless::Pause(10);
    headless::Type(" Q");
    editor::RunCommandLoop();
    headless::OnPresent(nullptr);
    EXPECT_NE(shown.find(c.mode), std::string::npos) << shown;
    EXPECT_NE(shown.find(c.log), std::string::npos) << shown;
    // The first and the last line of the box are both on the screen, with
    // room to spare for two more keys.
    EXPECT_NE(shown.find("Keys"), std::string::npos) << shown;
    EXPECT_NE(shown.find("any key closes this box"), std::string::npos) << shown;
    EXPECT_LE(editor::HelpBoxText().Lines().size(), 19u) << "the box is cut on an 80 x 25 screen";
    // No line is cut at the box's right edge.
    for (const toolkit::DialogText::Line& l : editor::HelpBoxText().Lines()) {
      // Rebuilds the line as it appears on the screen: the ~ markup and the leading centring mark
      // are dropped, and trailing blanks are cut because they do not matter to the search. A line
      // shortened by the box would then not be found in the captured screen.
      std::string text;
      for (std::size_t i = 0; i < l.chars.size(); ++i)
        if (!l.IsMarkup(i, '~') && !(i == 0 && l.Centred())) text += l.chars[i];
      while (!text.empty() && text.back() == ' ') text.pop_back();
      if (text.find("Database:") != std::string::npos || text.find("Change log:") != std::string::npos) continue;
      EXPECT_NE(shown.find(text), std::string::npos) << "cut: " << text << "\n" << shown;
    }
  }
}

// The ] behind the leaving key is the probe: the index must stay 0 and the ] must still be in the
// queue, so the loop reads nothing past the key that ends it.
TEST_F(CommandLoop, QInEitherCaseAndPgDnLeaveAndLeaveTheRestQueued) {
  struct Case {
    const char* name;
    void (*script)();
  };
  const std::vector<Case> cases = {
      {"Q", [] { headless::Type("Q]"); }},
      {"q", [] { headless::Type("q]"); }},
      {"PgDn", [] {
         headless::Key(Key::PgDn);
         headless::Type("]");
       }},
  };
  for (const auto& c : cases) {
    StartWith(sample::SamplePlayers(3));
    c.script();
    editor::RunCommandLoop();
    EXPECT_EQ(editor::CurrentRecordIndex, 0) << c.name;
    ASSERT_TRUE(platform::KeyWaiting()) << c.name;
    EXPECT_EQ(platform::ReadKey().ch, ']') << c.name;
  }
}

TEST_F(CommandLoop, ResetSavesTheRecordEvenWithNoStatsToReset) {
  StartWith({QuietPlayer("First"), QuietPlayer("Second")}, 1);
  const std::string before = FileBytes();
  const auto path = Dir().HostPath("OMBPLAY.DAT");
  // The file is made an hour old so that a save shows in its new time even though the bytes are
  // the same. The time is read back, as the file system may have rounded the value that was set.
  std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  const auto aged = std::filesystem::last_write_time(path);
  headless::Type("*Q");
  editor::RunCommandLoop();
  // The visit is made (the modification time moves) with the bytes as stored.
  EXPECT_GT(std::filesystem::last_write_time(path), aged);
  EXPECT_EQ(FileBytes(), before);
  EXPECT_EQ(headless::RowText(4, 22, 29), "Second  ");
}

// The fixture shares its name with the function under test, so the tests have to call
// editor::PlayerNumberNotice with its namespace; inside them the bare name would mean the class.
class PlayerNumberNotice : public editortest::EditorTest {};

TEST_F(PlayerNumberNotice, WithoutDebugTwoLinesAndOnePause) {
  StartWith({QuietPlayer("Ada")});
  editor::DrawEditorScreen();
  const std::string file = FileBytes();
  const std::uint64_t start = headless::NowMs();
  editor::PlayerNumberNotice();
  EXPECT_EQ(headless::NowMs() - start, 3000u);
  EXPECT_EQ(headless::RowText(16),
            Row("  The KESH Player Number field is display-only.  I don't see "));
  EXPECT_EQ(headless::RowText(17),
            Row("  a valid reason to allow it to be edited.  3-second delay. "));
  // The highlight runs from column 7 to column 25, which is "KESH Player Number" and the blank
  // after it; the words on both sides have the normal attribute.
  EXPECT_EQ(headless::AttrAt(3, 16), 0x0A);
  EXPECT_EQ(headless::AttrAt(7, 16), 0x0E);
  EXPECT_EQ(headless::AttrAt(25, 16), 0x0E);
  EXPECT_EQ(headless::AttrAt(26, 16), 0x0A);
  for (int row = 18; row <= 25; ++row) EXPECT_EQ(headless::RowText(row), std::string(80, ' '));
  EXPECT_EQ(headless::CursorColumn(), 1);
  EXPECT_EQ(headless::CursorRow(), 18);
  EXPECT_EQ(FileBytes(), file);
}

TEST_F(PlayerNumberNotice, WithDebugAnEmptyRowThreeMoreLinesAndASecondPause) {
  StartWith({QuietPlayer("Ada")});
  editor::DebugMode = true;
  editor::DrawEditorScreen();
  headless::Key(Key::Esc);  // for the number prompt
  const std::uint64_t start = headless::NowMs();
  editor::PlayerNumberNotice();
  // Two pauses of 3000 ms make the 6000. The bound is a minimum, so time spent in the prompt that
  // follows does not matter.
  EXPECT_GE(headless::NowMs() - start, 6000u);
  EXPECT_EQ(headless::RowText(16, 1, 20), "  The KESH Player Nu");
  EXPECT_EQ(headless::RowText(17, 1, 20), "  a valid reason to ");
  EXPECT_EQ(headless::RowText(18), std::string(80, ' '));
  EXPECT_EQ(headless::RowText(19),
            Row("  Usage of /DEBUG parameter was detected, so user is "));
  EXPECT_EQ(headless::RowText(20),
            Row("  allowed to modify the Player Number field.  Do so with "));
  EXPECT_EQ(headless::RowText(21),
            Row("  CAUTION because it is a VERY important database field."));
  EXPECT_EQ(headless::AttrAt(12, 19), 0x0B);  // /DEBUG
  EXPECT_EQ(headless::AttrAt(3, 21), 0x0C);   // CAUTION
  EXPECT_EQ(headless::AttrAt(11, 21), 0x0A);
  EXPECT_EQ(headless::AttrAt(27, 21), 0x0C);  // VERY
}

TEST_F(CommandLoop, TheNoticeIsFollowedByTheWholeScreen) {
  for (bool debug : {false, true}) {
    SCOPED_TRACE(debug ? "with /DEBUG" : "without /DEBUG");
    StartWith({QuietPlayer("Ada"), QuietPlayer("Bo")});
    editor::DebugMode = debug;
    editor::DrawEditorScreen();
    const std::string screen = headless::ScreenText();
    const std::string file = FileBytes();
    headless::Type("3");
    // With debug on, the notice leads to the number prompt, which needs a key of its own; without
    // the Esc the prompt would take the Q meant for the loop.
    if (debug) headless::Key(Key::Esc);
    headless::Type("Q");
    editor::RunCommandLoop();
    EXPECT_GE(headless::NowMs(), debug ? 6000u : 3000u);
    EXPECT_EQ(headless::ScreenText(), screen);
    if (!debug) {
      EXPECT_EQ(FileBytes(), file);
    }
  }
}

// The two keys arrive 1000 ms into the 3000 ms pause. If the notice discarded them, the loop would
// not move to index 1; if they cut it short, the clock would stand below 3000. Staying under 4000
// shows that the scripted 1000 ms ran inside the pause and was not added to it.
TEST_F(CommandLoop, KeysTypedDuringTheNoticeStayQueued) {
  StartWith({QuietPlayer("Ada"), QuietPlayer("Bo")});
  headless::Type("3");
  headless::Pause(1000);
  headless::Type("]Q");
  editor::RunCommandLoop();
  EXPECT_EQ(editor::CurrentRecordIndex, 1);
  EXPECT_EQ(editor::CurrentPlayer.RealName, "Bo");
  // Both keys were read at the end of the one pause; nothing waited after.
  EXPECT_GE(headless::NowMs(), 3000u);
  EXPECT_LT(headless::NowMs(), 4000u);
}

}  // namespace

// H in the command loop: the shown record's entries of the change log,
// newest first, in a scrolling window that Esc closes; a message when there
// are none or the log is off.
#include "editor/record_history.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor/command_loop.h"
#include "editor/screen.h"
#include "editor/state.h"
#include "platform/escape.h"
#include "platform/headless.h"
#include "tests/editor/editing_fixture.h"

namespace {

using editingtest::EditorTest;
using platform::Key;

// Builds one whole log line, CR LF included, so that calls can be added together into a log. The
// time is only the hh:mm:ss part, which the tests use to tell entries apart on the screen.
std::string Entry(const std::string& time, const std::string& path, int record, const std::string& field,
                  const std::string& before, const std::string& after) {
  return "2027-01-01T" + time + "+00:00\t" + path + "\t" + std::to_string(record) + "\t" + field + "\t" +
         platform::EscapeLog(before) + "\t" + platform::EscapeLog(after) + "\r\n";
}

class History : public EditorTest {
 protected:
  // The present callback is cleared after the base set-up; the other way round, one installed
  // there would stay in place.
  void SetUp() override {
    EditorTest::SetUp();
    headless::OnPresent(nullptr);
  }
  // The screen as the dialog or window showed it when it took its last key.
  static std::string Shown(const std::string& text) {
    const auto screens = editingtest::ScreensShowing(text);
    // back() must not be called on an empty vector, so a text never shown gives a placeholder,
    // which the tests also compare against.
    return screens.empty() ? "(not shown)" : screens.back();
  }
  // Splits a screen into its rows, so screen row n is element n - 1. A line feed at the very end
  // adds no empty row.
  static std::vector<std::string> Lines(const std::string& screen) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < screen.size();) {
      const std::size_t end = screen.find('\n', at);
      // Without a further line feed end is npos and the count is huge, but substr stops at the end
      // of the text. So "a\nb" gives "a" and then "b", and the break leaves the loop before at is
      // moved past npos.
      lines.push_back(screen.substr(at, end - at));
      if (end == std::string::npos) break;
      at = end + 1;
    }
    return lines;
  }
};

TEST_F(History, TheShownRecordsEntriesNewestFirstAndEscClosesTheWindow) {
  dir_.WriteFile("ROVADOD.LOG",
                 Entry("08:00:00", "OMBPLAY.DAT", 1, "gems", "0", "4321") +
                     Entry("08:01:00", "C:\\OTHER\\OMBPLAY.DAT", 1, "gold", "1", "2") +  // another database
                     Entry("08:02:00", "OMBPLAY.DAT", 2, "gold", "1", "2") +             // another record
                     "not an entry\r\n" +
                     Entry("08:03:00", "OMBPLAY.DAT", 1, "real_name", "Bob", std::string("A\x1b[2J|~", 7)));
  Open({testsupport::MakePlayer("Aldric", "Blade", 15000), testsupport::MakePlayer("Brenna", "Axe", 5)});
  // Changes the gold from 15,000 to 20 through the editor itself, so the newest entry expected
  // below is one the program has just logged behind those written by hand. All keys are queued
  // beforehand because RunCommandLoop returns only after Q.
  headless::Type("9");
  headless::Type("20");
  headless::Key(Key::Enter);
  headless::Type("h");
  headless::Key(Key::Down);  // nothing to scroll: the lines stay
  headless::Key(Key::Esc);
  headless::Type("Q");
  editor::RunCommandLoop();

  // The last screen with the window is the one on which Esc was pressed, after Down, so these rows
  // also show that Down moved nothing.
  const std::vector<std::string> rows = Lines(Shown("History of record 1"));
  ASSERT_EQ(rows.size(), 25u);
  // Three entries in a window centred on the screen: rows 11 to 13, the
  // hint on row 14; text from column 4.
  EXPECT_NE(rows[10].find("  Gold          15,000 \x1a 20"), std::string::npos) << rows[10];
  // The escape byte and the characters | and ~ have to appear in the row as they are, neither
  // acted on nor taken for markup.
  EXPECT_NE(rows[11].find("2027-01-01 08:03:00  Real Name     \"Bob\" \x1a \"A\x1b[2J|~\""), std::string::npos)
      << rows[11];
  EXPECT_NE(rows[12].find("2027-01-01 08:00:00  Gems          0 \x1a 4,321"), std::string::npos) << rows[12];
  EXPECT_NE(rows[13].find("1-3 of 3"), std::string::npos) << rows[13];
  EXPECT_EQ(Shown("History of record 1").find("08:01:00"), std::string::npos);
  EXPECT_EQ(Shown("History of record 1").find("08:02:00"), std::string::npos);
  // Closed: the editor screen is back as the loop last drew it.
  const std::string after = headless::ScreenText();
  EXPECT_EQ(after.find("History"), std::string::npos);
  // A fresh drawing over the screen must change nothing; a cell left over from the window would
  // differ here even if the title is gone.
  editor::DrawEditorScreen();
  EXPECT_EQ(headless::ScreenText(), after);
}

TEST_F(History, ALongHistoryScrollsByLineAndPage) {
  std::string log;
  // Entry i is logged at second i, padded to two digits. Newest first, line n of the window's list
  // therefore shows second 30 - n.
  for (int i = 0; i < 30; ++i) log += Entry("08:00:" + std::string(i < 10 ? "0" : "") + std::to_string(i), "OMBPLAY.DAT", 1,
                                            "gems", std::to_string(i), std::to_string(i + 1));
  dir_.WriteFile("ROVADOD.LOG", log);
  Open({testsupport::MakePlayer("Aldric", "Blade", 15000)});
  headless::Type("H");
  // With 30 entries and 20 rows the first line shown can be 1 to 11. A page down from 1 stops at
  // 11, which is second 19; Up gives 10, and a page up from there stops at 1. The second Up and
  // the Down after End test that the limits hold.
  const struct {
    Key key;
    const char* hint;
    const char* first;  // the time of the first line shown
  } steps[] = {
      {Key::PgDn, "11-30 of 30", "08:00:19"}, {Key::Up, "10-29 of 30", "08:00:20"},
      {Key::PgUp, "1-20 of 30", "08:00:29"},  {Key::Up, "1-20 of 30", "08:00:29"},
      {Key::End, "11-30 of 30", "08:00:19"},  {Key::Down, "11-30 of 30", "08:00:19"},
      {Key::Home, "1-20 of 30", "08:00:29"},
  };
  for (const auto& step : steps) headless::Key(step.key);
  headless::Key(Key::Esc);
  headless::Type("Q");
  editor::RunCommandLoop();

  // The window took one key for each screen it showed: the first, then one
  // after each step.
  const auto screens = editingtest::ScreensShowing("History of record 1");
  // Seven steps make eight screens: screens[0] took PgDn, screens[i + 1] shows the effect of step
  // i, and the last one took Esc. The exact count has to hold before the indexing below is valid.
  ASSERT_EQ(screens.size(), std::size(steps) + 1);
  // Twenty lines on rows 3 to 22, the hint on row 23.
  EXPECT_NE(Lines(screens[0])[2].find("08:00:29"), std::string::npos) << screens[0];
  // The twentieth line, on row 22: second 30 - 20 = 10.
  EXPECT_NE(Lines(screens[0])[21].find("08:00:10"), std::string::npos) << screens[0];
  EXPECT_NE(Lines(screens[0])[22].find("1-20 of 30"), std::string::npos) << screens[0];
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    const auto rows = Lines(screens[i + 1]);
    SCOPED_TRACE(steps[i].hint);
    EXPECT_NE(rows[2].find(steps[i].first), std::string::npos) << screens[i + 1];
    EXPECT_NE(rows[22].find(steps[i].hint), std::string::npos) << screens[i + 1];
  }
}

TEST_F(History, WithoutEntriesOrWithTheLogOffAMessage) {
  // The last case has an entry for record 1 in the log, so its message can come only from the log
  // being off and not from an empty history.
  const struct {
    const char* name;
    bool logged;
    std::string log;  // empty: no ROVADOD.LOG
    const char* told;
  } cases[] = {
      {"no log", true, "", "No change of record 1 is in ROVADOD.LOG."},
      {"only other records", true, Entry("08:00:00", "OMBPLAY.DAT", 2, "gems", "1", "2"),
       "No change of record 1 is in ROVADOD.LOG."},
      {"--no-log", false, Entry("08:00:00", "OMBPLAY.DAT", 1, "gems", "1", "2"), "The change log is off (--no-log):"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The directory is shared by all cases, so a case without a log takes away any that is there;
    // remove does not fail when there is none.
    if (c.log.empty())
      std::filesystem::remove(dir_.HostPath("ROVADOD.LOG"));
    else
      dir_.WriteFile("ROVADOD.LOG", c.log);
    editor::ChangeLogEnabled = c.logged;
    Open({testsupport::MakePlayer("Aldric", "Blade", 15000), testsupport::MakePlayer("Brenna", "Axe", 5)});
    // Drops the screens of the case before. The first two cases expect the same message, so an old
    // screen could otherwise satisfy the second.
    editingtest::SeenScreens().clear();
    headless::Type("h");
    headless::Key(Key::Enter);
    headless::Type("Q");
    editor::RunCommandLoop();
    EXPECT_NE(Shown(c.told), "(not shown)");
    EXPECT_EQ(Shown("History of record"), "(not shown)");
  }
}

TEST_F(History, TheLogNamedWithLogIsTheOneRead) {
  dir_.WriteFile("ROVADOD.LOG", Entry("08:00:00", "OMBPLAY.DAT", 1, "gems", "1", "2"));
  dir_.MakeDir("logs");
  dir_.WriteFile("logs/board.log", Entry("09:30:00", "OMBPLAY.DAT", 1, "gold", "7", "8"));
  // Both logs hold an entry for record 1, and only the times differ, so the time on the screen
  // tells which file was read.
  editor::ChangeLogFile = "logs/board.log";
  Open({testsupport::MakePlayer("Aldric", "Blade", 15000)});
  headless::Type("h");
  headless::Key(Key::Esc);
  headless::Type("Q");
  editor::RunCommandLoop();
  const std::string shown = Shown("History of record 1");
  EXPECT_NE(shown.find("09:30:00"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("08:00:00"), std::string::npos) << shown;
}

TEST(HistoryLines, AnEntryTooWideForOneLineTakesTwo) {
  editor::LogEntry entry{"2027-01-01T08:00:00+00:00", "OMBPLAY.DAT", 1, "real_name", std::string(40, 'a'),
                         std::string(40, 'b')};
  // On one line this entry would need 35 columns for time and field, 42 for each quoted value and
  // 3 for the arrow with its blanks: 122, more than the 74 given. It breaks before the arrow, and
  // 35 blanks put the second part under the first value.
  const auto lines = editor::HistoryLines(entry, 74, "\x1a");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "2027-01-01 08:00:00  Real Name     \"" + std::string(40, 'a') + "\"");
  EXPECT_EQ(lines[1], std::string(35, ' ') + "\x1a \"" + std::string(40, 'b') + "\"");
  entry.field = "future_field";  // a field this version does not know: as logged
  entry.oldValue = "1";
  entry.newValue = "1000";
  // Without a known field the name stands as logged and the values get neither quotes nor a
  // thousands separator: 1000, not 1,000.
  EXPECT_EQ(editor::HistoryLines(entry, 74, "\x1a"),
            std::vector<std::string>{"2027-01-01 08:00:00  future_field  1 \x1a 1000"});
}

}  // namespace

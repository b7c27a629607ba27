// ROVADOD.LOG: one line per stored value a write changed, in one append per
// operation, and a failing log that never stops the database write.
#include "editor/change_log.h"

#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor/field_edit.h"
#include "editor/reset_search.h"
#include "editor/state.h"
#include "platform/escape.h"
#include "platform/headless.h"
#include "tests/editor/editing_fixture.h"

namespace {

using editingtest::EditorTest;
using editor::PlayerRecord;
using platform::Key;
using namespace std::string_literals;

TEST(ChangeLogText, EscapesWhatWouldSplitALineOrAField) {
  const struct {
    std::string value, logged;
  } cases[] = {
      {"plain `!colour", "plain `!colour"},
      {"tab\there", "tab\\there"},
      {"cr\rlf\n", "cr\\rlf\\n"},
      {"back\\slash", "back\\\\slash"},
      {std::string("\x01\xdb\x00z", 4), "\\x01\xdb\\x00z"},  // control bytes escaped, code page 437 kept
  };
  for (const auto& c : cases) EXPECT_EQ(editor::LogEscaped(c.value), c.logged) << c.value;
}

TEST(ChangeLogText, OneLinePerChangedFieldInRecordOrder) {
  PlayerRecord before = testsupport::MakePlayer("Old\tName", "Same", 100);
  before.Gems = -1;
  PlayerRecord after = before;
  after.RealName = "New";
  after.Gold = 0;
  after.Gems = 5000;
  EXPECT_EQ(editor::ChangeLogLines("2026-12-22T09:14:03+01:00", "C:\\CASINO\\OMBPLAY.DAT", 2, before, after),
            "2026-12-22T09:14:03+01:00\tC:\\\\CASINO\\\\OMBPLAY.DAT\t3\treal_name\tOld\\tName\tNew\r\n"
            "2026-12-22T09:14:03+01:00\tC:\\\\CASINO\\\\OMBPLAY.DAT\t3\tgems\t-1\t5000\r\n"
            "2026-12-22T09:14:03+01:00\tC:\\\\CASINO\\\\OMBPLAY.DAT\t3\tgold\t100\t0\r\n");
  EXPECT_EQ(editor::ChangeLogLines("t", "p", 0, before, before), "");
}

class ChangeLog : public EditorTest {
 protected:
  std::string Log() const { return dir_.Exists("ROVADOD.LOG") ? dir_.ReadFile("ROVADOD.LOG") : "(none)"; }
};

TEST_F(ChangeLog, EachEditAppendsItsLineAndAnUnchangedOneNothing) {
  Open({testsupport::MakePlayer("Ada", "Lace", 10)});
  headless::Key(Key::Esc);  // cancelled: nothing changes, nothing is logged
  editor::EditGoldCoins();
  EXPECT_EQ(Log(), "(none)");

  headless::Type("20");
  headless::Key(Key::Enter);
  editor::EditGoldCoins();
  headless::Type("Grace");
  headless::Key(Key::Enter);
  editor::EditRealName();

  const std::regex line(
      "\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d[+-]\\d\\d:\\d\\d\tOMBPLAY\\.DAT\t1\tgold\t10\t20\r\n"
      "\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d[+-]\\d\\d:\\d\\d\tOMBPLAY\\.DAT\t1\treal_name\tAda\tGrace\r\n");
  EXPECT_TRUE(std::regex_match(Log(), line)) << Log();
}

TEST_F(ChangeLog, ANameOfControlBytesIsLoggedInertAndReadsBackAsStored) {
  // What a player may have typed as a name: a terminal command, a bell, a
  // NUL, DEL and the DOS end-of-file byte.
  const std::string hostile = "Ada\x1b]0;owned\x07\x1b[2J\x00\x7f\x1a"s;
  Open({testsupport::MakePlayer(hostile, "Lace", 10)});
  headless::Type("Grace");
  headless::Key(Key::Enter);
  editor::EditRealName();
  ASSERT_EQ(editor::ParseRecord(FileRecord(0)).RealName, "Grace");

  const std::string log = Log();
  ASSERT_TRUE(log.ends_with("\r\n")) << log;
  const std::string line = log.substr(0, log.size() - 2);
  ASSERT_EQ(line.find_first_of("\r\n"), std::string::npos) << "one line: " << log;
  std::vector<std::string> fields;
  for (std::size_t at = 0;;) {
    const std::size_t tab = line.find('\t', at);
    fields.push_back(line.substr(at, tab - at));
    if (tab == std::string::npos) break;
    at = tab + 1;
  }
  ASSERT_EQ(fields.size(), 6u) << line;
  for (const std::string& field : fields)
    for (unsigned char b : field) EXPECT_FALSE(b < 0x20 || b == 0x7F) << "raw byte " << int(b) << " in " << field;
  EXPECT_EQ(fields[3], "real_name");
  EXPECT_EQ(platform::UnescapeLog(fields[4]), hostile);
  EXPECT_EQ(platform::UnescapeLog(fields[5]), "Grace");
  EXPECT_EQ(platform::UnescapeLog(fields[1]), "OMBPLAY.DAT");
}

TEST_F(ChangeLog, TheValueReplacedIsTheOneStoredAtTheWrite) {
  Open({testsupport::MakePlayer("Ada", "Lace", 10)});
  const std::string path = dir_.HostPath("OMBPLAY.DAT");
  auto done = std::make_shared<bool>(false);
  headless::OnPresent([path, done] {
    if (*done) return;
    *done = true;
    // The add-on sets the gold to 77 while the prompt waits.
    ASSERT_TRUE(testsupport::WriteAsAnotherProcess(path, 82, std::string("\x4d\0\0\0", 4)));
  });
  headless::Pause(10);  // the prompt waits, so the screen is shown
  headless::Type("20");
  headless::Key(Key::Enter);
  editor::EditGoldCoins();
  EXPECT_NE(Log().find("\tgold\t77\t20\r\n"), std::string::npos) << Log();
}

TEST_F(ChangeLog, NoLogOrAFailingOneLeavesTheDatabaseWriteStanding) {
  const struct {
    const char* name;
    bool enabled;
    bool logIsADirectory;
    const char* note;
  } cases[] = {
      {"switched off", false, false, ""},
      {"a directory in the way", true, true, "ROVADOD.LOG could not be written (error 5)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.logIsADirectory) dir_.MakeDir("ROVADOD.LOG");
    Open({testsupport::MakePlayer("Ada", "Lace", 10)});
    editor::ChangeLogEnabled = c.enabled;
    headless::Type("20");
    headless::Key(Key::Enter);
    editor::EditGoldCoins();
    EXPECT_EQ(editor::ParseRecord(FileRecord(0)).Gold, 20);
    EXPECT_EQ(dir_.Exists("ROVADOD.LOG"), c.logIsADirectory);
    const std::string note = headless::RowText(24);
    if (*c.note)
      EXPECT_NE(note.find(c.note), std::string::npos) << note;
    else
      EXPECT_EQ(note, std::string(80, ' '));
    EXPECT_EQ(headless::PendingSteps(), 0u);
    if (c.logIsADirectory) std::filesystem::remove(dir_.HostPath("ROVADOD.LOG"));
  }
}

TEST_F(ChangeLog, TheResetLogsEveryFieldItsRulesChanged) {
  PlayerRecord p = testsupport::MakePlayer("Ada", "Lace", 10);
  p.PlayerNumber = 200;
  p.Gems = -3;
  Open({p});
  for (int i = 0; i < 3; ++i) headless::Key(Key::Enter);
  editor::ResetPlayerStats();
  const std::string log = Log();
  std::vector<std::string> fields;
  const std::regex field("\t1\t([a-z_]+)\t([^\t]*)\t([^\t]*)\r\n");
  for (std::sregex_iterator it(log.begin(), log.end(), field), end; it != end; ++it)
    fields.push_back((*it)[1].str() + " " + (*it)[2].str() + " " + (*it)[3].str());
  EXPECT_EQ(fields, (std::vector<std::string>{"player_number 200 160", "gems -3 0", "gold 10 0"})) << log;
}

}  // namespace

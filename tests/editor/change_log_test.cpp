// ROVADOD.LOG: one line per stored value a write changed, in one append per
// operation, and a failing log that never stops the database write.
#include "editor/change_log.h"

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor/field_edit.h"
#include "editor/reset_search.h"
#include "editor/state.h"
#include "platform/dos.h"
#include "platform/escape.h"
#include "platform/headless.h"
#include "tests/editor/editing_fixture.h"

namespace {

using editingtest::EditorTest;
using editor::PlayerRecord;
using platform::Key;
using namespace std::string_literals;

// Only real_name differs between the two records, so ChangeLogLines gives one line, and its
// old-value field is the case's text after escaping. The index passed is 0 and the line says 1,
// because the log counts records from one.
TEST(ChangeLogText, EscapesWhatWouldSplitALineOrAField) {
  // The last value is built with an explicit length because it holds a NUL, at which a plain C
  // string would end. Its first and third bytes come out as four characters each, while \xdb and z
  // stay single bytes.
  const struct {
    std::string value, logged;
  } cases[] = {
      {"plain `!colour", "plain `!colour"},
      {"tab\there", "tab\\there"},
      {"cr\rlf\n", "cr\\rlf\\n"},
      {"back\\slash", "back\\\\slash"},
      {std::string("\x01\xdb\x00z", 4), "\\x01\xdb\\x00z"},  // control bytes escaped, code page 437 kept
  };
  for (const auto& c : cases) {
    PlayerRecord before = testsupport::MakePlayer(c.value, "Same", 1);
    PlayerRecord after = before;
    after.RealName = "x";
    EXPECT_EQ(editor::ChangeLogLines("t", "p", 0, before, after), "t\tp\t1\treal_name\t" + c.logged + "\tx\r\n")
        << c.value;
  }
}

// Gold is assigned before gems, yet the gems line comes first: the lines follow the order of the
// fields in the record. Index 2 is logged as record 3, and the backslashes of the path are doubled
// by the same escaping as in the values.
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
  // Gives "(none)" for a missing file, so a test can tell a log that was never created from an
  // empty one.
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

  // regex_match must cover the whole log, so a third line or a stray byte would fail. The time and
  // its UTC offset are matched by shape and not by value.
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
  // Splits the line at its tabs. For the last field find gives npos, so tab - at is larger than
  // what is left and substr stops at the end of the line. The six fields are the time, the path,
  // the record number, the field name, the old value and the new value.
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
  // Escaping loses nothing: undoing it gives back the stored bytes, the NUL included, which the s
  // suffix on the literal above keeps in the string.
  EXPECT_EQ(platform::UnescapeLog(fields[4]), hostile);
  EXPECT_EQ(platform::UnescapeLog(fields[5]), "Grace");
  EXPECT_EQ(platform::UnescapeLog(fields[1]), "OMBPLAY.DAT");
}

// The record is opened with gold 10 and the file changes to 77 while the prompt is open. An old
// value taken from memory would log 10, so the line shows whether the comparison uses what is on
// disk at the write.
TEST_F(ChangeLog, TheValueReplacedIsTheOneStoredAtTheWrite) {
  Open({testsupport::MakePlayer("Ada", "Lace", 10)});
  const std::string path = dir_.HostPath("OMBPLAY.DAT");
  auto done = std::make_shared<bool>(false);
  // The hook can run for more than one shown screen, so the shared flag lets only the first one
  // write. The four bytes are little-endian, and 0x4d is 77.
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

// The board's directory is one the game's account may write: what it puts
// in the default log's place is never written through or into, and the
// operator's change is saved all the same.
TEST_F(ChangeLog, NoLogOrOneThatIsNoPlainFileLeavesTheDatabaseWriteStanding) {
  namespace fs = std::filesystem;
  // An empty note means that row 24 must stay blank. One link points at profile, which exists and
  // must keep its text, the other at made, which must not come into being.
  const struct {
    const char* name;
    bool enabled;
    std::function<void(const testsupport::TempDir&)> put;
    const char* note;
  } cases[] = {
      {"switched off", false, [](const testsupport::TempDir&) {}, ""},
      {"a directory in the way", true, [](const testsupport::TempDir& d) { d.MakeDir("ROVADOD.LOG"); },
       "ROVADOD.LOG could not be written (error 5); the record was saved."},
      {"a link to a file", true,
       [](const testsupport::TempDir& d) { fs::create_symlink("profile", d.HostPath("ROVADOD.LOG")); },
       "ROVADOD.LOG could not be written (error 5)"},
      {"a dangling link", true,
       [](const testsupport::TempDir& d) { fs::create_symlink("made", d.HostPath("ROVADOD.LOG")); },
       "ROVADOD.LOG could not be written (error 5)"},
      {"a FIFO", true,
       [](const testsupport::TempDir& d) { ASSERT_EQ(::mkfifo(d.HostPath("ROVADOD.LOG").c_str(), 0600), 0); },
       "ROVADOD.LOG could not be written (error 5)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dir_.WriteFile("profile", "PATH=/bin\n");
    c.put(dir_);
    Open({testsupport::MakePlayer("Ada", "Lace", 10)});
    editor::ChangeLogEnabled = c.enabled;
    headless::Type("20");
    headless::Key(Key::Enter);
    editor::EditGoldCoins();
    EXPECT_EQ(editor::ParseRecord(FileRecord(0)).Gold, 20);
    EXPECT_EQ(dir_.ReadFile("profile"), "PATH=/bin\n");
    EXPECT_FALSE(dir_.Exists("made"));
    const std::string note = headless::RowText(24);
    if (*c.note)
      EXPECT_NE(note.find(c.note), std::string::npos) << note;
    else
      EXPECT_EQ(note, std::string(80, ' '));
    EXPECT_EQ(headless::PendingSteps(), 0u);
    // remove_all takes away whatever the case put there, a directory as well as a link, and of a
    // link only the link itself, so the next case starts with no log.
    fs::remove_all(dir_.HostPath("ROVADOD.LOG"));
    EXPECT_FALSE(dir_.Exists("ROVADOD.LOG"));  // nothing was made beside it either
  }
}

TEST_F(ChangeLog, AFullDiskDuringTheAppendLeavesTheLogAsItWasAndTheNextEditOnItsOwnLine) {
  dir_.WriteFile("ROVADOD.LOG", "earlier\r\n");
  Open({testsupport::MakePlayer("Ada", "Lace", 10)});
  platform::dos::FailNext(platform::dos::Call::Write, platform::dos::kWriteError, 1);  // the record is written, its line is not
  headless::Type("20");
  headless::Key(Key::Enter);
  editor::EditGoldCoins();
  EXPECT_EQ(editor::ParseRecord(FileRecord(0)).Gold, 20);
  EXPECT_EQ(Log(), "earlier\r\n");
  const std::string note = headless::RowText(24);
  EXPECT_NE(note.find("ROVADOD.LOG could not be written (error 101); the record was saved."), std::string::npos)
      << note;

  // The failure was for a single write, so this edit logs normally. Its old value is 20, from the
  // edit whose line was lost, and its line starts right after the earlier text with no remains of
  // the failed append between them.
  headless::Type("30");
  headless::Key(Key::Enter);
  editor::EditGoldCoins();
  const std::regex lines("earlier\r\n[^\r\n]+\tOMBPLAY\\.DAT\t1\tgold\t20\t30\r\n");
  EXPECT_TRUE(std::regex_match(Log(), lines)) << Log();
}

// The log is found and opened first: what is done to its name while the
// record is stored does not change where the line goes.
TEST_F(ChangeLog, TheLogIsOpenedBeforeTheRecordIsStored) {
  dir_.WriteFile("ROVADOD.LOG", "earlier\r\n");
  Open({testsupport::MakePlayer("Ada", "Lace", 10)});
  const std::string log = dir_.HostPath("ROVADOD.LOG");
  const std::string moved = dir_.HostPath("MOVED.LOG");
  // Counts the closes and renames on the first one only, because a second rename would find no
  // file under the old name and throw. The line is then expected in MOVED.LOG, as an open file
  // stays the same file when its name changes.
  auto moves = std::make_shared<int>(0);
  platform::dos::AfterEveryRecordClose([log, moved, moves] {
    if ((*moves)++ == 0) std::filesystem::rename(log, moved);
  });
  headless::Type("20");
  headless::Key(Key::Enter);
  editor::EditGoldCoins();
  ASSERT_GT(*moves, 0);
  EXPECT_FALSE(dir_.Exists("ROVADOD.LOG"));
  const std::regex lines("earlier\r\n[^\r\n]+\tgold\t10\t20\r\n");
  EXPECT_TRUE(std::regex_match(dir_.ReadFile("MOVED.LOG"), lines)) << dir_.ReadFile("MOVED.LOG");
}

// A log named by the operator is followed through a link, unlike the default one, which is refused
// when it is a link. The name is given in capitals with a backslash and still reaches the
// lower-case file on disk.
TEST_F(ChangeLog, ALogNamedWithLogGoesThereThroughALinkAndNotToTheDefault) {
  dir_.MakeDir("logs");
  dir_.WriteFile("logs/real.log", "");
  std::filesystem::create_symlink("real.log", dir_.HostPath("logs/named.log"));
  Open({testsupport::MakePlayer("Ada", "Lace", 10)});
  editor::ChangeLogFile = "LOGS\\NAMED.LOG";
  headless::Type("20");
  headless::Key(Key::Enter);
  editor::EditGoldCoins();
  EXPECT_NE(dir_.ReadFile("logs/real.log").find("\tOMBPLAY.DAT\t1\tgold\t10\t20\r\n"), std::string::npos);
  EXPECT_FALSE(dir_.Exists("ROVADOD.LOG"));
  EXPECT_EQ(headless::RowText(24), std::string(80, ' '));

  // One that cannot be written is told without its name, which may be long.
  editor::ChangeLogFile = "logs";
  headless::Type("30");
  headless::Key(Key::Enter);
  editor::EditGoldCoins();
  EXPECT_EQ(editor::ParseRecord(FileRecord(0)).Gold, 30);
  const std::string note = headless::RowText(24);
  EXPECT_NE(note.find("The change log could not be written (error 5); the record was saved."), std::string::npos)
      << note;
}

// Runs the whole program instead of one edit, so its keys are queued before RunProgram is called:
// 9 opens the gold field, 20 and Enter answer it, and q leaves. The existing changes.log must be
// found under its capitals and keep its first line.
TEST(ChangeLogSwitch, RovadodLogWritesTheChangesThereAndNotToTheDefault) {
  headless::Start();
  testsupport::TempDir dir;
  dir.WriteFile("ROVADOD.CFG", "\r\n");
  dir.WriteFile("OMBPLAY.DAT", testsupport::DatabaseBytes({testsupport::MakePlayer("Ada", "Lace", 10)}));
  dir.WriteFile("changes.log", "earlier\r\n");
  testsupport::Press('9');
  for (char c : std::string("20")) testsupport::Press(c);
  testsupport::Press(Key::Enter);
  testsupport::Press('q');
  testsupport::Press(Key::Enter);  // the credits
  const auto result = testsupport::RunProgram({"--log", "CHANGES.LOG"});
  EXPECT_EQ(result.code, 0) << result.report << result.screen;
  EXPECT_EQ(editor::ChangeLogFile, "CHANGES.LOG");
  const std::regex lines("earlier\r\n[^\r\n]+\tOMBPLAY\\.DAT\t1\tgold\t10\t20\r\n");
  EXPECT_TRUE(std::regex_match(dir.ReadFile("changes.log"), lines)) << dir.ReadFile("changes.log");
  EXPECT_FALSE(dir.Exists("ROVADOD.LOG"));
}

// The player number goes from 200 to 160, the negative gems to 0 and the gold from 10 to 0. One
// reset thus gives three lines, in record order, and the names have none because they did not
// change.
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

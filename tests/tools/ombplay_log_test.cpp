// ombplay history and revert on real files: the change log read back for
// one database however the writer named it, changes put back only where the
// field still holds what the entry stored, and every refusal leaving the
// database's bytes as they were.
#include <filesystem>
#include <string>
#include <vector>

#include "editor/change_log.h"
#include "tests/tools/ombplay_fixture.h"
#include "tools/ombplay/log_entries.h"

namespace {

using editor::PlayerRecord;
using ombplaytest::Bytes;
using ombplaytest::OmbplayTest;
using ombplaytest::Player;

// History lines without their time stamps: "3  record 2: gems 1 -> 2".
std::vector<std::string> WithoutTimes(const std::string& out) {
  // Each line is cut at its first two double blanks and what stands between them is dropped, the
  // second double blank staying: "4  2027-01-01T10:00:00+00:00  record 1: ..." becomes "4  record
  // 1: ...".
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < out.size()) {
    const std::size_t end = out.find('\n', start);
    const std::string line = out.substr(start, end - start);
    // Both double blanks must be there. With fewer, second is npos and the substr(second) below
    // throws std::out_of_range, so a line of another shape ends the test rather than passing
    // unnoticed.
    const std::size_t first = line.find("  "), second = line.find("  ", first + 2);
    lines.push_back(line.substr(0, first) + line.substr(second));
    start = end + 1;
  }
  return lines;
}

// Starts each test with a database of two records whose values the expected lines below spell out.
class LogTest : public OmbplayTest {
 protected:
  void SetUp() override {
    OmbplayTest::SetUp();
    // The numbers end in gems, defense, strength and gold: record 2 has 900, 8000, 7000 and
    // 1234567, after 5 for visits_today and 40 for kids_sold. Changing one here changes the
    // expected history and reverts.
    dir_.WriteFile("OMBPLAY.DAT", Bytes(Player("Aldric", "Dragonsbane", 1, 3, 12, 250, 1200, 1500, 15000)) +
                                      Bytes(Player("Bryn", "Fox", 2, 5, 40, 900, 8000, 7000, 1234567)));
  }
  void Append(const std::string& lines) { dir_.WriteFile("ROVADOD.LOG", dir_.ReadFile("ROVADOD.LOG") + lines); }
};

TEST_F(LogTest, HistoryListsASetAnImportAnEditorEditAndAResetOfTheFileOnlyOldestFirst) {
  // Makes the test's directory drive C, so that C:\OMBPLAY.DAT and the bare OMBPLAY.DAT name one
  // database.
  testsupport::ScopedEnv drive("ROVADOD_DRIVE_C", dir_.Path());
  dir_.WriteFile("ROVADOD.LOG", "");
  ASSERT_EQ(Run({"set", "OMBPLAY.DAT", "1", "gems=300", "kesh_name=Zo\xc3\xab"}), ombplay::kExitOk) << Err();
  dir_.WriteFile("IN.CSV", "record,gold\r\n2,77\r\n");
  ASSERT_EQ(Run({"import", "OMBPLAY.DAT", "IN.CSV"}), ombplay::kExitOk) << Err();
  // The editor names the database by the DOS path of ROVADOD.CFG.
  const PlayerRecord before = Stored(0);
  // Only real_name differs between the two copies, so the editor's writer adds a single line, the
  // log's fourth. It takes the record as an index from 0, and the history shows index 0 as record
  // 1.
  PlayerRecord after = before;
  after.RealName = "Al\x1b[2J";
  Append(editor::ChangeLogLines("2027-01-01T10:00:00+00:00", "C:\\OMBPLAY.DAT", 0, before, after));
  // Another database's line, and a line cut short before appends were whole.
  Append("2027-01-01T10:00:01+00:00\tOTHER.DAT\t1\tgems\t1\t2\r\n2027-01-01T10:00:02+00:00\tOMBPLAY.DAT\t1\tge");
  Append("\r\n");
  ASSERT_EQ(Run({"reset", "OMBPLAY.DAT", "2"}), ombplay::kExitOk) << Err();

  // The name is given in lower case and must still match the entries written under OMBPLAY.DAT and
  // C:\OMBPLAY.DAT.
  ASSERT_EQ(Run({"history", "ombplay.dat"}), ombplay::kExitOk) << Err();
  // An entry's number is its line in the whole log, so it leaves gaps: 5 belongs to OTHER.DAT and
  // 6 is the cut line. Revert takes these same numbers. The first two lines also show that one set
  // logs its fields in an order other than that of its arguments.
  const std::vector<std::string> all = {
      "1  record 1: kesh_name \"Dragonsbane\" -> \"Zoë\"",
      "2  record 1: gems 250 -> 300",
      "3  record 2: gold 1234567 -> 77",
      // A control byte is shown as the editor's screen shows it, never raw.
      "4  record 1: real_name \"Aldric\" -> \"Al←[2J\"",
      "7  record 2: visits_today 5 -> 0",
      "8  record 2: kids_sold 40 -> 0",
      "9  record 2: gems 900 -> 0",
      "10  record 2: defense 8000 -> 0",
      "11  record 2: strength 7000 -> 0",
      "12  record 2: gold 77 -> 0",
  };
  EXPECT_EQ(WithoutTimes(Out()), all);
  EXPECT_EQ(Err(), "ombplay: 1 line of ROVADOD.LOG is no change log entry and was skipped\n");
  // The time is compared here because WithoutTimes removes it above; it must come out as the log
  // holds it.
  EXPECT_NE(Out().find("4  2027-01-01T10:00:00+00:00  record 1"), std::string::npos) << Out();

  // The indexes into all are positions in that list, not entry numbers: all[3] is entry 4. A
  // record without changes gives no lines and still succeeds, and OTHER.DAT has a history although
  // this test writes no such file.
  const struct {
    std::vector<std::string> arguments;
    std::vector<std::string> lines;
  } cases[] = {
      // Named by its DOS path as the editor names it, and by a host path.
      {{"history", "C:\\OMBPLAY.DAT", "1"}, {all[0], all[1], all[3]}},
      {{"history", dir_.Path() + "/./OMBPLAY.DAT", "2"}, {all[2], all[4], all[5], all[6], all[7], all[8], all[9]}},
      {{"history", "OTHER.DAT"}, {"5  record 1: gems 1 -> 2"}},
      {{"history", "OMBPLAY.DAT", "3"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments[1]);
    ASSERT_EQ(Run(c.arguments), ombplay::kExitOk) << Err();
    EXPECT_EQ(WithoutTimes(Out()), c.lines);
  }
}

TEST_F(LogTest, HistoryReadsTheLogOfLogAndRefusesWhatItCannotRead) {
  // The change goes to old.log alone. The first refusal below depends on that, as it needs
  // ROVADOD.LOG to be absent.
  ASSERT_EQ(Run({"set", "--log", "old.log", "OMBPLAY.DAT", "1", "gems=1"}), ombplay::kExitOk) << Err();
  ASSERT_EQ(Run({"history", "OMBPLAY.DAT", "--log", "old.log"}), ombplay::kExitOk) << Err();
  EXPECT_EQ(WithoutTimes(Out()), std::vector<std::string>{"1  record 1: gems 250 -> 1"});
  // A log that can't be read exits as a file error, wrong arguments as a usage error; both must
  // leave the output empty.
  const struct {
    std::vector<std::string> arguments;
    int exit;
    const char* says;
  } refusals[] = {
      {{"history", "OMBPLAY.DAT"}, ombplay::kExitFile, "cannot read the log ROVADOD.LOG: There is no file "},
      {{"history", "OMBPLAY.DAT", "0", "--log", "old.log"}, ombplay::kExitUsage, "is not a record number"},
      {{"history", "OMBPLAY.DAT", "+1", "--log", "old.log"}, ombplay::kExitUsage, "\"+1\" is not a record number"},
      {{"history", "--log", "old.log"}, ombplay::kExitUsage, "history needs a file"},
      {{"history", "--strict", "OMBPLAY.DAT"}, ombplay::kExitUsage, "unknown option '--strict'"},
  };
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.says);
    EXPECT_EQ(Run(r.arguments), r.exit);
    EXPECT_NE(Err().find(r.says), std::string::npos) << Err();
    EXPECT_EQ(Out(), "");
  }
}

// Each test starts from a log of four entries and a database where record 1 has 20 gems and the
// name X, and record 2 has 5 gold.
class RevertTest : public LogTest {
 protected:
  void SetUp() override {
    LogTest::SetUp();
    // 1: gems 250 -> 10, 2: gems 10 -> 20, 3: gold 1234567 -> 5,
    // 4: kesh_name Dragonsbane -> X.
    for (std::vector<std::string> set : {std::vector<std::string>{"1", "gems=10"}, {"1", "gems=20"},
                                         {"2", "gold=5"}, {"1", "kesh_name=X"}}) {
      // Completes the command line, {"1", "gems=10"} becoming {"set", "OMBPLAY.DAT", "1",
      // "gems=10"}. The loop takes each list by value because it is changed here.
      set.insert(set.begin(), {"set", "OMBPLAY.DAT"});
      ASSERT_EQ(Run(set), ombplay::kExitOk) << Err();
    }
  }
};

TEST_F(RevertTest, PutsBackOnlyWhereTheFieldHoldsTheEntrysValueNewestFirstAndLogsIt) {
  // The state after the four sets of SetUp, not the one LogTest writes.
  const std::string original = Database();
  const struct {
    const char* name;
    // Entries named more than once count once: 2, 1-4 and 3-3 together are the four entries 1 to
    // 4.
    std::vector<std::string> entries;
    int exit;
    std::int16_t gems;  // record 1's after
    std::int32_t gold;  // record 2's after
    const char* gameName;
    const char* says;  // in the output or, for a refusal, the error
  } cases[] = {
      {"one entry", {"3"}, ombplay::kExitOk, 20, 1234567, "X", "record 2: gold 5 -> 1234567\n"},
      // 20 -> 10 -> 250: the second check sees what the first put back.
      {"a range that chains", {"1-2"}, ombplay::kExitOk, 250, 5, "X", "record 1: gems 20 -> 250\n"},
      {"entries and ranges overlapping", {"2", "1-4", "3-3"}, ombplay::kExitOk, 250, 1234567, "Dragonsbane",
       "put back 4 entries in 2 records"},
      {"an entry whose field changed since", {"1"}, ombplay::kExitUsage, 20, 5, "X",
       "entry 1 (record 1: gems 250 -> 10): gems holds 20 now"},
      {"one refused among good ones", {"3", "1", "4"}, ombplay::kExitUsage, 20, 5, "X", "gems holds 20 now"},
      {"an entry past the log", {"3", "9"}, ombplay::kExitUsage, 20, 5, "X", "has 4 lines, no entry 9"},
      {"no entry number", {"0"}, ombplay::kExitUsage, 20, 5, "X", "\"0\" is neither an entry number"},
      {"a backward range", {"3-1"}, ombplay::kExitUsage, 20, 5, "X", "\"3-1\" is neither"},
  };
  const std::string log = dir_.ReadFile("ROVADOD.LOG");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Database and log go back together. A successful revert appends to the log, and a later case
    // would then no longer find the 4 lines its message speaks of.
    dir_.WriteFile("OMBPLAY.DAT", original);
    dir_.WriteFile("ROVADOD.LOG", log);
    std::vector<std::string> arguments = {"revert", "OMBPLAY.DAT"};
    arguments.insert(arguments.end(), c.entries.begin(), c.entries.end());
    EXPECT_EQ(Run(arguments), c.exit) << Err();
    // Checked for refusals too, where 20, 5 and X are the values from before the run. With 3, 1
    // and 4 named, entry 1 alone fails, yet 3 and 4 must not be put back either.
    EXPECT_EQ(Stored(0).Gems, c.gems);
    EXPECT_EQ(Stored(1).Gold, c.gold);
    EXPECT_EQ(Stored(0).GameName, c.gameName);
    if (c.exit == ombplay::kExitOk) {
      EXPECT_NE(Out().find(c.says), std::string::npos) << Out();
      EXPECT_EQ(Err(), "");
      continue;
    }
    EXPECT_NE(Err().find(c.says), std::string::npos) << Err();
    // Wrong usage is told before the log is read.
    const bool usage = Err().find("Usage:") != std::string::npos;
    EXPECT_EQ(Err().ends_with("nothing written\n"), !usage) << Err();
    EXPECT_EQ(Database(), original);
    EXPECT_EQ(dir_.ReadFile("ROVADOD.LOG"), log);
  }
}

TEST_F(RevertTest, ARevertIsLoggedAndCanItselfBeRevertedADryRunWritesNothing) {
  const std::string before = Database();
  ASSERT_EQ(Run({"revert", "--dry-run", "OMBPLAY.DAT", "3", "4"}), ombplay::kExitOk) << Err();
  // In the order of the writes: by record.
  EXPECT_EQ(Out(), "entry 4: record 1: kesh_name \"X\" -> \"Dragonsbane\"\nentry 3: record 2: gold 5 -> 1234567\n"
                   "ombplay: dry run: 2 entries in 2 records of " + dir_.Path() +
                       "/OMBPLAY.DAT would be put back; nothing written\n");
  EXPECT_EQ(Database(), before);
  EXPECT_EQ(LogLines().size(), 4u);

  ASSERT_EQ(Run({"revert", "OMBPLAY.DAT", "3"}), ombplay::kExitOk) << Err();
  // A revert is logged like any other change, with old and new value swapped against entry 3, and
  // so becomes entry 5.
  EXPECT_EQ(LogLines().back(), "OMBPLAY.DAT\t2\tgold\t5\t1234567");
  ASSERT_EQ(Run({"revert", "OMBPLAY.DAT", "5"}), ombplay::kExitOk) << Err();
  EXPECT_EQ(Stored(1).Gold, 5);
  EXPECT_EQ(Database(), before);
  EXPECT_EQ(LogLines().back(), "OMBPLAY.DAT\t2\tgold\t1234567\t5");
  // --no-log: put back, not logged; --log: the lines go there.
  ASSERT_EQ(Run({"revert", "--no-log", "OMBPLAY.DAT", "6"}), ombplay::kExitOk) << Err();
  EXPECT_EQ(Stored(1).Gold, 1234567);
  // Four sets and two logged reverts; the one with --no-log adds no line.
  EXPECT_EQ(LogLines().size(), 6u);
}

TEST_F(RevertTest, AnEntryOfAnotherDatabaseOrALineThatIsNoEntryIsRefusedWhenNamedAndPassedOverInARange) {
  // OTHER.DAT starts as a byte for byte copy, which lets the last check compare it with the
  // untouched OMBPLAY.DAT.
  dir_.WriteFile("OTHER.DAT", Database());
  Append("garbage\r\n");
  ASSERT_EQ(Run({"set", "OTHER.DAT", "1", "gems=7"}), ombplay::kExitOk) << Err();
  const std::string before = Database();
  // Both entries are named singly, and one run must report both reasons instead of stopping at the
  // first.
  EXPECT_EQ(Run({"revert", "OMBPLAY.DAT", "5", "6"}), ombplay::kExitUsage);
  EXPECT_NE(Err().find("line 5 of the log is no entry"), std::string::npos) << Err();
  EXPECT_NE(Err().find("entry 6 is a change of OTHER.DAT, not of OMBPLAY.DAT"), std::string::npos) << Err();
  EXPECT_EQ(Database(), before);
  EXPECT_EQ(Run({"revert", "OMBPLAY.DAT", "5-6"}), ombplay::kExitUsage);
  EXPECT_NE(Err().find("no entry named is a change of OMBPLAY.DAT"), std::string::npos) << Err();
  EXPECT_EQ(Database(), before);
  // A range passes over them: a log may hold several boards' changes.
  ASSERT_EQ(Run({"revert", "OMBPLAY.DAT", "4-6"}), ombplay::kExitOk) << Err();
  EXPECT_EQ(Stored(0).GameName, "Dragonsbane");
  ASSERT_EQ(Run({"revert", "OTHER.DAT", "6"}), ombplay::kExitOk) << Err();
  EXPECT_EQ(dir_.ReadFile("OTHER.DAT"), before);
}

// The fields are time, database, record, field name, old and new value, parted by tabs. Records
// run from 1 to 65535 without a sign. The time is not checked, as "T" passes. A lone backslash at
// a value's end or \x with a single digit makes the whole line no entry.
TEST(LogEntries, ALineIsAnEntryOnlyWithSixFieldsAKnownFieldARecordAndWholeEscapes) {
  const struct {
    const char* line;
    bool entry;
    const char* oldValue;
  } cases[] = {
      {"T\tOMBPLAY.DAT\t3\treal_name\tA\\tB\\x1b\\\\\tC", true, "A\tB\x1b\\"},
      {"T\tOMBPLAY.DAT\t65535\tgold\t-5\t0", true, "-5"},
      {"T\tOMBPLAY.DAT\t3\tgems\t1", false, ""},
      {"T\tOMBPLAY.DAT\t3\tgems\t1\t2\t3", false, ""},
      {"T\tOMBPLAY.DAT\t0\tgems\t1\t2", false, ""},
      {"T\tOMBPLAY.DAT\t65536\tgems\t1\t2", false, ""},
      {"T\tOMBPLAY.DAT\t+3\tgems\t1\t2", false, ""},
      {"T\tOMBPLAY.DAT\t3\tgem\t1\t2", false, ""},
      {"T\tOMBPLAY.DAT\t3\treal_name\ta\\\tb", false, ""},
      {"T\tOMBPLAY.DAT\t3\treal_name\t\\x1\tb", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::optional<ombplay::LogEntry> e = ombplay::ParseLogLine(c.line);
    ASSERT_EQ(e.has_value(), c.entry);
    if (e) {
      EXPECT_EQ(e->oldValue, c.oldValue);
    }
  }
}

TEST(LogEntries, LinesAreCountedAcrossBlocksWithEitherLineEndAndALastLineWithoutOne) {
  testsupport::TempDir dir;
  const std::string longValue(200000, 'x');  // longer than a block
  // Five lines: the empty third one counts, since skipping it would shift the number of each entry
  // after it.
  dir.WriteFile("a.log", "one\r\ntwo\n\n" + longValue + "\r\nlast");
  std::vector<std::pair<std::uint64_t, std::string>> lines;
  // The lines are stored as strings, which copies the text out of the view each call receives. The
  // long line must arrive whole, in a single call.
  const ombplay::LogReadResult read = ombplay::ReadLogLines(
      dir.HostPath("a.log"), [&](std::uint64_t n, std::string_view line) { lines.emplace_back(n, line); });
  EXPECT_EQ(read.error, 0);
  EXPECT_EQ(read.lines, 5u);
  const std::vector<std::pair<std::uint64_t, std::string>> expected = {
      {1, "one"}, {2, "two"}, {3, ""}, {4, longValue}, {5, "last"}};
  EXPECT_EQ(lines, expected);
}

}  // namespace

// ombplay's writing commands on real files: set and reset change only what
// they name and log it, every refusal leaves the file's bytes as they were,
// and backup copies the file byte for byte into a new file only.
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/tools/ombplay_fixture.h"
#include "tools/sample/sample_players.h"

namespace {

using editor::PlayerRecord;
using ombplaytest::Bytes;
using ombplaytest::OmbplayTest;
using ombplaytest::Player;

// A short real name with other bytes behind it, as the add-on leaves them.
PlayerRecord ShortNameOverOldBytes() {
  // The long name is serialised first so that 40 Z bytes fill the field; then only the length byte
  // and three characters are overwritten. That leaves 3, "Bob", 37 Z and 10 zero bytes. Copying to
  // index 1 counts on the real name being the record's first field.
  editor::RecordBytes b = editor::SerialiseRecord(Player(std::string(40, 'Z'), "Old", 5, 0, 0, 0, 0, 0, 0));
  b[editor::offset::RealName] = 3;
  std::copy_n("Bob", 3, b.begin() + 1);
  return editor::ParseRecord(b);
}

const std::string kTrailing = "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a";

// Gives each test a fresh database of three records and a tail. Record numbers on the command line
// count from 1 but Stored() counts from 0, so record 3 is Stored(2).
class Maintain : public OmbplayTest {
 protected:
  // This override hides the base's SetUp, so the base has to be called by hand, and before the
  // file is written.
  void SetUp() override {
    OmbplayTest::SetUp();
    // Record 1 is within every range. Record 2 carries old bytes behind its name. Record 3 breaks
    // the limits: player number 200 where 160 is the top, and -1, -1 and -5 in kids sold, gems and
    // gold.
    dir_.WriteFile("OMBPLAY.DAT", Bytes(Player("`!Aldric `0Thorne", "`@Dragonsbane", 1, 3, 12, 250, 1200, 1500, 15000)) +
                                      Bytes(ShortNameOverOldBytes()) +
                                      Bytes(Player("Negative Nancy", "InDebt", 200, 0, -1, -1, 0, 0, -5)) + kTrailing);
  }
  std::string Path() const { return dir_.Path() + "/OMBPLAY.DAT"; }
};

// The expected file is built by patching the old bytes at known offsets, not by serialising a
// record, so a byte changed anywhere else makes the comparison fail.
TEST_F(Maintain, SetChangesOnlyTheNamedFieldsKeepsTheBytesBehindANameAndLogsEachChange) {
  const std::string before = Database();
  // The fields are given in the reverse of the record's order, to show that the changes are still
  // reported and logged in the record's order.
  ASSERT_EQ(Run({"set", "ombplay.dat", "2", "gems=300", "kesh_name=Zoë", "real_name=Al"}), ombplay::kExitOk)
      << Err();

  // The new short name over the bytes the field held; ë in the PC's
  // character set.
  const std::string realName = std::string("\x02" "Alb") + std::string(37, 'Z') + std::string(10, '\0');
  // Record 2 starts one record length into the file. Writing length 2 and "Al" over "Bob" leaves
  // the last b in place, with the 37 Z and 10 zero bytes after it. The literal above is split
  // after its hex escape because the A would otherwise be read as another hex digit.
  std::string record = before.substr(editor::kRecordSize, editor::kRecordSize);
  record.replace(editor::offset::RealName, 51, realName);
  // The ë arrives as two UTF-8 bytes and is stored as the one byte 0x89, so the length is 3, the
  // same as that of "Old".
  record.replace(editor::offset::GameName, 4, "\x03Zo\x89");
  // 300 is 0x012C, and the record keeps the low byte first: 2C, then 01.
  record.replace(editor::offset::Gems, 2, std::string("\x2c\x01", 2));
  std::string after = before;
  after.replace(editor::kRecordSize, editor::kRecordSize, record);
  EXPECT_EQ(Database(), after);
  EXPECT_EQ(Out(), "record 2: real_name \"Bob\" -> \"Al\"\nrecord 2: kesh_name \"Old\" -> \"Zoë\"\n"
                   "record 2: gems 0 -> 300\nombplay: record 2 of " + Path() + ": 3 fields changed\n");
  EXPECT_EQ(Err(), "");
  // The log repeats the file name as typed and keeps names in the record's own bytes, where the
  // printed lines show the path found and UTF-8.
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"ombplay.dat\t2\treal_name\tBob\tAl",
                                                  "ombplay.dat\t2\tkesh_name\tOld\tZo\x89",
                                                  "ombplay.dat\t2\tgems\t0\t300"}));

  // The value the record already holds: nothing to write, nothing logged.
  ASSERT_EQ(Run({"set", "OMBPLAY.DAT", "2", "gems=300"}), ombplay::kExitOk) << Err();
  EXPECT_EQ(Out(), "ombplay: record 2 of " + Path() + ": already as given, nothing written\n");
  EXPECT_EQ(Database(), after);
  EXPECT_EQ(LogLines().size(), 3u);

  // --no-log may stand anywhere; the database is written, the log is not.
  ASSERT_EQ(Run({"set", "OMBPLAY.DAT", "1", "--no-log", "gold=2000000000", "real_name="}), ombplay::kExitOk) << Err();
  EXPECT_EQ(Stored(0).Gold, 2000000000);
  EXPECT_EQ(Stored(0).RealName, "");
  EXPECT_EQ(LogLines().size(), 3u);
  EXPECT_EQ(Database().size(), before.size());
  EXPECT_EQ(Database().substr(3 * editor::kRecordSize), kTrailing);
}

// The steps build on each other: record 3 is put right alone, so the run over all records finds
// only record 1 to change, and the last run finds nothing.
TEST_F(Maintain, ResetAppliesTheEditorsRulesToOneRecordOrAllAndWritesOnlyWhatTheyChange) {
  const std::string before = Database();
  ASSERT_EQ(Run({"reset", "OMBPLAY.DAT", "3"}), ombplay::kExitOk) << Err();
  // Each rule that fires prints a line and counts as one field. Visits, defense and strength are
  // already 0 here, so four fields change.
  EXPECT_EQ(Out(),
            "record 3: Resetting KESH Player # field to 160.\n"
            "record 3: Reset negative Kids Sold field to Zero.\n"
            "record 3: Reset negative Gems field to Zero.\n"
            "record 3: Reset negative Gold field to Zero.\n"
            "ombplay: reset 4 fields in 1 of 1 record looked at in " + Path() + "\n");
  EXPECT_EQ(Stored(2).PlayerNumber, 160);
  EXPECT_EQ(Bytes(Stored(2)), Bytes(Player("Negative Nancy", "InDebt", 160, 0, 0, 0, 0, 0, 0)));
  EXPECT_EQ(Database().substr(0, 2 * editor::kRecordSize), before.substr(0, 2 * editor::kRecordSize));

  ASSERT_EQ(Run({"reset", "OMBPLAY.DAT", "All"}), ombplay::kExitOk) << Err();
  EXPECT_EQ(Out(),
            "record 1: Resetting the Visits Today field to Zero.\n"
            "record 1: Resetting the Kids Sold field to Zero.\n"
            "record 1: Resetting the Gems field to Zero.\n"
            "record 1: Resetting the Defense Points field to Zero.\n"
            "record 1: Resetting the Strength Points field to Zero.\n"
            "record 1: Resetting the Gold field to Zero.\n"
            "ombplay: reset 6 fields in 1 of 3 records looked at in " + Path() + "\n");
  EXPECT_EQ(Bytes(Stored(0)), Bytes(Player("`!Aldric `0Thorne", "`@Dragonsbane", 1, 0, 0, 0, 0, 0, 0)));
  // Nothing to reset in record 2: every byte as it was, the name's included.
  EXPECT_EQ(Database().substr(editor::kRecordSize, editor::kRecordSize), Bytes(ShortNameOverOldBytes()));
  EXPECT_EQ(Database().substr(3 * editor::kRecordSize), kTrailing);
  const std::vector<std::string> log = LogLines();
  // Four lines from record 3 and six from record 1, in the order of the runs, so the first is
  // record 3's player number and the last is record 1's gold.
  ASSERT_EQ(log.size(), 10u);
  EXPECT_EQ(log[0], "OMBPLAY.DAT\t3\tplayer_number\t200\t160");
  EXPECT_EQ(log[9], "OMBPLAY.DAT\t1\tgold\t15000\t0");

  // Once more: nothing fires, nothing is written or logged.
  ASSERT_EQ(Run({"reset", "OMBPLAY.DAT", "all"}), ombplay::kExitOk) << Err();
  EXPECT_EQ(Out(), "ombplay: reset 0 fields in 0 of 3 records looked at in " + Path() + "\n");
  EXPECT_EQ(LogLines().size(), 10u);
}

struct Refusal {
  const char* what;
  std::vector<std::string> arguments;
  const char* csv;  // written to IN.CSV first when not null
  // 1 for a mistake in the arguments or in the CSV's contents, 2 when a file cannot be read,
  // opened or made.
  int exit;
  const char* says;
};

const Refusal kRefusals[] = {
    {"record past the end", {"set", "OMBPLAY.DAT", "4", "gems=1"}, nullptr, 1,
     "record 4 is past the end: OMBPLAY.DAT holds 3 records; nothing written"},
    {"record 0", {"set", "OMBPLAY.DAT", "0", "gems=1"}, nullptr, 1, "\"0\" is not a record number"},
    {"a record with a sign", {"set", "OMBPLAY.DAT", "+1", "gems=1"}, nullptr, 1, "\"+1\" is not a record number"},
    {"reset of a record with a sign", {"reset", "OMBPLAY.DAT", "+1"}, nullptr, 1,
     "\"+1\" is neither a record number (from 1) nor all"},
    {"a sample count with a sign", {"sample", "+3", "NEW.DAT"}, nullptr, 1, "the count must be a whole number"},
    {"unknown field", {"set", "OMBPLAY.DAT", "1", "gems=1", "luck=7"}, nullptr, 1, "luck=7: unknown field \"luck\""},
    {"no equals sign", {"set", "OMBPLAY.DAT", "1", "gems"}, nullptr, 1, "gems: is not FIELD=VALUE"},
    {"a field twice", {"set", "OMBPLAY.DAT", "1", "gems=1", "gems=2"}, nullptr, 1, "gems=2: sets gems a second time"},
    {"gems above the prompt's range", {"set", "OMBPLAY.DAT", "1", "gold=5", "gems=5001"}, nullptr, 1,
     "gems=5001: 5001 is outside 0-5,000"},
    {"visits above 20", {"set", "OMBPLAY.DAT", "1", "visits_today=21"}, nullptr, 1, "21 is outside 0-20"},
    {"player number above 160", {"set", "OMBPLAY.DAT", "1", "player_number=161"}, nullptr, 1,
     "161 is outside 0-160"},
    {"gold above two billion", {"set", "OMBPLAY.DAT", "1", "gold=2000000001"}, nullptr, 1,
     "2000000001 is outside 0-2,000,000,000"},
    {"a negative number", {"set", "OMBPLAY.DAT", "1", "kids_sold=-1"}, nullptr, 1, "-1 is outside 0-500"},
    {"a number past 64 bits", {"set", "OMBPLAY.DAT", "1", "gold=99999999999999999999999"}, nullptr, 1,
     "is outside 0-2,000,000,000"},
    {"not a number", {"set", "OMBPLAY.DAT", "1", "defense=12a"}, nullptr, 1, "\"12a\" is not a whole number"},
    {"an empty number", {"set", "OMBPLAY.DAT", "1", "strength="}, nullptr, 1, "\"\" is not a whole number"},
    {"a real name of 51 characters", {"set", "OMBPLAY.DAT", "1", "real_name=" + std::string(51, 'x')}, nullptr, 1,
     "is 51 characters long; the field holds 50"},
    {"a KESH name of 21 characters", {"set", "OMBPLAY.DAT", "1", "kesh_name=" + std::string(20, 'x') + "é"}, nullptr,
     1, "is 21 characters long; the field holds 20"},
    {"a character the PC does not have", {"set", "OMBPLAY.DAT", "1", "kesh_name=5€"}, nullptr, 1,
     "holds U+20AC, which the PC character set does not have"},
    {"a control character", {"set", "OMBPLAY.DAT", "1", "kesh_name=a\tb"}, nullptr, 1,
     "holds the control character U+0009"},
    {"not UTF-8", {"set", "OMBPLAY.DAT", "1", "kesh_name=Zo\xeb"}, nullptr, 1, "is not valid UTF-8"},
    {"reset past the end", {"reset", "OMBPLAY.DAT", "9"}, nullptr, 1, "record 9 is past the end"},
    {"reset of no record", {"reset", "OMBPLAY.DAT", "every"}, nullptr, 1, "neither a record number (from 1) nor all"},
    {"import: unknown column", {"import", "OMBPLAY.DAT", "IN.CSV"}, "record,gems,luck\r\n1,5,7\r\n", 1,
     "IN.CSV line 1, column 3: unknown column \"luck\""},
    {"import: no record column", {"import", "OMBPLAY.DAT", "IN.CSV"}, "gems\r\n5\r\n", 1, "no column \"record\""},
    {"import: a column twice", {"import", "OMBPLAY.DAT", "IN.CSV"}, "record,gems,gems\n1,5,6\n", 1,
     "\"gems\" is there twice"},
    {"import: a short row", {"import", "OMBPLAY.DAT", "IN.CSV"}, "record,gems\n1,5\n2\n", 1,
     "IN.CSV line 3: 1 fields where the header has 2"},
    {"import: a record twice", {"import", "OMBPLAY.DAT", "IN.CSV"}, "record,gems\n1,5\n2,5\n1,6\n", 1,
     "IN.CSV line 4, column record: record 1 is on line 2 too"},
    {"import: a record past the end", {"import", "OMBPLAY.DAT", "IN.CSV"}, "record,gems\n1,5\n4,5\n", 1,
     "IN.CSV line 3, column record: record 4 is past the end"},
    {"import: a value out of range after good rows", {"import", "OMBPLAY.DAT", "IN.CSV"},
     "record,gems,gold\n1,5,6\n2,7,8\n3,9,2000000001\n", 1,
     "IN.CSV line 4, column gold: 2000000001 is outside 0-2,000,000,000"},
    {"import: a quote left open", {"import", "OMBPLAY.DAT", "IN.CSV"}, "record,real_name\n1,\"Al\n2,Bo\n", 1,
     "IN.CSV line 2: a quoted field is not closed"},
    {"import: nothing at all", {"import", "OMBPLAY.DAT", "IN.CSV"}, "", 1, "IN.CSV: no header line"},
    {"import: an unknown option", {"import", "--dryrun", "OMBPLAY.DAT", "IN.CSV"}, "record\n", 1,
     "unknown option '--dryrun'"},
    {"set without a value", {"set", "OMBPLAY.DAT", "1"}, nullptr, 1, "set needs a file, a record and FIELD=VALUE"},
    {"set with an unknown option", {"set", "--force", "OMBPLAY.DAT", "1", "gems=1"}, nullptr, 1,
     "set: unknown option '--force'"},
    {"reset without a record", {"reset", "OMBPLAY.DAT"}, nullptr, 1, "reset needs a file and a record number or all"},
    {"backup without a copy's name", {"backup", "OMBPLAY.DAT"}, nullptr, 1, "backup needs a file and a new file"},
    {"--log and --no-log", {"set", "--log", "x.log", "OMBPLAY.DAT", "1", "gems=1", "--no-log"}, nullptr, 1,
     "set: --log and --no-log cannot be used together"},
    {"--log without its file", {"reset", "OMBPLAY.DAT", "1", "--log"}, nullptr, 1, "reset: --log needs a file"},
    {"--log with an empty name", {"import", "--log=", "OMBPLAY.DAT", "IN.CSV"}, "record,gems\n1,5\n", 1,
     "import: --log needs a file"},
    {"--log twice", {"set", "--log", "a.log", "--log", "b.log", "OMBPLAY.DAT", "1", "gems=1"}, nullptr, 1,
     "set: --log is given twice"},
    {"backup with --log", {"backup", "--log", "x.log", "OMBPLAY.DAT", "COPY.DAT"}, nullptr, 1,
     "backup: unknown option '--log'"},
    {"import: no CSV file", {"import", "OMBPLAY.DAT", "NONE.CSV"}, nullptr, 2, "cannot read"},
    {"set: no database", {"set", "NONE.DAT", "1", "gems=1"}, nullptr, 2, "(DOS error 2)"},
    {"reset: no database", {"reset", "NONE.DAT", "all"}, nullptr, 2, "(DOS error 2)"},
    {"import: no database", {"import", "NONE.DAT", "IN.CSV"}, "record,gems\n1,5\n", 2, "(DOS error 2)"},
    {"backup: no database", {"backup", "NONE.DAT", "COPY.DAT"}, nullptr, 2, "(DOS error 2)"},
    {"backup: over an existing file", {"backup", "OMBPLAY.DAT", "in.csv"}, "keep me", 2, "already exists"},
    {"backup: into a missing directory", {"backup", "OMBPLAY.DAT", "NODIR/COPY.DAT"}, nullptr, 2, "(DOS error 3)"},
};

// The rows share one directory and one database, which works only because a refusal changes
// nothing. A CSV from an earlier row stays there too, so the row about an unreadable sheet names
// NONE.CSV.
TEST_F(Maintain, EveryRefusalLeavesTheDatabaseAsItWasAndSaysWhy) {
  const std::string before = Database();
  for (const Refusal& r : kRefusals) {
    if (r.csv) dir_.WriteFile("IN.CSV", r.csv);
    EXPECT_EQ(Run(r.arguments), r.exit) << r.what;
    EXPECT_NE(Err().find(r.says), std::string::npos) << r.what << "\n" << Err();
    EXPECT_EQ(Out(), "") << r.what;
    EXPECT_EQ(Database(), before) << r.what;
    EXPECT_FALSE(dir_.Exists("ROVADOD.LOG")) << r.what;
    EXPECT_FALSE(dir_.Exists("COPY.DAT")) << r.what;
    EXPECT_FALSE(dir_.Exists("x.log")) << r.what;
    if (r.csv) {
      // This matters most for the backup row that names in.csv as its target: "keep me" has to
      // survive although the name differs in case.
      EXPECT_EQ(dir_.ReadFile("IN.CSV"), r.csv) << r.what;
    }
  }
}

TEST_F(Maintain, ADatabaseHeldByAnotherProgramIsNotWrittenAndEndsWithTwo) {
  const std::string before = Database();
  dir_.WriteFile("IN.CSV", "record,gems\n1,5\n");
  {
    testsupport::LockHolder holder(dir_.HostPath("OMBPLAY.DAT"));
    // Without a lock really in place the commands would succeed and the loop would prove nothing.
    ASSERT_TRUE(holder.Holding());
    // The first list is spelled out as a vector because the element type cannot be deduced from
    // bare braces. Backup is here too although it only reads the database: it also has to get the
    // lock before it copies.
    for (std::vector<std::string> arguments : {std::vector<std::string>{"set", "OMBPLAY.DAT", "1", "gems=5"},
                                               {"reset", "OMBPLAY.DAT", "1"},
                                               {"import", "OMBPLAY.DAT", "IN.CSV"},
                                               {"backup", "OMBPLAY.DAT", "COPY.DAT"}}) {
      EXPECT_EQ(Run(arguments), ombplay::kExitFile) << arguments[0];
      EXPECT_NE(Err().find("held open by another program"), std::string::npos) << arguments[0] << Err();
    }
  }
  EXPECT_EQ(Database(), before);
  EXPECT_FALSE(dir_.Exists("COPY.DAT"));
  EXPECT_FALSE(dir_.Exists("ROVADOD.LOG"));
  // Free again: the write goes through and leaves the file unlocked.
  EXPECT_EQ(Run({"set", "OMBPLAY.DAT", "1", "gems=5"}), ombplay::kExitOk) << Err();
  EXPECT_TRUE(testsupport::OtherProcessCanLock(dir_.HostPath("OMBPLAY.DAT")));
}

// The board's directory is one the game's account may write: what it puts
// in the default log's place is never written through or into.
TEST_F(Maintain, TheDefaultLogIsNeverALinkOrAnythingButAPlainFileAndTheWriteStands) {
  namespace fs = std::filesystem;
  dir_.WriteFile("profile", "PATH=/bin\n");
  const struct {
    const char* what;
    // Returns void because the FIFO case uses ASSERT_EQ, which leaves a function by a plain
    // return. Opening a FIFO for writing normally blocks until someone reads it, so a log opened
    // without checking what it is could hang the test.
    std::function<void()> put;
    const char* says;
  } cases[] = {
      {"a directory", [this] { dir_.MakeDir("ROVADOD.LOG"); }, "is a directory"},
      {"a link to a file", [this] { fs::create_symlink("profile", dir_.HostPath("ROVADOD.LOG")); }, "is a link"},
      {"a dangling link", [this] { fs::create_symlink("made", dir_.HostPath("ROVADOD.LOG")); }, "is a link"},
      {"a FIFO", [this] { ASSERT_EQ(::mkfifo(dir_.HostPath("ROVADOD.LOG").c_str(), 0600), 0); },
       "is not a regular file"},
  };
  // Raised before each use, so the cases write 8, 9, 10 and 11. A value the record already holds
  // would write nothing and log nothing, and the log's refusal would not come up.
  std::int16_t gems = 7;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.put();
    ASSERT_EQ(Run({"set", "OMBPLAY.DAT", "1", "gems=" + std::to_string(++gems)}), ombplay::kExitOk) << Err();
    EXPECT_EQ(Stored(0).Gems, gems);
    EXPECT_NE(Err().find("ombplay: ROVADOD.LOG could not be written (DOS error 5: "), std::string::npos) << Err();
    EXPECT_NE(Err().find(c.says), std::string::npos) << Err();
    EXPECT_NE(Err().find("); the database was written\n"), std::string::npos) << Err();
    EXPECT_EQ(dir_.ReadFile("profile"), "PATH=/bin\n");
    // Opening the dangling link for writing with creation allowed would have made its target.
    EXPECT_FALSE(dir_.Exists("made"));
    // Frees the name for the next case. For a link this removes the link itself and leaves its
    // target.
    fs::remove(dir_.HostPath("ROVADOD.LOG"));
  }
}

TEST_F(Maintain, LogNamesTheFileEveryWritingCommandLogsToAndALinkThereIsFollowed) {
  namespace fs = std::filesystem;
  // Maps drive C to the test's directory, so that the last case's C: path leads to logs/named.log
  // there.
  testsupport::ScopedEnv drive("ROVADOD_DRIVE_C", dir_.Path());
  dir_.MakeDir("logs");
  dir_.WriteFile("logs/real.log", "");
  fs::create_symlink("real.log", dir_.HostPath("logs/named.log"));
  dir_.WriteFile("IN.CSV", "record,gold\r\n2,77\r\n");
  // The cases depend on their order: gems goes from 250 to 5 in the first and from 5 to 6 in the
  // second, and each expected line quotes the value before it.
  const struct {
    std::vector<std::string> arguments;
    const char* file;  // where the lines went
    const char* line;  // the last of them, without its time stamp
  } cases[] = {
      {{"set", "--log", "changes.log", "OMBPLAY.DAT", "1", "gems=5"}, "changes.log", "OMBPLAY.DAT\t1\tgems\t250\t5"},
      {{"set", "OMBPLAY.DAT", "1", "gems=6", "--log=CHANGES.LOG"}, "changes.log", "OMBPLAY.DAT\t1\tgems\t5\t6"},
      {{"reset", "OMBPLAY.DAT", "3", "--log", "logs/named.log"}, "logs/real.log", "OMBPLAY.DAT\t3\tgold\t-5\t0"},
      {{"import", "--log", "C:\\LOGS\\NAMED.LOG", "OMBPLAY.DAT", "IN.CSV"}, "logs/real.log",
       "OMBPLAY.DAT\t2\tgold\t0\t77"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1]);
    ASSERT_EQ(Run(c.arguments), ombplay::kExitOk) << Err();
    // The hand-made sheet has no stored column: its warning is all there is.
    const bool import = c.arguments[0] == "import";
    EXPECT_EQ(Err().empty(), !import) << Err();
    if (import) {
      EXPECT_EQ(Err().rfind("ombplay: warning: IN.CSV has no column \"stored\"", 0), 0u) << Err();
    }
    EXPECT_EQ(std::count(Err().begin(), Err().end(), '\n'), import ? 1 : 0) << Err();
    const std::string log = dir_.ReadFile(c.file);
    ASSERT_TRUE(log.ends_with(std::string(c.line) + "\r\n")) << log;
  }
  const std::string changes = dir_.ReadFile("changes.log");  // found again as CHANGES.LOG
  // One line from each of the two set runs: CHANGES.LOG was taken as the existing file and not
  // made as a second one.
  EXPECT_EQ(std::count(changes.begin(), changes.end(), '\n'), 2) << changes;
  EXPECT_TRUE(fs::is_symlink(dir_.HostPath("logs/named.log")));
  EXPECT_FALSE(dir_.Exists("ROVADOD.LOG"));
}

TEST_F(Maintain, ALogNamedAsTheDatabaseIsRefusedAndTheDatabaseKeepsItsSize) {
  namespace fs = std::filesystem;
  fs::create_symlink("OMBPLAY.DAT", dir_.HostPath("link.log"));
  // Lines appended to the database would be read as records of text.
  for (const char* log : {"OMBPLAY.DAT", "ombplay.dat", "link.log"}) {
    SCOPED_TRACE(log);
    const std::size_t size = Database().size();
    // One more than the stored value, so that each run has a change to write and a line to log.
    const std::int16_t gems = static_cast<std::int16_t>(Stored(0).Gems + 1);
    ASSERT_EQ(Run({"set", "--log", log, "OMBPLAY.DAT", "1", "gems=" + std::to_string(gems)}), ombplay::kExitOk)
        << Err();
    // The change is made in place inside record 1, so a longer file could only come from log lines
    // appended to it.
    EXPECT_EQ(Database().size(), size);
    EXPECT_EQ(Stored(0).Gems, gems);
    EXPECT_NE(Err().find("is the database itself; no log is ever written into it"), std::string::npos) << Err();
    EXPECT_NE(Err().find("the database was written"), std::string::npos) << Err();
  }
  EXPECT_FALSE(dir_.Exists("ROVADOD.LOG"));
}

TEST_F(Maintain, AFullDiskDuringALogAppendLeavesWholeLinesAndTheNextEntryOnItsOwn) {
  // A log that an older fault left cut short, then a reset of all records
  // whose lines the disk refuses part-way: records 1 and 3 are written in
  // one visit, one write each, and their lines go in one append.
  const std::string cutShort = "2026-12-21T23:59:59+01:00\tOMBPLAY.DAT\t1\tgold\t1\t2\r\n2026-12-2";
  dir_.WriteFile("ROVADOD.LOG", cutShort);
  // The 2 lets two writes through before the failure, those for records 1 and 3. Record 2 has
  // nothing to reset and is not written, so the third write is the log's append. If the command
  // came to write in another order or number, this count would have to change with it.
  platform::dos::FailNext(platform::dos::Call::Write, platform::dos::kWriteError, 2);
  ASSERT_EQ(Run({"reset", "OMBPLAY.DAT", "all"}), ombplay::kExitOk) << Err();
  EXPECT_EQ(Stored(0).Gold, 0);
  EXPECT_EQ(Stored(2).Gold, 0);
  EXPECT_NE(Err().find("ROVADOD.LOG could not be written (DOS error 101: "), std::string::npos) << Err();
  EXPECT_NE(Err().find("cut back"), std::string::npos) << Err();
  // The log is cut to the length it had before the append, so the old stump is kept and no part of
  // the new lines is left.
  EXPECT_EQ(dir_.ReadFile("ROVADOD.LOG"), cutShort);
  // The next entry starts on a line of its own, whole.
  ASSERT_EQ(Run({"set", "OMBPLAY.DAT", "2", "gems=1"}), ombplay::kExitOk) << Err();
  const std::string log = dir_.ReadFile("ROVADOD.LOG");
  // A line end is put after the stump first; otherwise the new entry would run on from "2026-12-2"
  // and neither could be read.
  ASSERT_TRUE(log.starts_with(cutShort + "\r\n")) << log;
  const std::vector<std::string> lines = LogLines();
  ASSERT_EQ(lines.size(), 3u) << log;
  EXPECT_EQ(lines[2], "OMBPLAY.DAT\t2\tgems\t0\t1");
  EXPECT_TRUE(log.ends_with("\r\n")) << log;
}

// Starts without Maintain's database, so each test writes the files it needs and can compare the
// directory's whole list.
class Backup : public OmbplayTest {};

TEST_F(Backup, CopiesEveryRecordAcrossBatchesAndTheBytesAfterThem) {
  std::vector<std::uint8_t> records = sample::DatabaseBytes(sample::SamplePlayers(600));
  // Forty bytes are less than a record's 86, so they count as a tail and not as record 601.
  const std::string bytes = std::string(records.begin(), records.end()) + std::string(40, '\x55');
  dir_.WriteFile("OMBPLAY.DAT", bytes);
  ASSERT_EQ(Run({"backup", "OMBPLAY.DAT", "COPY.DAT"}), ombplay::kExitOk) << Err();
  EXPECT_EQ(dir_.ReadFile("COPY.DAT"), bytes);
  EXPECT_EQ(Out(), "ombplay: copied 600 records and the 40 bytes after them from " + dir_.Path() +
                       "/OMBPLAY.DAT to " + dir_.Path() + "/COPY.DAT\n");
  EXPECT_EQ(dir_.ReadFile("OMBPLAY.DAT"), bytes);
  EXPECT_TRUE(testsupport::OtherProcessCanLock(dir_.HostPath("OMBPLAY.DAT")));

  // A second time the copy is there, in whatever letter case: left alone.
  dir_.WriteFile("COPY.DAT", "older copy");
  EXPECT_EQ(Run({"backup", "OMBPLAY.DAT", "copy.dat"}), ombplay::kExitFile);
  EXPECT_EQ(dir_.ReadFile("COPY.DAT"), "older copy");
  EXPECT_EQ(dir_.List(), (std::vector<std::string>{"COPY.DAT", "OMBPLAY.DAT"}));
}

TEST_F(Backup, EmptyAndReadOnlyDatabasesAreCopiedToo) {
  dir_.WriteFile("EMPTY.DAT", "");
  ASSERT_EQ(Run({"backup", "EMPTY.DAT", "EMPTY.BAK"}), ombplay::kExitOk) << Err();
  EXPECT_EQ(dir_.ReadFile("EMPTY.BAK"), "");
  // Being empty and being there are checked apart, since a copy of no bytes must still make a
  // file.
  EXPECT_TRUE(dir_.Exists("EMPTY.BAK"));

  dir_.WriteFile("RO.DAT", Bytes(Player("a", "b", 1, 2, 3, 4, 5, 6, 7)) + "xy");
  dir_.MakeReadOnly("RO.DAT");
  ASSERT_EQ(Run({"backup", "RO.DAT", "RO.BAK"}), ombplay::kExitOk) << Err();
  EXPECT_EQ(dir_.ReadFile("RO.BAK"), dir_.ReadFile("RO.DAT"));
  EXPECT_NE(Out().find("copied 1 record and the 2 bytes after them"), std::string::npos) << Out();
}

TEST_F(Backup, ACopyTheDiskRefusesIsNotLeftBehind) {
  dir_.WriteFile("OMBPLAY.DAT", Bytes(Player("a", "b", 1, 2, 3, 4, 5, 6, 7)));
  struct rlimit old;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // Smaller than the copy: the write is cut short as on a full disk.
  struct rlimit small = old;
  // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
  // back to its old value.
  small.rlim_cur = 50;
  struct sigaction ignore{}, previous{};
  // By default SIGXFSZ ends the process. When it is ignored, the write past the limit returns an
  // error that the command can report.
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, &previous);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The limit holds for the whole process, so the code is only stored here and checked after both
  // settings are back; an ASSERT that returned early would leave them in force for later tests.
  int code = Run({"backup", "OMBPLAY.DAT", "COPY.DAT"});
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::sigaction(SIGXFSZ, &previous, nullptr);
  EXPECT_EQ(code, ombplay::kExitFile);
  EXPECT_NE(Err().find("(DOS error 101)"), std::string::npos) << Err();
  // Nor is its temporary.
  EXPECT_EQ(dir_.List(), std::vector<std::string>{"OMBPLAY.DAT"});
}

}  // namespace

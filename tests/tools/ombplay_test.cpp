// ombplay on real files: the three formats on records that are hard to show
// (quotes, commas, control bytes, colour codes, negative values, damaged
// length bytes, a partial last record), file errors, and the sample writer
// that never writes over a file.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/headless.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/ombplay_fixture.h"
#include "tools/ombplay/command.h"
#include "platform/terminal/glyphs.h"
#include "tools/ombplay/text.h"
#include "tools/sample/sample_players.h"

namespace {

using editor::PlayerRecord;
using testsupport::TempDir;

using ombplaytest::Player;

// A record whose real-name length byte says 200: the editor shows the first
// 50 characters.
std::string DamagedLengthRecord() {
  // The name fills all 50 characters, so the text shown for a length byte of 200 is known. The
  // damage is done after serialising, since it is the stored length that has to be wrong.
  PlayerRecord p = Player(std::string(50, 'A'), "Broken", 9, 1, 2, 3, 4, 5, 6);
  editor::RecordBytes bytes = editor::SerialiseRecord(p);
  bytes[editor::offset::RealName] = 200;
  return std::string(bytes.begin(), bytes.end());
}

// Runs the commands inside the test process and collects what they print in strings, so the tests
// compare output and exit code without a child process. Relative names in the commands lead into
// dir_.
class Ombplay : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Start();
    platform::dos::InitDosServices();
  }

  // Clears the output first, so Out() and Err() hold the last run only. A test that needs an
  // earlier run's text has to copy it before the next call; the rows from Lines() are copies
  // already.
  int Run(std::vector<std::string> arguments, ombplay::Environment environment = {}) {
    output_ = {};
    return ombplay::RunCommand(arguments, output_, environment);
  }
  const std::string& Out() const { return output_.out; }
  const std::string& Err() const { return output_.err; }

  // The lines of the output, without their line ends.
  std::vector<std::string> Lines(const std::string& separator) const {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // A separator at the very end adds no empty last line: "a\nb\n" gives a and b, because start
    // then equals the size. An empty line in the middle is kept.
    while (start < output_.out.size()) {
      std::size_t end = output_.out.find(separator, start);
      if (end == std::string::npos) end = output_.out.size();
      lines.push_back(output_.out.substr(start, end - start));
      start = end + separator.size();
    }
    return lines;
  }

  TempDir dir_;
  ombplay::Output output_;
};

// One stored record and how two of the formats must show it. The texts leave out the stored
// column, which the tests add from the record with Hex().
struct FormatCase {
  const char* what;
  std::string record;  // 86 bytes as stored
  std::string csv;     // the row, without its line end
  std::string json;    // the record's object as its own line, without a comma
};

std::string Bytes(const PlayerRecord& p) {
  editor::RecordBytes b = editor::SerialiseRecord(p);
  return std::string(b.begin(), b.end());
}

// The dump's last column: x, then the record's bytes in lower-case hex.
std::string Hex(const std::string& bytes) {
  std::string hex = "x";
  // Two digits and the closing zero byte.
  char digits[3];
  for (char c : bytes) {
    // Without the cast a byte such as 0x82 could be a negative char, widen to ffffff82 and be cut
    // to ff by the buffer's size.
    std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(c));
    hex += digits;
  }
  return hex;
}

// The record numbers are written into the expected texts, so a case must keep its place: the
// fourth entry is record 4.
std::vector<FormatCase> FormatCases() {
  return {
      {"quotes and commas", Bytes(Player("\"Quote\" Man, Jr.", "a,b", 1, 2, 3, 4, 5, 6, 7)),
       "1,\"\"\"Quote\"\" Man, Jr.\",\"\"\"Quote\"\" Man, Jr.\",\"a,b\",\"a,b\",1,2,3,4,5,6,7,",
       "    {\"record\": 1, \"real_name\": \"\\\"Quote\\\" Man, Jr.\", \"real_name_plain\": \"\\\"Quote\\\" Man, "
       "Jr.\", \"kesh_name\": \"a,b\", \"kesh_name_plain\": \"a,b\", \"player_number\": 1, \"visits_today\": 2, "
       "\"kids_sold\": 3, \"gems\": 4, \"defense\": 5, \"strength\": 6, \"gold\": 7, \"notes\": []}"},
      {"control bytes and a backslash", Bytes(Player("Tab\tBell\a\\", "Esc\x1b[31m\x7f", 2, 0, 0, 0, 0, 0, 0)),
       "2,Tab○Bell•\\,Tab○Bell•\\,Esc←[31m⌂,Esc←[31m⌂,2,0,0,0,0,0,0,",
       "    {\"record\": 2, \"real_name\": \"Tab\\tBell\\u0007\\\\\", \"real_name_plain\": \"Tab\\tBell\\u0007\\\\\", "
       "\"kesh_name\": \"Esc\\u001b[31m\\u007f\", \"kesh_name_plain\": \"Esc\\u001b[31m\\u007f\", "
       "\"player_number\": 2, \"visits_today\": 0, \"kids_sold\": 0, \"gems\": 0, \"defense\": 0, "
       "\"strength\": 0, \"gold\": 0, \"notes\": []}"},
      {"colour codes and code page 437 letters",
       Bytes(Player("`!Ren\x82 `0Thorne", "`@Drag`Bon", 3, 0, 0, 0, 0, 0, 0)),
       "3,`!René `0Thorne,René Thorne,`@Drag`Bon,Dragon,3,0,0,0,0,0,0,",
       "    {\"record\": 3, \"real_name\": \"`!René `0Thorne\", \"real_name_plain\": \"René Thorne\", "
       "\"kesh_name\": \"`@Drag`Bon\", \"kesh_name_plain\": \"Dragon\", \"player_number\": 3, "
       "\"visits_today\": 0, \"kids_sold\": 0, \"gems\": 0, \"defense\": 0, \"strength\": 0, \"gold\": 0, "
       "\"notes\": []}"},
      {"negative and oversized values", Bytes(Player("Neg", "", 200, 21, -1, -1, -32768, 16001, -2147483647 - 1)),
       "4,Neg,Neg,,,200,21,-1,-1,-32768,16001,-2147483648,\"player number 200 is outside 0-160; visits today 21 "
       "is outside 0-20; kids sold -1 is outside 0-500; gems -1 is outside 0-5,000; defense -32,768 is outside "
       "0-16,000; strength 16,001 is outside 0-16,000; gold -2,147,483,648 is outside 0-2,000,000,000\"",
       "    {\"record\": 4, \"real_name\": \"Neg\", \"real_name_plain\": \"Neg\", \"kesh_name\": \"\", "
       "\"kesh_name_plain\": \"\", \"player_number\": 200, \"visits_today\": 21, \"kids_sold\": -1, \"gems\": -1, "
       "\"defense\": -32768, \"strength\": 16001, \"gold\": -2147483648, \"notes\": [\"player number 200 is "
       "outside 0-160\", \"visits today 21 is outside 0-20\", \"kids sold -1 is outside 0-500\", \"gems -1 is "
       "outside 0-5,000\", \"defense -32,768 is outside 0-16,000\", \"strength 16,001 is outside 0-16,000\", "
       "\"gold -2,147,483,648 is outside 0-2,000,000,000\"]}"},
      {"a length byte beyond the capacity", DamagedLengthRecord(),
       "5," + std::string(50, 'A') + "," + std::string(50, 'A') +
           ",Broken,Broken,9,1,2,3,4,5,6,real name length byte 200 is beyond 50; its first 50 characters are "
           "shown",
       "    {\"record\": 5, \"real_name\": \"" + std::string(50, 'A') + "\", \"real_name_plain\": \"" +
           std::string(50, 'A') +
           "\", \"kesh_name\": \"Broken\", \"kesh_name_plain\": \"Broken\", \"player_number\": 9, "
           "\"visits_today\": 1, \"kids_sold\": 2, \"gems\": 3, \"defense\": 4, \"strength\": 5, \"gold\": 6, "
           "\"notes\": [\"real name length byte 200 is beyond 50; its first 50 characters are shown\"]}"},
  };
}

// The fixture database: the cases in order, then 40 bytes of a record that
// was never finished.
void WriteFixture(const TempDir& dir, const std::string& name = "OMBPLAY.DAT") {
  // Five records of 86 bytes and 40 more make 470 bytes, so a reader finds five whole records and
  // a rest too short for a sixth.
  std::string bytes;
  for (const FormatCase& c : FormatCases()) bytes += c.record;
  dir.WriteFile(name, bytes + std::string(40, '\x55'));
}

TEST_F(Ombplay, CsvQuotesWhatNeedsItAndShowsControlBytesAsGlyphs) {
  WriteFixture(dir_);
  ASSERT_EQ(Run({"dump", "--csv"}), ombplay::kExitOk) << Err();
  // Splitting at CR LF gives one entry per record because a control byte in a name is printed as a
  // glyph and cannot break a row.
  std::vector<std::string> rows = Lines("\r\n");
  auto cases = FormatCases();
  ASSERT_EQ(rows.size(), cases.size() + 1) << Out();
  EXPECT_EQ(rows[0],
            "record,real_name,real_name_plain,kesh_name,kesh_name_plain,player_number,visits_today,kids_sold,"
            "gems,defense,strength,gold,notes,stored");
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(rows[i + 1], cases[i].csv + "," + Hex(cases[i].record)) << cases[i].what;
    // One x and two digits for each of the 86 bytes: 1 + 2 * 86 = 173.
    EXPECT_EQ(Hex(cases[i].record).size(), 173u);
  }
  // The partial record is no row, but it is told on standard error.
  EXPECT_NE(Err().find("40 bytes after the last whole record"), std::string::npos) << Err();
}

// A name that a spreadsheet would run as a formula gets one ' in front in
// every text cell; numbers, negative ones too, are never touched.
TEST_F(Ombplay, CsvGuardsTextCellsThatASpreadsheetWouldRun) {
  struct Case {
    const char* what;
    std::string name;   // both names of the record, as stored
    std::string cell;   // the name columns' cell
    std::string plain;  // the plain-name columns' cell
  };
  // The guard goes by what the finished cell starts with: a tab has become ○ and needs none, and a
  // formula behind a colour code needs one only in the plain column, where the code is gone. A
  // name that starts with ' gets a second one, so a stored =1+1 and a stored '=1+1 still look
  // different.
  const std::vector<Case> cases = {
      {"a formula", "=1+1", "'=1+1", "'=1+1"},
      {"a plus", "+x", "'+x", "'+x"},
      {"a minus", "-x", "'-x", "'-x"},
      {"an at", "@x", "'@x", "'@x"},
      {"a quote of its own", "'x", "''x", "''x"},
      {"a formula with a comma, quoted as well", "=a,b", "\"'=a,b\"", "\"'=a,b\""},
      {"a tab byte: its glyph, which runs nothing", "\tx", "○x", "○x"},
      {"a CR byte: its glyph", "\rx", "♪x", "♪x"},
      {"an equals sign further in", "x=1", "x=1", "x=1"},
      {"a formula behind a colour code: only the plain name starts with it", "`4=1+1", "`4=1+1", "'=1+1"},
  };
  std::string bytes;
  // Gems of -1 puts a negative number in each row, to show that a cell starting with a minus is
  // left alone when it is a number. It also brings a note, quoted for the comma in 5,000.
  for (const Case& c : cases) bytes += Bytes(Player(c.name, c.name, 0, 0, 0, -1, 0, 0, 0));
  dir_.WriteFile("OMBPLAY.DAT", bytes);
  ASSERT_EQ(Run({"dump", "--csv"}), ombplay::kExitOk) << Err();
  std::vector<std::string> rows = Lines("\r\n");
  ASSERT_EQ(rows.size(), cases.size() + 1) << Out();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    // The hex is taken from the file's own bytes, so the added ' must not turn up in the stored
    // column.
    EXPECT_EQ(rows[i + 1], std::to_string(i + 1) + "," + c.cell + "," + c.plain + "," + c.cell + "," + c.plain +
                               ",0,0,0,-1,0,0,0,\"gems -1 is outside 0-5,000\"," +
                               Hex(bytes.substr(i * editor::kRecordSize, editor::kRecordSize)))
        << c.what;
  }
}

TEST_F(Ombplay, JsonEscapesControlBytesAndKeepsEveryByte) {
  WriteFixture(dir_);
  ASSERT_EQ(Run({"dump", "--json"}), ombplay::kExitOk) << Err();
  std::vector<std::string> lines = Lines("\n");
  auto cases = FormatCases();
  // Five lines surround the records: two open the object and its array, one closes the array, one
  // gives the trailing bytes and one ends the object. With five cases that makes ten.
  ASSERT_EQ(lines.size(), cases.size() + 5) << Out();
  EXPECT_EQ(lines[0], "{");
  EXPECT_EQ(lines[1], "  \"records\": [");
  // Each case's text ends in }. That is cut off, the stored member is added and the } put back,
  // with a comma after every record but the last, as JSON allows none there.
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // Every record ends with the bytes it was read from.
    std::string expected = cases[i].json.substr(0, cases[i].json.size() - 1) + ", \"stored\": \"" +
                           Hex(cases[i].record) + "\"}" + (i + 1 < cases.size() ? "," : "");
    EXPECT_EQ(lines[i + 2], expected) << cases[i].what;
  }
  EXPECT_EQ(lines[cases.size() + 2], "  ],");
  EXPECT_EQ(lines[cases.size() + 3], "  \"trailing_bytes\": 40");
  EXPECT_EQ(lines[cases.size() + 4], "}");
  // The 40 trailing bytes are told inside the JSON, so standard error stays empty, unlike with
  // CSV.
  EXPECT_EQ(Err(), "");
}

TEST_F(Ombplay, NoFormatSendsAControlByteToTheTerminal) {
  WriteFixture(dir_);
  for (const char* format : {"--table", "--csv", "--json"}) {
    ASSERT_EQ(Run({"dump", format}), ombplay::kExitOk) << format;
    for (std::size_t i = 0; i < Out().size(); ++i) {
      // Made unsigned, or the bytes of a UTF-8 glyph, all 0x80 and above, would count as below
      // 0x20 where char is signed.
      auto b = static_cast<unsigned char>(Out()[i]);
      // A CR passes only directly before LF, as in the CSV line end; a CR alone could move the
      // cursor back over a line already shown.
      bool lineEnd = b == '\n' || (b == '\r' && i + 1 < Out().size() && Out()[i + 1] == '\n');
      EXPECT_TRUE(lineEnd || (b >= 0x20 && b != 0x7F)) << format << " byte " << int(b) << " at " << i;
    }
  }
}

TEST_F(Ombplay, TableLinesUpColumnsAndEndsWithTheNotes) {
  // Record 1 is within the ranges and gets no note; record 2 has kids sold -1 and does. Its tab
  // shows as ○, three bytes in UTF-8 but one column wide, so padding has to count columns: the 7
  // characters of that name and 4 spaces line up with the 9 and 2 of "Al Thorne".
  dir_.WriteFile("OMBPLAY.DAT", Bytes(Player("`!Al `0Thorne", "`@Dragon", 1, 3, 12, 250, 1200, 1500, 15000)) +
                                    Bytes(Player("Tab\tNeg", "x", 2, 0, -1, 0, 0, 0, 1234567)) + "\x01\x02");
  ASSERT_EQ(Run({"dump"}), ombplay::kExitOk) << Err();
  const std::string expected =
      "Rec  Player#  Visits  Kids  Gems  Defense  Strength       Gold  KESH name  Real name  "
      "KESH name as stored  Real name as stored\n"
      "  1        1       3    12   250    1,200     1,500     15,000  Dragon     Al Thorne  "
      "`@Dragon             `!Al `0Thorne\n"
      "  2        2       0    -1     0        0         0  1,234,567  x          Tab○Neg    "
      "x                    Tab○Neg\n"
      "\n"
      "2 records in " + dir_.Path() + "/OMBPLAY.DAT\n"
      "Record 2: kids sold -1 is outside 0-500.\n"
      "The 2 bytes after the last whole record are not a record and are ignored, as the editor ignores them.\n";
  EXPECT_EQ(Out(), expected);

  // A terminal without UTF-8 gets the ASCII stand-in of the glyph.
  ASSERT_EQ(Run({"dump"}, {.utf8 = false}), ombplay::kExitOk);
  EXPECT_NE(Out().find("  Tab" + std::string(platform::terminal::AsciiGlyph(9)) + "Neg\n"), std::string::npos)
      << Out();
}

TEST_F(Ombplay, EmptyDatabaseAndNamesFoundInAnyLetterCase) {
  dir_.MakeDir("Data");
  dir_.WriteFile("Data/ombplay.dat", "");
  // The directory was made as Data and the file as ombplay.dat; the argument differs in case and
  // uses a backslash, and it still reaches the same file.
  ASSERT_EQ(Run({"dump", "--json", "DATA\\OMBPLAY.DAT"}), ombplay::kExitOk) << Err();
  EXPECT_EQ(Out(), "{\n  \"records\": [],\n  \"trailing_bytes\": 0\n}\n");
  ASSERT_EQ(Run({"dump", "--csv", "data/OmbPlay.Dat"}), ombplay::kExitOk) << Err();
  EXPECT_EQ(Lines("\r\n").size(), 1u) << Out();

  // Without a name: OMBPLAY.DAT of the current directory, whatever its case.
  dir_.WriteFile("ombplay.dat", Bytes(Player("Only", "One", 1, 0, 0, 0, 0, 0, 0)));
  ASSERT_EQ(Run({"dump", "--csv"}), ombplay::kExitOk) << Err();
  ASSERT_EQ(Lines("\r\n").size(), 2u) << Out();
  // The two commas before the hex enclose the empty notes column.
  EXPECT_EQ(Lines("\r\n")[1],
            "1,Only,Only,One,One,1,0,0,0,0,0,0,," + Hex(Bytes(Player("Only", "One", 1, 0, 0, 0, 0, 0, 0))));
}

// Read in runs of 256 records: every record comes, in order, across the
// runs' seams, and the unfinished one after them is still told of.
TEST_F(Ombplay, ADatabaseOfManyRunsIsShownWholeAndInOrder) {
  std::string bytes;
  // 600 records make runs of 256, 256 and 88, so there are two seams, after records 256 and 512.
  // The number in each name would show a record lost, doubled or out of place.
  for (int i = 0; i < 600; ++i) bytes += Bytes(Player("Real " + std::to_string(i), "G" + std::to_string(i), 1, 0, 0, 0, 0, 0, 0));
  dir_.WriteFile("OMBPLAY.DAT", bytes + "tail");
  ASSERT_EQ(Run({"dump", "--csv"}), ombplay::kExitOk) << Err();
  const auto lines = Lines("\r\n");
  ASSERT_EQ(lines.size(), 601u);
  for (int i = 0; i < 600; ++i) {
    const std::string name = "Real " + std::to_string(i);
    // With position 0, rfind can match only at the start, so this is a starts-with test. Record
    // 257, the first past a seam, has to begin "257,Real 256,Real 256,G".
    ASSERT_EQ(lines[static_cast<std::size_t>(i) + 1].rfind(std::to_string(i + 1) + "," + name + "," + name + ",G", 0), 0u)
        << lines[static_cast<std::size_t>(i) + 1];
  }
  ASSERT_EQ(Run({"dump", "--json"}), ombplay::kExitOk) << Err();
  EXPECT_NE(Out().find("\"trailing_bytes\": 4"), std::string::npos);
}

TEST_F(Ombplay, FileErrorsEndWithTwoAndAMessage) {
  dir_.MakeDir("ADIR");
  dir_.WriteFile("HELD.DAT", Bytes(Player("a", "b", 1, 0, 0, 0, 0, 0, 0)));
  struct Case {
    const char* name;
    int dosError;
    const char* says;
  };
  // The path on drive Q reports the same error 3 as a missing directory, and a directory given as
  // the file reports 5.
  const Case cases[] = {
      {"MISSING.DAT", 2, "There is no file"},
      {"NODIR/OMBPLAY.DAT", 3, ""},
      {"ADIR", 5, "is a directory"},
      {"Q:\\OMBPLAY.DAT", 3, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run({"dump", c.name}), ombplay::kExitFile) << c.name;
    EXPECT_EQ(Out(), "") << c.name;
    // The closing bracket is part of the search, so that an expected 3 does not also match a
    // longer number such as 32.
    EXPECT_NE(Err().find("DOS error " + std::to_string(c.dosError) + ")"), std::string::npos) << c.name << Err();
    EXPECT_NE(Err().find(c.says), std::string::npos) << c.name << Err();
  }

  // A database that another program holds for longer than the retries is
  // not waited for; once it is free again it is read, and left unlocked.
  {
    testsupport::LockHolder holder(dir_.HostPath("HELD.DAT"));
    ASSERT_TRUE(holder.Holding());
    EXPECT_EQ(Run({"dump", "HELD.DAT"}), ombplay::kExitFile);
    EXPECT_NE(Err().find("held open by another program"), std::string::npos) << Err();
  }
  EXPECT_EQ(Run({"dump", "HELD.DAT"}), ombplay::kExitOk) << Err();
  EXPECT_TRUE(testsupport::OtherProcessCanLock(dir_.HostPath("HELD.DAT")));

  // Only read: a read-only database is shown like any other.
  dir_.MakeReadOnly("HELD.DAT");
  EXPECT_EQ(Run({"dump", "HELD.DAT"}), ombplay::kExitOk) << Err();
}

TEST_F(Ombplay, SampleWritesOnlyNewFiles) {
  ASSERT_EQ(Run({"sample", "30", "OMBPLAY.DAT"}), ombplay::kExitOk) << Err();
  // The expected bytes come from the generator itself, so this checks that the command writes them
  // out whole and that the same count gives the same players each time.
  std::vector<std::uint8_t> expected = sample::DatabaseBytes(sample::SamplePlayers(30));
  EXPECT_EQ(dir_.ReadFile("OMBPLAY.DAT"), std::string(expected.begin(), expected.end()));
  ASSERT_EQ(Run({"dump", "--csv"}), ombplay::kExitOk);
  EXPECT_EQ(Lines("\r\n").size(), 31u);

  // Any existing file, in any letter case, stays exactly as it was.
  dir_.WriteFile("live.dat", "the add-on's data");
  for (const char* name : {"OMBPLAY.DAT", "ombplay.dat", "LIVE.DAT", "live.dat"}) {
    std::string before = dir_.ReadFile(name);
    EXPECT_EQ(Run({"sample", "5", name}), ombplay::kExitFile) << name;
    EXPECT_NE(Err().find("already exists"), std::string::npos) << Err();
    EXPECT_EQ(dir_.ReadFile(name), before) << name;
  }
  // One entry for each original file: a name in another letter case made no second file.
  EXPECT_EQ(dir_.List(), (std::vector<std::string>{"OMBPLAY.DAT", "live.dat"}));

  // Zero is a valid count and gives an empty file, where -1 and 65536 are usage mistakes.
  ASSERT_EQ(Run({"sample", "0", "EMPTY.DAT"}), ombplay::kExitOk) << Err();
  EXPECT_EQ(dir_.ReadFile("EMPTY.DAT"), "");
  EXPECT_EQ(Run({"sample", "3", "NODIR/NEW.DAT"}), ombplay::kExitFile);
  EXPECT_FALSE(dir_.Exists("NODIR"));
}

TEST_F(Ombplay, UsageMistakesEndWithOne) {
  const std::vector<std::vector<std::string>> mistakes = {
      {},
      {"list"},
      {"dump", "--csv", "--json"},
      {"dump", "--xml"},
      {"dump", "A.DAT", "B.DAT"},
      {"sample"},
      {"sample", "3"},
      {"sample", "three", "NEW.DAT"},
      {"sample", "-1", "NEW.DAT"},
      {"sample", "65536", "NEW.DAT"},
      {"sample", "3", "NEW.DAT", "extra"},
      // The maintenance commands word their mistakes as the others do.
      {"set"},
      {"set", "NEW.DAT", "1"},
      {"set", "--log"},
      {"reset"},
      {"reset", "--no-log", "NEW.DAT"},
      {"import", "NEW.DAT"},
      {"backup"},
      {"set", "--bogus", "NEW.DAT", "1", "gems=3"},
  };
  for (const auto& arguments : mistakes) {
    EXPECT_EQ(Run(arguments), ombplay::kExitUsage) << (arguments.empty() ? "(none)" : arguments[0]);
    EXPECT_EQ(Out(), "");
    // Both ends are checked, the program's name in front and the hint at the close, so that
    // mistakes read alike whatever the command.
    EXPECT_EQ(Err().rfind("ombplay: ", 0), 0u) << Err();
    EXPECT_TRUE(Err().ends_with("\nTry 'ombplay --help' for more information.\n")) << Err();
  }
  // An unknown option is named as typed, wherever it stands.
  EXPECT_EQ(Run({"--bogus"}), ombplay::kExitUsage);
  EXPECT_EQ(Err(), "ombplay: unknown option '--bogus'\nTry 'ombplay --help' for more information.\n");
  EXPECT_EQ(Run({"dump", "-x"}), ombplay::kExitUsage);
  EXPECT_EQ(Err(), "ombplay: unknown option '-x'\nTry 'ombplay --help' for more information.\n");
  EXPECT_EQ(Run({"list"}), ombplay::kExitUsage);
  EXPECT_EQ(Err(), "ombplay: unknown command 'list'\nTry 'ombplay --help' for more information.\n");
  // Many of the command lines above name NEW.DAT; none of them, the sample with one argument too
  // many included, may have made it.
  EXPECT_FALSE(dir_.Exists("NEW.DAT"));

  // The same format twice is no mistake, and "--" lets a name start with -.
  dir_.WriteFile("-odd.dat", "");
  EXPECT_EQ(Run({"dump", "--csv", "--csv", "--", "-odd.dat"}), ombplay::kExitOk) << Err();

  for (const char* help : {"--help", "-h"}) {
    EXPECT_EQ(Run({help}), ombplay::kExitOk) << help;
    EXPECT_EQ(Out().rfind(ombplay::OmbplayUsage(), 0), 0u) << help;
  }
  for (const char* version : {"--version", "-V"}) {
    EXPECT_EQ(Run({version}), ombplay::kExitOk) << version;
    EXPECT_EQ(Out().rfind("ombplay 1.10\nCopyright (C) 2026 The ROVADOD developers\n", 0), 0u) << Out();
  }
}

// Each command answers --help (or -h) with its own usage, wherever the
// switch stands among its options, and does nothing else.
TEST_F(Ombplay, EveryCommandTakesHelp) {
  const struct {
    std::vector<std::string> arguments;
    const char* usage;
    const char* words;
  } kCases[] = {
      {{"dump", "--help"}, "Usage: ombplay dump [--table | --csv | --json] [FILE]\n", "The file is only read."},
      {{"dump", "--csv", "-h", "NEW.DAT"}, "Usage: ombplay dump ", "as a table, CSV or JSON"},
      {{"sample", "--help"}, "Usage: ombplay sample N FILE\n", "must not exist"},
      {{"sample", "3", "NEW.DAT", "--help"}, "Usage: ombplay sample N FILE\n", "must not exist"},
      {{"set", "--help"}, "Usage: ombplay set [--no-log | --log LOG] FILE RECORD FIELD=VALUE ...\n", "kesh_name"},
      {{"set", "NEW.DAT", "1", "gems=3", "-h"}, "Usage: ombplay set ", "ROVADOD.LOG"},
      {{"reset", "--no-log", "--help"}, "Usage: ombplay reset [--no-log | --log LOG] FILE RECORD|all\n",
       "stats reset"},
      {{"import", "--help"}, "Usage: ombplay import [--dry-run] [--no-log | --log LOG] FILE CSV\n", "--dry-run"},
      {{"backup", "--help"}, "Usage: ombplay backup FILE DEST\n", "under the lock"},
      {{"history", "--help"}, "Usage: ombplay history [--log LOG] FILE [RECORD]\n", "The log is only read."},
      {{"revert", "--help"}, "Usage: ombplay revert [--dry-run] [--no-log | --log LOG] FILE ENTRY...\n", "A-B"},
      {{"check", "--help"}, "Usage: ombplay check [--strict] FILE\n", "1 findings"},
      {{"diff", "--help"}, "Usage: ombplay diff [--csv | --json] FILE OTHER\n", "2 wrong usage"},
      {{"bulletin", "-o", "-h", "--help"}, "Usage: ombplay bulletin [--ansi ", "--top N"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1]);
    EXPECT_EQ(Run(c.arguments), ombplay::kExitOk) << Err();
    EXPECT_EQ(Err(), "");
    EXPECT_EQ(Out().rfind(c.usage, 0), 0u) << Out();
    EXPECT_NE(Out().find(c.words), std::string::npos) << Out();
    EXPECT_TRUE(Out().ends_with("  -h, --help  print this help and exit\n")) << Out();
    // One command's help only.
    EXPECT_EQ(Out().find("ombplay -h | --help"), std::string::npos) << Out();
    // It speaks of no switch its usage does not offer.
    const std::string usage = Out().substr(0, Out().find("\n\n"));
    // The two searches must agree: a help text may speak of --no-log only if its usage paragraph,
    // the text up to the first blank line, offers it. Reset's does, dump's does not.
    EXPECT_EQ(Out().find("--no-log") != std::string::npos, usage.find("--no-log") != std::string::npos) << Out();
  }
  // The set and sample cases were complete commands apart from the help switch, so help has to be
  // noticed before any file is made.
  EXPECT_FALSE(dir_.Exists("NEW.DAT"));
  // After "--" it is a name; as --log's value, a log file's name.
  EXPECT_EQ(Run({"dump", "--", "--help"}), ombplay::kExitFile);
  EXPECT_EQ(Out(), "");
  // The log option takes --help as its value, so reset is left with neither a file nor a record,
  // which is the mistake reported.
  EXPECT_EQ(Run({"reset", "--log", "--help"}), ombplay::kExitUsage);
  EXPECT_EQ(Out(), "");
  EXPECT_EQ(Err(), "ombplay: reset needs a file and a record number or all\nTry 'ombplay --help' for more information.\n");
}

}  // namespace

// ombplay check and diff on real files: each finding named with its exit
// status, notes that count only with --strict, a file too large for the
// other readers still judged; two databases compared field by field in the
// table, CSV and JSON.
#include <string>
#include <vector>

#include "tests/tools/ombplay_fixture.h"

namespace {

using editor::PlayerRecord;
using ombplaytest::Bytes;
using ombplaytest::OmbplayTest;
using ombplaytest::Player;

// A record whose values raise no finding; the tests damage or replace it. After the first number
// come 3 visits today, 12 kids sold, 250 gems, 1,200 defense, 1,500 strength and 15,000 gold.
const PlayerRecord kSound = Player("Aldric", "Dragonsbane", 1, 3, 12, 250, 1200, 1500, 15000);

// Patches the serialised bytes, because damage such as a length byte of 200 before a 50-character
// name belongs to the stored form. The offset counts from the record's start and must stay below
// the record size.
std::string WithByte(const PlayerRecord& p, std::size_t offset, std::uint8_t value) {
  std::string bytes = Bytes(p);
  bytes[offset] = static_cast<char>(value);
  return bytes;
}

using Check = OmbplayTest;

// Standard output is compared whole, so the order of the lines counts too. A value out of range is
// a note by default: gems 6,000 and gold -5 give two notes and exit 0. Under --strict, gems 6,000
// loses the "note: " prefix, counts as a finding and exits 1.
TEST_F(Check, EachFindingIsOneLineAndSetsTheExitStatusNotesOnlyWithStrict) {
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::string> options;
    int exit;
    std::string out;  // the lines before the summary
    const char* summary;
  } cases[] = {
      {"sound", Bytes(kSound) + Bytes(kSound), {}, 0, "", "2 records, no findings"},
      {"sound, strict", Bytes(kSound), {"--strict"}, 0, "", "1 record, no findings"},
      {"empty", "", {}, 0, "", "0 records, no findings"},
      {"real name's length byte",
       Bytes(kSound) + WithByte(kSound, editor::offset::RealName, 200),
       {},
       1,
       "record 2: real name: length byte 200 is past its 50 characters\n",
       "2 records, 1 finding"},
      {"KESH name's length byte",
       WithByte(kSound, editor::offset::GameName, 21),
       {},
       1,
       "record 1: KESH name: length byte 21 is past its 20 characters\n",
       "1 record, 1 finding"},
      {"bytes after the last record", Bytes(kSound) + "xyz", {}, 1,
       "3 bytes after the last whole record, no record\n", "1 record, 1 finding"},
      {"a value out of range",
       Bytes(Player("A", "B", 1, 3, 12, 6000, 1200, 1500, -5)),
       {},
       0,
       "note: record 1: gems 6,000 is outside 0-5,000\nnote: record 1: gold -5 is outside 0-2,000,000,000\n",
       "1 record, no findings, 2 notes"},
      {"a value out of range, strict",
       Bytes(Player("A", "B", 1, 3, 12, 6000, 1200, 1500, 0)),
       {"--strict"},
       1,
       "record 1: gems 6,000 is outside 0-5,000\n",
       "1 record, 1 finding"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dir_.WriteFile("OMBPLAY.DAT", c.bytes);
    std::vector<std::string> arguments = {"check", "OMBPLAY.DAT"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    EXPECT_EQ(Run(arguments), c.exit) << Err();
    // The summary names the file by its full path in the temporary directory, although the command
    // was given the bare name.
    EXPECT_EQ(Out(), c.out + "ombplay: " + dir_.Path() + "/OMBPLAY.DAT: " + c.summary + "\n");
    EXPECT_EQ(Err(), "");
  }
}

TEST_F(Check, AFileOfMoreRecordsThanADatabaseHoldsIsReadToItsEndAndJudged) {
  // One record more than the 65,535 allowed. Records of zero bytes have length bytes of 0 and
  // raise no finding, so the two findings expected are the damaged record and the count itself.
  std::string bytes = std::string(65536 * editor::kRecordSize, '\0');
  // Index 65535 is record 65536, the last one: its finding appears only if the check reads past
  // the limit to the end.
  bytes.replace(65535 * editor::kRecordSize, editor::kRecordSize, WithByte(kSound, editor::offset::RealName, 99));
  dir_.WriteFile("BIG.DAT", bytes);
  EXPECT_EQ(Run({"check", "BIG.DAT"}), 1) << Err();
  EXPECT_EQ(Out(), "record 65536: real name: length byte 99 is past its 50 characters\n"
                   "the file holds 65,536 records, more than the 65,535 of a player database\n"
                   "ombplay: " + dir_.Path() + "/BIG.DAT: 65,536 records, 2 findings\n");
}

TEST_F(Check, AFileThatCannotBeReadIsExitTwoWrongUsageOne) {
  EXPECT_EQ(Run({"check", "MISSING.DAT"}), ombplay::kExitFile);
  EXPECT_NE(Err().find("cannot read MISSING.DAT (DOS error 2)"), std::string::npos) << Err();
  EXPECT_EQ(Run({"check"}), ombplay::kExitUsage);
  // This test writes no OMBPLAY.DAT, so the usage status shows that the option is refused before
  // the missing file matters.
  EXPECT_EQ(Run({"check", "--dry-run", "OMBPLAY.DAT"}), ombplay::kExitUsage);
}

using Diff = OmbplayTest;

TEST_F(Diff, EqualFilesABackupAndTheFileAfterAResetAndFilesOfDifferentLengths) {
  const PlayerRecord bryn = Player("Bryn", "Fox", 2, 5, 40, 900, 8000, 7000, 1234567);
  dir_.WriteFile("OMBPLAY.DAT", Bytes(kSound) + Bytes(bryn));
  // The backup keeps the state before the reset and the set below, and every later comparison has
  // it as one side, so the test stops here if it fails.
  ASSERT_EQ(Run({"backup", "OMBPLAY.DAT", "BACKUP.DAT"}), ombplay::kExitOk) << Err();
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    int exit;
    std::string out;
  } cases[] = {
      {"equal", {"diff", "OMBPLAY.DAT", "BACKUP.DAT"}, 0, ""},
      {"equal, CSV", {"diff", "--csv", "OMBPLAY.DAT", "BACKUP.DAT"}, 0, "record,field,file,other\r\n"},
      {"equal, JSON", {"diff", "OMBPLAY.DAT", "BACKUP.DAT", "--json"}, 0,
       "{\"differences\": [], \"only_in_file\": [], \"only_in_other\": []}\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Run(c.arguments), c.exit) << Err();
    EXPECT_EQ(Out(), c.out);
  }

  ASSERT_EQ(Run({"reset", "--no-log", "OMBPLAY.DAT", "2"}), ombplay::kExitOk) << Err();
  // The first = ends the field name, so the value stored is =SUM(A1) with its own equals sign.
  ASSERT_EQ(Run({"set", "--no-log", "OMBPLAY.DAT", "1", "kesh_name==SUM(A1)"}), ombplay::kExitOk) << Err();
  // With the backup as the first file the arrows run from old to new. The reset leaves record 2's
  // names alone, so just its six zeroed numbers are listed.
  EXPECT_EQ(Run({"diff", "BACKUP.DAT", "OMBPLAY.DAT"}), 1) << Err();
  EXPECT_EQ(Out(), "record 1: kesh_name \"Dragonsbane\" -> \"=SUM(A1)\"\n"
                   "record 2: visits_today 5 -> 0\nrecord 2: kids_sold 40 -> 0\nrecord 2: gems 900 -> 0\n"
                   "record 2: defense 8000 -> 0\nrecord 2: strength 7000 -> 0\nrecord 2: gold 1234567 -> 0\n");
  EXPECT_EQ(Run({"diff", "--csv", "BACKUP.DAT", "OMBPLAY.DAT"}), 1) << Err();
  // The name that looks like a formula is guarded as the dump guards it.
  EXPECT_TRUE(Out().starts_with("record,field,file,other\r\n1,kesh_name,Dragonsbane,'=SUM(A1)\r\n"
                                "2,visits_today,5,0\r\n")) << Out();
  // JSON gives the name without the apostrophe that CSV puts before it, and numbers without
  // quotes.
  EXPECT_EQ(Run({"diff", "--json", "BACKUP.DAT", "OMBPLAY.DAT"}), 1) << Err();
  EXPECT_TRUE(Out().starts_with("{\"differences\": [\n  {\"record\": 1, \"field\": \"kesh_name\", \"file\": "
                                "\"Dragonsbane\", \"other\": \"=SUM(A1)\"},\n  {\"record\": 2, \"field\": "
                                "\"visits_today\", \"file\": 5, \"other\": 0},")) << Out();

  dir_.WriteFile("SHORT.DAT", Bytes(kSound) + "x");
  // The odd byte is no record: it is told on standard error, while the difference reported is
  // record 2 alone.
  EXPECT_EQ(Run({"diff", "BACKUP.DAT", "SHORT.DAT"}), 1) << Err();
  EXPECT_EQ(Out(), "record 2: only in BACKUP.DAT\n");
  EXPECT_NE(Err().find("the 1 byte after the last whole record"), std::string::npos) << Err();
  // With the files swapped, record 2 moves to only_in_other.
  EXPECT_EQ(Run({"diff", "--json", "SHORT.DAT", "BACKUP.DAT"}), 1) << Err();
  EXPECT_EQ(Out(), "{\"differences\": [], \"only_in_file\": [], \"only_in_other\": [2]}\n");
  EXPECT_EQ(Run({"diff", "--csv", "BACKUP.DAT", "SHORT.DAT"}), 1) << Err();
  EXPECT_EQ(Out(), "record,field,file,other\r\n2,,present,\r\n");
}

TEST_F(Diff, TroubleIsExitTwoAsDiffHasIt) {
  dir_.WriteFile("OMBPLAY.DAT", Bytes(kSound));
  // A missing file, a missing second name, two formats at once and --table all give 2, since 1
  // already means that the files differ.
  const std::vector<std::string> cases[] = {
      {"diff", "OMBPLAY.DAT", "MISSING.DAT"},
      {"diff", "OMBPLAY.DAT"},
      {"diff", "--csv", "--json", "OMBPLAY.DAT", "OMBPLAY.DAT"},
      {"diff", "--table", "OMBPLAY.DAT", "OMBPLAY.DAT"},
  };
  for (const auto& arguments : cases) {
    SCOPED_TRACE(arguments[1]);
    EXPECT_EQ(Run(arguments), 2);
    EXPECT_EQ(Out(), "");
    EXPECT_FALSE(Err().empty());
  }
}

}  // namespace

// ombplay import on real files: a dump read back in changes nothing, an
// edited one changes exactly its edited cells, what another program wrote
// since the dump is kept (or the import refused when both changed one
// field), and another program writing the same records while the import
// runs keeps what it wrote.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editor/player_fields.h"
#include "platform/dos.h"
#include "tests/tools/csv_sheet.h"
#include "tests/tools/field_writer.h"
#include "tests/tools/ombplay_fixture.h"
#include "tools/ombplay/csv_import.h"
#include "tools/ombplay/formats.h"
#include "tools/ombplay/host_machine.h"
#include "tools/ombplay/text.h"

namespace {

using editor::PlayerRecord;
using ombplaytest::Bytes;
using ombplaytest::OmbplayTest;
using ombplaytest::Player;

// Records that are hard to write out and read back: quotes and commas,
// control bytes, a NUL that dumps as a blank, letters of the PC's
// character set, a length byte beyond the capacity, values outside the
// prompts' ranges, names a spreadsheet would run as formulas.
std::string HardDatabase() {
  editor::RecordBytes damaged = editor::SerialiseRecord(Player(std::string(50, 'A'), "Broken", 9, 1, 2, 3, 4, 5, 6));
  damaged[editor::offset::RealName] = 200;
  PlayerRecord nul = Player(std::string("Nul\0Byte", 8), "x y", 2, 0, 0, 0, 0, 0, 0);
  return Bytes(Player("\"Quote\" Man, Jr.", "a,b", 1, 2, 3, 4, 5, 6, 7)) +
         Bytes(Player("Tab\tBell\a\\", "Esc\x1b[31m\x7f", 2, 0, 0, 0, 0, 0, 0)) +
         Bytes(Player("`!Ren\x82 `0Thorne", "`@Drag`Bon\xe1", 3, 0, 0, 0, 0, 0, 0)) +
         Bytes(Player("Neg", "", 200, 255, -1, -1, -32768, 16001, -2147483647 - 1)) +
         std::string(damaged.begin(), damaged.end()) + Bytes(nul) + Bytes(Player("=1+1", "+x", 7, 0, 0, 0, 0, 0, 0)) +
         Bytes(Player("-x", "@x", 8, 0, 0, 0, 0, 0, 0)) + Bytes(Player("'x", "`4=HYPERLINK(\"a\")", 9, 0, 0, 0, 0, 0, 0)) +
         Bytes(Player("\tx", "\rx", 9, 0, 0, 0, 0, 0, 0)) + std::string(40, '\x55');
}

std::string LittleEndian(std::uint32_t value, int width) {
  std::string out;
  for (int i = 0; i < width; ++i) out += static_cast<char>(value >> (8 * i));
  return out;
}

class Import : public OmbplayTest {
 protected:
  std::string Path() const { return dir_.Path() + "/OMBPLAY.DAT"; }
};

TEST_F(Import, AnUnchangedDumpReadBackChangesNothing) {
  dir_.WriteFile("OMBPLAY.DAT", HardDatabase());
  ASSERT_EQ(Run({"dump", "--csv"}), ombplay::kExitOk) << Err();
  dir_.WriteFile("players.csv", Out());

  ASSERT_EQ(Run({"import", "--dry-run", "OMBPLAY.DAT", "players.csv"}), ombplay::kExitOk) << Err();
  EXPECT_EQ(Out(), "ombplay: dry run: 0 fields in 0 records of " + Path() + " would change; nothing written\n");
  ASSERT_EQ(Run({"import", "OMBPLAY.DAT", "players.csv"}), ombplay::kExitOk) << Err();
  EXPECT_EQ(Out(), "ombplay: changed 0 fields in 0 records of " + Path() + "\n");
  EXPECT_EQ(Err(), "");
  EXPECT_EQ(Database(), HardDatabase());
  EXPECT_FALSE(dir_.Exists("ROVADOD.LOG"));
  // And dumped again, byte for byte the same sheet, formulas guarded.
  const std::string sheet = dir_.ReadFile("players.csv");
  EXPECT_NE(sheet.find("\r\n7,'=1+1,'=1+1,'+x,'+x,7,"), std::string::npos) << sheet;
  EXPECT_NE(sheet.find("\r\n9,''x,''x,\"`4=HYPERLINK(\"\"a\"\")\",\"'=HYPERLINK(\"\"a\"\")\",9,"), std::string::npos)
      << sheet;
  ASSERT_EQ(Run({"dump", "--csv"}), ombplay::kExitOk) << Err();
  EXPECT_EQ(Out(), sheet);
}

TEST_F(Import, AnEditedSheetChangesExactlyItsEditedCells) {
  dir_.WriteFile("OMBPLAY.DAT", HardDatabase());
  // As a spreadsheet may save it: a byte order mark, LF line ends, columns
  // in its own order, a blank line, the plain names beside.
  dir_.WriteFile("edit.csv",
                 "\xEF\xBB\xBF" "gold,record,real_name_plain,real_name,gems\n"
                 "7,1,ignored,\"\"\"Quote\"\" Man, Sr.\",4\n"
                 "\n"
                 "0,3,ignored,`!René `0Thorne,5000\n"
                 // Out of range as stored: left standing; the name changes.
                 "-2147483648,4,,Positive,-1\n");
  const std::string lines =
      "record 1: real_name \"\"Quote\" Man, Jr.\" -> \"\"Quote\" Man, Sr.\"\n"
      "record 3: gems 0 -> 5000\n"
      "record 4: real_name \"Neg\" -> \"Positive\"\n";

  ASSERT_EQ(Run({"import", "OMBPLAY.DAT", "edit.csv", "--dry-run"}), ombplay::kExitOk) << Err();
  EXPECT_EQ(Out(), lines + "ombplay: dry run: 3 fields in 3 records of " + Path() + " would change; nothing written\n");
  EXPECT_EQ(Database(), HardDatabase());
  EXPECT_FALSE(dir_.Exists("ROVADOD.LOG"));

  ASSERT_EQ(Run({"import", "OMBPLAY.DAT", "edit.csv"}), ombplay::kExitOk) << Err();
  EXPECT_EQ(Out(), lines + "ombplay: changed 3 fields in 3 records of " + Path() + "\n");
  std::string expected = HardDatabase();
  auto change = [&](std::size_t index, auto&& edit) {
    editor::RecordBytes b{};
    std::copy_n(expected.begin() + static_cast<std::ptrdiff_t>(index * editor::kRecordSize), b.size(), b.begin());
    PlayerRecord p = editor::ParseRecord(b);
    edit(p);
    expected.replace(index * editor::kRecordSize, editor::kRecordSize, Bytes(p));
  };
  change(0, [](PlayerRecord& p) { p.RealName = "\"Quote\" Man, Sr."; });
  change(2, [](PlayerRecord& p) { p.Gems = 5000; });
  change(3, [](PlayerRecord& p) { p.RealName = "Positive"; });
  EXPECT_EQ(Database(), expected);
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"OMBPLAY.DAT\t1\treal_name\t\"Quote\" Man, Jr.\t\"Quote\" Man, Sr.",
                                                  "OMBPLAY.DAT\t3\tgems\t0\t5000",
                                                  "OMBPLAY.DAT\t4\treal_name\tNeg\tPositive"}));

  // A value out of range that differs from the stored one is refused, also
  // for a record that holds an out-of-range value already.
  dir_.WriteFile("worse.csv", "record,gold\n4,-5\n");
  EXPECT_EQ(Run({"import", "OMBPLAY.DAT", "worse.csv"}), ombplay::kExitUsage);
  EXPECT_NE(Err().find("worse.csv line 2, column gold: -5 is outside 0-2,000,000,000"), std::string::npos) << Err();
  EXPECT_EQ(Database(), expected);
}

// ---- What was dumped, what the sheet says, what is stored now ------------------

// A dumped sheet as a spreadsheet saves it back after the operator edited
// some of its cells.
class Sheet {
 public:
  explicit Sheet(const std::string& csv) {
    std::string problem;
    ombplaytest::CsvSheet sheet;
    ok_ = ombplaytest::ParseCsv(csv, sheet, problem);
    for (std::size_t r = 0; r < sheet.Rows(); ++r) {
      std::vector<std::string>& row = rows_.emplace_back();
      for (std::size_t c = 0; c < sheet.Cells(r); ++c) row.emplace_back(sheet.Cell(r, c));
    }
  }
  bool Ok() const { return ok_; }
  // The cell of the record's row (the dump's row N is record N).
  void Set(std::uint32_t record, const std::string& column, const std::string& value) {
    rows_.at(record).at(Column(column)) = value;
  }
  void Drop(const std::string& column) {
    const std::size_t at = Column(column);
    for (std::vector<std::string>& row : rows_) row.erase(row.begin() + static_cast<std::ptrdiff_t>(at));
  }
  std::string Text() const {
    std::string out;
    for (const std::vector<std::string>& row : rows_) {
      for (std::size_t c = 0; c < row.size(); ++c) out += (c ? "," : "") + ombplay::CsvField(row[c]);
      out += "\r\n";
    }
    return out;
  }

 private:
  std::size_t Column(const std::string& name) const {
    const auto& header = rows_.at(0);
    return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
  }
  std::vector<std::vector<std::string>> rows_;
  bool ok_ = false;
};

struct Cell {
  std::uint32_t record;
  std::string column;
  std::string value;
};

// A change to one record, made by another program or expected of the import.
struct RecordChange {
  std::uint32_t record;
  std::function<void(PlayerRecord&)> change;
};

std::vector<PlayerRecord> TwoPlayers() {
  return {Player("Al Thorne", "Dragon", 1, 3, 12, 250, 1200, 1500, 15000),
          Player("Bo Reed", "Knight", 2, 0, 0, 10, 0, 0, 500)};
}

std::string DatabaseOf(const std::vector<PlayerRecord>& players) {
  std::string bytes;
  for (const PlayerRecord& p : players) bytes += Bytes(p);
  return bytes;
}

class ThreeWay : public Import {
 protected:
  // The database of the players, dumped into sheet.csv with the cells
  // changed as given.
  void DumpAndEdit(const std::vector<PlayerRecord>& players, const std::vector<Cell>& cells) {
    dir_.WriteFile("OMBPLAY.DAT", DatabaseOf(players));
    ASSERT_EQ(Run({"dump", "--csv"}), ombplay::kExitOk) << Err();
    Sheet sheet(Out());
    ASSERT_TRUE(sheet.Ok());
    for (const Cell& c : cells) sheet.Set(c.record, c.column, c.value);
    dir_.WriteFile("sheet.csv", sheet.Text());
  }
  // Each record changed whole by a second process, as the add-on writes.
  std::vector<PlayerRecord> WriteAsTheAddOn(std::vector<PlayerRecord> players,
                                            const std::vector<RecordChange>& changes) {
    for (const RecordChange& c : changes) {
      c.change(players[c.record - 1]);
      EXPECT_TRUE(testsupport::WriteAsAnotherProcess(dir_.HostPath("OMBPLAY.DAT"),
                                                     (c.record - 1) * editor::kRecordSize,
                                                     Bytes(players[c.record - 1])));
    }
    return players;
  }
  // The lines of standard output but the last (the summary).
  std::string ChangeLinesOut() const { return Out().substr(0, Out().rfind("ombplay:")); }
};

TEST_F(ThreeWay, WhatAnotherProgramWroteSinceTheDumpIsKeptAndAFieldBothChangedIsRefused) {
  const std::string conflictAdvice =
      " changed both in the sheet and, since the dump, by another program; dump again and edit the new sheet, or "
      "use ombplay set\nombplay: nothing written\n";
  struct Case {
    const char* what;
    std::vector<Cell> sheet;
    std::vector<RecordChange> addOn;     // between the dump and the import
    std::vector<RecordChange> imported;  // what the import changes; none when refused
    int exit;
    std::string lines;  // standard output but the summary, or standard error when refused
  };
  const std::vector<Case> cases = {
      {"the add-on raised the gold of a row whose gems the sheet changes: its gold stays",
       {{1, "gems", "300"}},
       {{1, [](PlayerRecord& p) { p.Gold = 999; }}},
       {{1, [](PlayerRecord& p) { p.Gems = 300; }}},
       ombplay::kExitOk,
       "record 1: gems 250 -> 300\n"},
      {"the add-on changed a name and a stat the sheet left, and another record",
       {{1, "gems", "300"}, {1, "real_name", "Al Thorn"}, {2, "gold", "600"}},
       {{1, [](PlayerRecord& p) { p.KidsSold = 13, p.GameName = "Wyrm"; }}, {2, [](PlayerRecord& p) { p.Gems = 7; }}},
       {{1, [](PlayerRecord& p) { p.Gems = 300, p.RealName = "Al Thorn"; }}, {2, [](PlayerRecord& p) { p.Gold = 600; }}},
       ombplay::kExitOk,
       "record 1: real_name \"Al Thorne\" -> \"Al Thorn\"\nrecord 1: gems 250 -> 300\nrecord 2: gold 500 -> 600\n"},
      {"both set the same value: nothing left to write",
       {{1, "gold", "999"}},
       {{1, [](PlayerRecord& p) { p.Gold = 999; }}},
       {},
       ombplay::kExitOk,
       ""},
      {"both changed the gold: refused whole, the good row of record 2 too",
       {{1, "gold", "20000"}, {2, "gems", "11"}},
       {{1, [](PlayerRecord& p) { p.Gold = 999; }}},
       {},
       ombplay::kExitUsage,
       "ombplay: conflict: sheet.csv line 2, record 1, gold: dumped 15000, stored now 999, sheet 20000\n"
       "ombplay: 1 field" + conflictAdvice},
      {"every conflict listed, a name's too",
       {{1, "gold", "20000"}, {2, "kesh_name", "Bishop"}, {2, "gems", "11"}},
       {{1, [](PlayerRecord& p) { p.Gold = 999; }}, {2, [](PlayerRecord& p) { p.GameName = "Rook"; }}},
       {},
       ombplay::kExitUsage,
       "ombplay: conflict: sheet.csv line 2, record 1, gold: dumped 15000, stored now 999, sheet 20000\n"
       "ombplay: conflict: sheet.csv line 3, record 2, kesh_name: dumped \"Knight\", stored now \"Rook\", sheet "
       "\"Bishop\"\n"
       "ombplay: 2 fields" + conflictAdvice},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(dir_.HostPath("ROVADOD.LOG"));
    DumpAndEdit(TwoPlayers(), c.sheet);
    std::vector<PlayerRecord> expected = WriteAsTheAddOn(TwoPlayers(), c.addOn);
    const std::string before = Database();

    ASSERT_EQ(Run({"import", "--dry-run", "OMBPLAY.DAT", "sheet.csv"}), c.exit) << c.what << "\n" << Err();
    const std::string dryLines = c.exit == ombplay::kExitOk ? ChangeLinesOut() : Err();
    EXPECT_EQ(dryLines, c.lines) << c.what;
    EXPECT_EQ(Database(), before) << c.what;

    ASSERT_EQ(Run({"import", "OMBPLAY.DAT", "sheet.csv"}), c.exit) << c.what << "\n" << Err();
    if (c.exit == ombplay::kExitOk) {
      EXPECT_EQ(Err(), "") << c.what;
      EXPECT_EQ(ChangeLinesOut(), dryLines) << c.what;
      for (const RecordChange& i : c.imported) i.change(expected[i.record - 1]);
      EXPECT_EQ(Database(), DatabaseOf(expected)) << c.what;
      const std::size_t changed = static_cast<std::size_t>(std::count(dryLines.begin(), dryLines.end(), '\n'));
      EXPECT_EQ(dir_.Exists("ROVADOD.LOG") ? LogLines().size() : 0u, changed) << c.what;
    } else {
      EXPECT_EQ(Err(), dryLines) << c.what;
      EXPECT_EQ(Out(), "") << c.what;
      EXPECT_EQ(Database(), before) << c.what;
      EXPECT_FALSE(dir_.Exists("ROVADOD.LOG")) << c.what;
    }
  }
}

// Checked once more inside the visit that writes: a field that another
// program changes after the check is left as that program wrote it, and
// the import says so when it ends. A visit takes 256 records, so records
// 300 and 301 are visited after record 1's visit is over.
TEST_F(ThreeWay, AFieldChangedBetweenTheCheckAndTheWriteIsNotWrittenOver) {
  std::vector<PlayerRecord> players = TwoPlayers();
  for (int i = 2; i < 300; ++i)
    players.insert(players.end() - 1, Player("Filler " + std::to_string(i), "F", 4, 0, 0, 0, 0, 0, 0));
  players.push_back(Player("Cy", "Cat", 3, 0, 0, 0, 0, 0, 0));
  ASSERT_EQ(players[299].RealName, "Bo Reed");
  DumpAndEdit(players, {{1, "gems", "1"}, {300, "gems", "2"}, {300, "gold", "20"}, {301, "gems", "3"}});
  ombplay::ImportOptions options;
  bool written = true;
  // After record 1: the gold of record 300 to 4242, its kids to 7, and the
  // gems of record 301 to the sheet's own value.
  std::vector<std::uint32_t> told;
  options.afterRecord = [&](std::uint32_t record) {
    told.push_back(record);
    if (record != 1) return;
    const std::string host = dir_.HostPath("OMBPLAY.DAT");
    written &= testsupport::WriteAsAnotherProcess(host, 299 * editor::kRecordSize + editor::offset::Gold, LittleEndian(4242, 4));
    written &= testsupport::WriteAsAnotherProcess(host, 299 * editor::kRecordSize + editor::offset::KidsSold, LittleEndian(7, 2));
    written &= testsupport::WriteAsAnotherProcess(host, 300 * editor::kRecordSize + editor::offset::Gems, LittleEndian(3, 2));
  };
  ombplay::Output output;
  EXPECT_EQ(ombplay::ImportCsv("OMBPLAY.DAT", "sheet.csv", options, output), ombplay::kExitFile);
  ASSERT_TRUE(written);
  EXPECT_EQ(told, (std::vector<std::uint32_t>{1, 300, 301}));
  EXPECT_EQ(output.out, "record 1: gems 250 -> 1\nrecord 300: gems 10 -> 2\nombplay: changed 2 fields in 2 records of " +
                            Path() + "\n");
  EXPECT_EQ(output.err,
            "ombplay: not written: sheet.csv line 301, record 300, gold: dumped 500, stored now 4242, sheet 20 "
            "(another program changed it during the import)\n"
            "ombplay: 1 field of the sheet not written, every other change written; dump again and edit the new "
            "sheet, or use ombplay set\n");
  players[0].Gems = 1;
  players[299].Gems = 2;
  players[299].Gold = 4242;
  players[299].KidsSold = 7;
  players[300].Gems = 3;
  EXPECT_EQ(Database(), DatabaseOf(players));
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"OMBPLAY.DAT\t1\tgems\t250\t1", "OMBPLAY.DAT\t300\tgems\t10\t2"}));
}

// Older dumps and sheets made by hand have no "stored" column: each cell is
// compared with the record as stored now, as before, and one warning says
// what that cannot tell.
TEST_F(ThreeWay, ASheetWithoutTheBaselineIsReadAsBeforeWithAWarning) {
  const std::string warning =
      "ombplay: warning: sheet.csv has no column \"stored\" (the records as dumped), so a change that another "
      "program made since the dump cannot be told apart from the sheet's: the sheet's value is written over it\n";
  const std::vector<PlayerRecord> formulas = {Player("=1+1", "'x", 1, 0, 0, 0, 0, 0, 15000)};
  struct Case {
    const char* what;
    std::vector<PlayerRecord> players;
    std::string sheet;
    std::vector<RecordChange> addOn;  // between the sheet and the import
    std::vector<RecordChange> imported;
    std::string lines;
  };
  const std::vector<Case> cases = {
      {"a sheet made by hand: its gold goes over the add-on's", TwoPlayers(), "record,gold\r\n1,15000\r\n",
       {{1, [](PlayerRecord& p) { p.Gold = 999; }}}, {{1, [](PlayerRecord& p) { p.Gold = 15000; }}},
       "record 1: gold 999 -> 15000\n"},
      {"a dump of before the guard: formula-looking names as they are", formulas,
       "record,real_name,real_name_plain,kesh_name,kesh_name_plain,gold,notes\r\n1,=1+1,=1+1,'x,'x,15000,\r\n", {}, {}, ""},
      {"a dump of now without its last column: the guard taken off", formulas,
       "record,real_name,real_name_plain,kesh_name,kesh_name_plain,gold,notes\r\n1,'=1+1,'=1+1,''x,''x,15000,\r\n", {}, {},
       ""},
      {"a changed name with the guard", formulas, "record,real_name\r\n1,'=2+2\r\n", {},
       {{1, [](PlayerRecord& p) { p.RealName = "=2+2"; }}}, "record 1: real_name \"=1+1\" -> \"=2+2\"\n"},
  };
  for (const Case& c : cases) {
    dir_.WriteFile("OMBPLAY.DAT", DatabaseOf(c.players));
    dir_.WriteFile("sheet.csv", c.sheet);
    std::vector<PlayerRecord> expected = WriteAsTheAddOn(c.players, c.addOn);
    ASSERT_EQ(Run({"import", "OMBPLAY.DAT", "sheet.csv"}), ombplay::kExitOk) << c.what << "\n" << Err();
    EXPECT_EQ(Err(), warning) << c.what;
    EXPECT_EQ(ChangeLinesOut(), c.lines) << c.what;
    for (const RecordChange& i : c.imported) i.change(expected[i.record - 1]);
    EXPECT_EQ(Database(), DatabaseOf(expected)) << c.what;
  }
}

// A text cell read back loses one leading ' (the dump's guard), whatever
// column it is in; a number cell keeps its minus.
TEST_F(ThreeWay, TheGuardComesOffTextCellsOnly) {
  struct Case {
    std::string cell;
    std::string stored;  // the real name
  };
  const std::vector<Case> cases = {
      {"'=2+2", "=2+2"}, {"''y", "'y"}, {"=2+2", "=2+2"}, {"'plain", "plain"}, {"'", ""}, {"a'b", "a'b"},
  };
  for (const Case& c : cases) {
    DumpAndEdit(TwoPlayers(), {{1, "real_name", c.cell}});
    ASSERT_EQ(Run({"import", "OMBPLAY.DAT", "sheet.csv"}), ombplay::kExitOk) << c.cell << "\n" << Err();
    EXPECT_EQ(Stored(0).RealName, c.stored) << c.cell;
  }
  DumpAndEdit(TwoPlayers(), {{1, "gems", "'5"}});
  EXPECT_EQ(Run({"import", "OMBPLAY.DAT", "sheet.csv"}), ombplay::kExitUsage);
  EXPECT_NE(Err().find("sheet.csv line 2, column gems: \"'5\" is not a whole number"), std::string::npos) << Err();
}

// The columns that only describe a record are not imported: a sheet that
// changed one, other than as its own changes do, is told so.
TEST_F(ThreeWay, ChangedColumnsThatAreNotImportedAreWarnedOf) {
  auto notImported = [](const std::string& where, const std::string& why) {
    return "ombplay: warning: sheet.csv " + where + ": changed, but this column is not imported (" + why + ")\n";
  };
  const std::string plainWhy = "it only shows real_name without its colour codes; edit real_name instead";
  struct Case {
    const char* what;
    std::vector<Cell> sheet;
    std::string err;
  };
  const std::vector<Case> cases = {
      {"the plain real name alone", {{1, "real_name_plain", "Al Thorn"}},
       notImported("line 2, column real_name_plain", plainWhy)},
      {"the plain KESH names of two rows", {{1, "kesh_name_plain", "Wyrm"}, {2, "kesh_name_plain", "Rook"}},
       notImported("lines 2 and 3, column kesh_name_plain",
                   "it only shows kesh_name without its colour codes; edit kesh_name instead")},
      {"the notes", {{2, "notes", "rich"}},
       notImported("line 3, column notes",
                   "it only describes the record; edit the column of the value it speaks of instead")},
      {"the name and its plain form alike", {{1, "real_name", "`!Al"}, {1, "real_name_plain", "Al"}}, ""},
      {"the name alone, its plain form left as dumped", {{1, "real_name", "Al"}}, ""},
      {"a value put right and its note taken away", {{2, "gems", "5"}, {2, "notes", ""}}, ""},
  };
  std::vector<PlayerRecord> players = TwoPlayers();
  players[1].Gems = -1;
  for (const Case& c : cases) {
    DumpAndEdit(players, c.sheet);
    ASSERT_EQ(Run({"import", "--dry-run", "OMBPLAY.DAT", "sheet.csv"}), ombplay::kExitOk) << c.what << "\n" << Err();
    EXPECT_EQ(Err(), c.err) << c.what;
  }
}

// A cell is taken for the dumped value only when it is written exactly as
// the dump writes it: another spelling of the same number is checked as
// any new value, and a name is compared byte for byte.
TEST_F(ThreeWay, OnlyACellAsDumpedIsTakenForTheDumpedValue) {
  struct Case {
    std::vector<Cell> sheet;
    int exit;
    std::string out;  // the change lines, or the start of the problem
  };
  const std::vector<Case> cases = {
      {{{2, "gold", "-1"}, {2, "gems", "-32768"}, {1, "visits_today", "3"}}, ombplay::kExitOk, ""},
      {{{2, "gold", "-01"}}, ombplay::kExitUsage, "sheet.csv line 3, column gold: -01 is outside 0-2,000,000,000"},
      {{{2, "gems", "-032768"}}, ombplay::kExitUsage, "sheet.csv line 3, column gems: -032768 is outside 0-5,000"},
      {{{2, "gold", "-"}}, ombplay::kExitUsage, "sheet.csv line 3, column gold: \"-\" is not a whole number"},
      {{{1, "visits_today", "03"}, {1, "gems", "0250"}}, ombplay::kExitOk, ""},
      {{{1, "visits_today", "13"}}, ombplay::kExitOk, "record 1: visits_today 3 -> 13\n"},
      {{{1, "gold", "150000"}}, ombplay::kExitOk, "record 1: gold 15000 -> 150000\n"},
      {{{1, "gold", "5000"}}, ombplay::kExitOk, "record 1: gold 15000 -> 5000\n"},
      {{{1, "real_name", "Al Thorne "}}, ombplay::kExitOk, "record 1: real_name \"Al Thorne\" -> \"Al Thorne \"\n"},
      {{{1, "real_name", "Al thorne"}}, ombplay::kExitOk, "record 1: real_name \"Al Thorne\" -> \"Al thorne\"\n"},
      {{{2, "kesh_name", "`!Knight"}}, ombplay::kExitOk, "record 2: kesh_name \"Knight\" -> \"`!Knight\"\n"},
      // The stored bytes of a name beyond ASCII are not its cell: the
      // dump shows them in their glyphs.
      {{{2, "real_name", "Bo R\x82"}}, ombplay::kExitUsage, "sheet.csv line 3, column real_name: is not valid UTF-8"},
      {{{2, "real_name", "Bo R\u00e9"}}, ombplay::kExitOk, ""},
  };
  std::vector<PlayerRecord> players = TwoPlayers();
  players[1].RealName = "Bo R\x82";
  players[1].Gold = -1;
  players[1].Gems = -32768;
  for (const Case& c : cases) {
    DumpAndEdit(players, c.sheet);
    const std::string& edited = c.sheet.front().value;
    ASSERT_EQ(Run({"import", "--dry-run", "OMBPLAY.DAT", "sheet.csv"}), c.exit) << edited << "\n" << Err();
    if (c.exit == ombplay::kExitOk) EXPECT_EQ(ChangeLinesOut(), c.out) << edited;
    else EXPECT_EQ(Err().substr(0, Err().find('\n')), "ombplay: " + c.out) << edited;
  }
}

// Every byte value in place of a digit: at the start, the end and inside
// the blocks of sixteen and of eight that are read at once, on either side
// of where one block ends, and in the last digits read one by one. Only a
// hex digit, in either case, makes a record.
TEST(StoredCell, OnlyHexDigitsInAnyPlaceSpellTheRecord) {
  editor::RecordBytes record{};
  for (std::size_t i = 0; i < record.size(); ++i) record[i] = static_cast<std::uint8_t>(i * 37 + 11);
  const std::string good = ombplay::StoredCell(record);
  editor::RecordBytes read{};
  ASSERT_TRUE(ombplay::ParseStoredCell(good, read));
  EXPECT_EQ(read, record);
  for (std::size_t at : std::initializer_list<std::size_t>{1, 8, 13, 16, 17, 160, 161, 168, 170, 172}) {
    for (int c = 0; c < 256; ++c) {
      std::string cell = good;
      cell[at] = static_cast<char>(c);
      const int value = std::isdigit(c) ? c - '0' : std::isxdigit(c) ? std::tolower(c) - 'a' + 10 : -1;
      editor::RecordBytes expected = record;
      const std::size_t byte = (at - 1) / 2;
      if (value >= 0)
        expected[byte] = static_cast<std::uint8_t>(at % 2 ? (value << 4) | (record[byte] & 0x0F)
                                                          : (record[byte] & 0xF0) | value);
      EXPECT_EQ(ombplay::ParseStoredCell(cell, read), value >= 0) << "digit " << at << ", byte " << c;
      if (value >= 0) {
        EXPECT_EQ(read, expected) << "digit " << at << ", byte " << c;
      }
    }
  }
}

TEST_F(ThreeWay, ABaselineCellThatIsNoRecordIsRefused) {
  const std::string good = ombplay::StoredCell(editor::SerialiseRecord(TwoPlayers()[0]));
  std::string upper = good;
  for (std::size_t i = 1; i < upper.size(); ++i) upper[i] = static_cast<char>(std::toupper(upper[i]));
  const std::vector<std::string> bad = {
      "", good.substr(1), good.substr(0, 172), good + "0", "X" + good.substr(1), good.substr(0, 100) + "g" + good.substr(101),
      good.substr(0, 100) + " " + good.substr(101),
  };
  for (const std::string& cell : bad) {
    DumpAndEdit(TwoPlayers(), {{1, "stored", cell}, {2, "gems", "11"}});
    const std::string before = Database();
    EXPECT_EQ(Run({"import", "OMBPLAY.DAT", "sheet.csv"}), ombplay::kExitUsage) << cell;
    EXPECT_EQ(Err(), "ombplay: sheet.csv line 2, column stored: not the record as dumped (an x and the 172 hex "
                     "digits of its 86 bytes)\nombplay: nothing written\n")
        << cell;
    EXPECT_EQ(Database(), before) << cell;
  }
  // Hex digits in capitals are the same bytes.
  DumpAndEdit(TwoPlayers(), {{1, "stored", upper}});
  EXPECT_EQ(Run({"import", "OMBPLAY.DAT", "sheet.csv"}), ombplay::kExitOk) << Err();
  EXPECT_EQ(Err(), "");
  EXPECT_EQ(Database(), DatabaseOf(TwoPlayers()));
}

TEST_F(Import, ACsvThatCannotBeReadIsToldWithItsDosError) {
  dir_.WriteFile("OMBPLAY.DAT", DatabaseOf(TwoPlayers()));
  dir_.MakeDir("ADIR");
  struct Case {
    std::string csv;
    std::string err;
  };
  const std::vector<Case> cases = {
      {"NONE.CSV", "ombplay: cannot read NONE.CSV (DOS error 2): There is no file " + dir_.Path() + "/NONE.CSV\n"},
      {"NODIR/IN.CSV",
       "ombplay: cannot read NODIR/IN.CSV (DOS error 3): The directory " + dir_.Path() + "/NODIR does not exist\n"},
      {"ADIR", "ombplay: cannot read ADIR (DOS error 5): " + dir_.Path() + "/ADIR is a directory, not a file\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run({"import", "OMBPLAY.DAT", c.csv}), ombplay::kExitFile) << c.csv;
    EXPECT_EQ(Err(), c.err) << c.csv;
    EXPECT_EQ(Out(), "") << c.csv;
  }
  EXPECT_EQ(Database(), DatabaseOf(TwoPlayers()));
  // Found as DOS names are: in any letter case, every byte read as it is.
  // (A Ctrl+Z would end a DOS text file: here it is a byte of the cell.)
  dir_.WriteFile("in.csv", "record,real_name\r\n2,Bo\x1a\r\n");
  EXPECT_EQ(Run({"import", "OMBPLAY.DAT", "IN.CSV"}), ombplay::kExitUsage);
  EXPECT_NE(Err().find("IN.CSV line 2, column real_name: holds the control character U+001A"), std::string::npos)
      << Err();
}

TEST(ImportCsv, RowsCellsAndTheLinesTheyStartOn) {
  struct Row {
    std::size_t line;
    std::vector<std::string_view> cells;
  };
  struct Case {
    const char* what;
    std::string text;
    std::vector<Row> rows;  // empty with `problem` when refused
    std::string problem;
  };
  const std::vector<Case> cases = {
      {"line ends of every kind and an empty last cell", "a,b\r\n1,\n2,x\r3,y",
       {{1, {"a", "b"}}, {2, {"1", ""}}, {3, {"2", "x"}}, {4, {"3", "y"}}}, ""},
      {"quotes doubled, commas and a line end inside quotes", "\"x,\"\"y\"\"\",\"two\r\nlines\"\n9,8\n",
       {{1, {"x,\"y\"", "two\r\nlines"}}, {3, {"9", "8"}}}, ""},
      {"bytes after doubled quotes and a quoted line end moved up in their cell",
       "\"a\"\"b\"\"c\",\"d\"\"\"\r\n\"x\"\"\r\ny\",z\r\n",
       {{1, {"a\"b\"c", "d\""}}, {2, {"x\"\r\ny", "z"}}}, ""},
      {"empty lines skipped, a byte order mark dropped", "\xEF\xBB\xBFrecord\n\n\r\n7\n", {{1, {"record"}}, {4, {"7"}}},
       ""},
      {"an empty quoted cell", "\"\",a\n", {{1, {"", "a"}}}, ""},
      {"text after a closing quote", "a\n\"b\"c,d\n", {}, "line 2: text after a closing quote"},
      {"a quote inside a plain cell", "a\nb\"c\n", {}, "line 2: a quote inside a field that is not quoted"},
      {"a quote never closed", "a\n\"b,\nc\n", {}, "line 2: a quoted field is not closed"},
  };
  for (const Case& c : cases) {
    ombplaytest::CsvSheet sheet;
    std::string problem;
    EXPECT_EQ(ombplaytest::ParseCsv(c.text, sheet, problem), c.problem.empty()) << c.what;
    EXPECT_EQ(problem, c.problem) << c.what;
    if (!c.problem.empty()) {
      EXPECT_EQ(sheet.Rows(), 0u) << c.what;
      continue;
    }
    ASSERT_EQ(sheet.Rows(), c.rows.size()) << c.what;
    for (std::size_t i = 0; i < sheet.Rows(); ++i) {
      EXPECT_EQ(sheet.Line(i), c.rows[i].line) << c.what << " row " << i;
      std::vector<std::string_view> cells;
      for (std::size_t k = 0; k < sheet.Cells(i); ++k) cells.push_back(sheet.Cell(i, k));
      EXPECT_EQ(cells, c.rows[i].cells) << c.what << " row " << i;
    }
  }
}

// The bytes that end a cell are looked for many at a time: each must be
// found wherever it falls in a long run, inside quotes and out.
TEST(ImportCsv, EveryStopIsFoundWhereverItFallsInALongCell) {
  const std::string run(40, 'x');
  for (std::size_t at = 0; at <= run.size(); ++at) {
    const std::string head = run.substr(0, at), tail = run.substr(at);
    struct Case {
      std::string text;
      std::vector<std::vector<std::string>> rows;
    };
    const std::vector<Case> cases = {
        {head + "," + tail + "\n", {{head, tail}}},
        {head + "\r\n" + tail, at == 0            ? std::vector<std::vector<std::string>>{{tail}}
                                : at == run.size() ? std::vector<std::vector<std::string>>{{head}}
                                                   : std::vector<std::vector<std::string>>{{head}, {tail}}},
        {"\"" + head + "\"\"," + tail + "\"," + head + "\n", {{head + "\"," + tail, head}}},
        {"\"" + head + "\n" + tail + "\"", {{head + "\n" + tail}}},
    };
    for (const Case& c : cases) {
      ombplaytest::CsvSheet sheet;
      std::string problem;
      ASSERT_TRUE(ombplaytest::ParseCsv(c.text, sheet, problem)) << at << ": " << problem;
      std::vector<std::vector<std::string>> rows;
      for (std::size_t i = 0; i < sheet.Rows(); ++i) {
        rows.emplace_back();
        for (std::size_t k = 0; k < sheet.Cells(i); ++k) rows.back().emplace_back(sheet.Cell(i, k));
      }
      EXPECT_EQ(rows, c.rows) << "stop at " << at << " in " << c.text;
    }
    if (at == 0) continue;  // a quote first opens a quoted cell
    std::string problem;
    ombplaytest::CsvSheet sheet;
    EXPECT_FALSE(ombplaytest::ParseCsv(head + "\"" + tail + "\n", sheet, problem)) << at;
    EXPECT_EQ(problem, "line 1: a quote inside a field that is not quoted") << at;
  }
}

TEST(ImportCsv, TextCellsAreGuardedAndGivenBack) {
  struct Case {
    std::string text;
    std::string cell;
  };
  const std::vector<Case> cases = {
      {"=1+1", "'=1+1"}, {"+x", "'+x"},   {"-x", "'-x"},       {"@x", "'@x"},   {"\tx", "'\tx"},
      {"\rx", "\"'\rx\""}, {"'x", "''x"}, {"=a,\"b\"", "\"'=a,\"\"b\"\"\""}, {"x=1", "x=1"}, {"", ""},
      {" =1", " =1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ombplay::CsvTextCell(c.text), c.cell) << c.text;
    ombplaytest::CsvSheet sheet;
    std::string problem;
    ASSERT_TRUE(ombplaytest::ParseCsv("a\r\n" + c.cell + ",b\r\n", sheet, problem)) << c.text << problem;
    ASSERT_EQ(sheet.Rows(), 2u) << c.text;
    EXPECT_EQ(ombplay::CsvTextValue(sheet.Cell(1, 0)), c.text) << c.text;
  }
}

// A sheet is read a block at a time: wherever the blocks end (inside a
// CR LF, between two quotes, just after a closing one, before a byte order
// mark is whole), the rows, their lines and the problem are those of the
// text read whole.
TEST(ImportCsv, RowsReadInBlocksOfAnySizeAreThoseOfTheWholeText) {
  struct Read {
    std::vector<std::pair<std::size_t, std::vector<std::string>>> rows;
    std::string problem;
    bool operator==(const Read&) const = default;
  };
  // Every row until the end or the first problem, the text given `block`
  // bytes at a time (0: all at once).
  auto readInBlocks = [](const std::string& text, std::size_t block) {
    ombplay::CsvReader reader = block == 0 ? ombplay::CsvReader(text) : ombplay::CsvReader();
    ombplay::CsvRow row;
    Read read;
    std::size_t given = 0;
    for (;;) {
      switch (reader.Next(row)) {
        case ombplay::CsvReader::Step::Row:
          read.rows.push_back({row.line, std::vector<std::string>(row.cells.begin(), row.cells.end())});
          continue;
        case ombplay::CsvReader::Step::End: return read;
        case ombplay::CsvReader::Step::Malformed: read.problem = reader.Problem(); return read;
        case ombplay::CsvReader::Step::More: {
          const std::span<char> room = reader.Room();
          const std::size_t count = std::min({block, room.size(), text.size() - given});
          std::copy_n(text.begin() + static_cast<std::ptrdiff_t>(given), count, room.begin());
          given += count;
          reader.Took(count, given == text.size());
        }
      }
    }
  };
  const std::vector<std::string> texts = {
      "\xEF\xBB\xBFrecord,gems\r\n\r\n1,\"a\"\"b\",c\r\r\n\"x\r\ny\"\"\",\"\"\n\n2,\r",
      "a,b\r\n1,\n2,x\r3,y",
      "\"\"\"\"\"\"\r\n\"\r\"\r\n,,\r\n",
      "a\r\n\"b\"c,d\n",
      "a\nb\"c\n",
      "a\r\n\"b,\r\nc\n",
      "\xEF\xBB",
      "",
  };
  for (const std::string& text : texts) {
    const Read whole = readInBlocks(text, 0);
    ombplaytest::CsvSheet sheet;
    std::string problem;
    EXPECT_EQ(ombplaytest::ParseCsv(text, sheet, problem), whole.problem.empty()) << text;
    EXPECT_EQ(problem, whole.problem) << text;
    for (std::size_t block = 1; block <= text.size(); ++block)
      EXPECT_EQ(readInBlocks(text, block), whole) << "blocks of " << block << " of " << text;
  }
  EXPECT_EQ(readInBlocks(texts[0], 0).rows,
            (std::vector<std::pair<std::size_t, std::vector<std::string>>>{
                {1, {"record", "gems"}}, {3, {"1", "a\"b", "c"}}, {5, {"x\r\ny\"", ""}}, {8, {"2", ""}}}));
  EXPECT_EQ(readInBlocks(texts[5], 1).problem, "line 2: a quoted field is not closed");
}

// A sheet far larger than a block, with cells larger than one too, is read
// and imported whole: every row once, each named by its own line.
TEST_F(Import, ASheetLargerThanItsReadingBlocksIsImportedWhole) {
  constexpr std::uint32_t kPlayers = 1200;
  std::string database, expected;
  for (std::uint32_t i = 1; i <= kPlayers; ++i) {
    PlayerRecord p = Player("Player " + std::to_string(i), "K", 1, 0, 0, 0, 0, 0, 0);
    database += Bytes(p);
    p.Gems = static_cast<std::int16_t>(i % 5000);
    expected += Bytes(p);
  }
  dir_.WriteFile("OMBPLAY.DAT", database);
  // Two notes cells of 300,000 bytes, quoted, with doubled quotes and 1,000
  // line ends in them.
  std::string note;
  for (int i = 0; i < 1000; ++i) note += std::string(298, i % 2 ? 'n' : '"') + "\r\n";
  std::string csv = "record,gems,notes\r\n";
  for (std::uint32_t i = 1; i <= kPlayers; ++i)
    csv += std::to_string(i) + "," + std::to_string(i % 5000) + "," + (i == 600 || i == 1100 ? "\"" + note + "\"" : "") + "\r\n";
  dir_.WriteFile("big.csv", csv);
  EXPECT_EQ(Run({"import", "--no-log", "OMBPLAY.DAT", "big.csv"}), ombplay::kExitOk) << Err();
  EXPECT_EQ(Database(), expected);
  EXPECT_NE(Err().find("big.csv lines 601 and 2101, column notes: changed, but this column is not imported"),
            std::string::npos)
      << Err().substr(0, 2000);
  EXPECT_EQ(Out().substr(Out().rfind("ombplay:")),
            "ombplay: changed 1,200 fields in 1,200 records of " + Path() + "\n");

  // A read of the sheet that fails part-way is told as such; nothing is
  // written. (The database's one visit reads first, then the sheet's blocks.)
  dir_.WriteFile("OMBPLAY.DAT", database.substr(0, editor::kRecordSize));
  dir_.WriteFile("big.csv", "record,gems,notes\r\n1,9,\"" + note + "\"\r\n");
  platform::dos::FailNext(platform::dos::Call::Read, 100, 2);
  EXPECT_EQ(Run({"import", "--no-log", "OMBPLAY.DAT", "big.csv"}), ombplay::kExitFile);
  EXPECT_EQ(Err(), "ombplay: cannot read big.csv (DOS error 100): " + dir_.Path() +
                       "/big.csv could not be read: the system refused it\n");
  EXPECT_EQ(Out(), "");
  EXPECT_EQ(Database(), database.substr(0, editor::kRecordSize));
}

// ---- Another program writing while the import runs ---------------------------

constexpr std::uint32_t kRecords = 300;

std::string NumberedPlayers() {
  std::string bytes;
  for (std::uint32_t i = 1; i <= kRecords; ++i)
    bytes += Bytes(Player("Player " + std::to_string(i), "K" + std::to_string(i), 1, 0, 0, 0, 0, 0, 0));
  return bytes;
}

// Every record's gems set to its number.
std::string GemsSheet() {
  std::string csv = "record,gems\r\n";
  for (std::uint32_t i = 1; i <= kRecords; ++i) csv += std::to_string(i) + "," + std::to_string(i) + "\r\n";
  return csv;
}

TEST_F(Import, AnotherProgramsWritesBetweenTwoRecordsAreKept) {
  dir_.WriteFile("OMBPLAY.DAT", NumberedPlayers());
  dir_.WriteFile("gems.csv", GemsSheet());
  const std::string host = dir_.HostPath("OMBPLAY.DAT");
  ombplay::ImportOptions options;
  // After each record, a second process, under the exclusive lock, changes
  // the gold of the record the import comes to next and the kids of the one
  // it has just written.
  bool allWritten = true;
  options.afterRecord = [&](std::uint32_t record) {
    if (record < kRecords)
      allWritten &= testsupport::WriteAsAnotherProcess(host, record * editor::kRecordSize + editor::offset::Gold,
                                                       LittleEndian(1000 + record, 4));
    allWritten &= testsupport::WriteAsAnotherProcess(
        host, (record - 1) * editor::kRecordSize + editor::offset::KidsSold, LittleEndian(record, 2));
  };
  ombplay::Output output;
  ASSERT_EQ(ombplay::ImportCsv("OMBPLAY.DAT", "gems.csv", options, output), ombplay::kExitOk) << output.err;
  ASSERT_TRUE(allWritten);
  EXPECT_EQ(output.out.substr(output.out.rfind("ombplay:")),
            "ombplay: changed 300 fields in 300 records of " + Path() + "\n");

  std::string expected;
  for (std::uint32_t i = 1; i <= kRecords; ++i) {
    PlayerRecord p = Player("Player " + std::to_string(i), "K" + std::to_string(i), 1, 0, 0, 0, 0, 0, 0);
    p.Gems = static_cast<std::int16_t>(i);
    p.KidsSold = static_cast<std::int16_t>(i);
    p.Gold = i >= 2 ? static_cast<std::int32_t>(1000 + i - 1) : 0;
    expected += Bytes(p);
  }
  EXPECT_EQ(Database(), expected);
  // The log holds the import's own changes only.
  const std::vector<std::string> log = LogLines();
  ASSERT_EQ(log.size(), kRecords);
  EXPECT_EQ(log[41], "OMBPLAY.DAT\t42\tgems\t0\t42");
}

// Rows are checked while the file is read, each once its record is in:
// a row of a later run waits, and the problems still come in the sheet's
// order, a record's first line named for its second.
TEST_F(Import, RowsOfRecordsReadLaterAreCheckedInTheSheetsOrder) {
  dir_.WriteFile("OMBPLAY.DAT", NumberedPlayers());
  dir_.WriteFile("bad.csv", "record,gems\r\n300,7\r\n2,7\r\n301,7\r\n300,8\r\nx,7\r\n257,9\r\n2,1\r\n");
  EXPECT_EQ(Run({"import", "OMBPLAY.DAT", "bad.csv"}), ombplay::kExitUsage);
  EXPECT_EQ(Err().substr(Err().find("ombplay: bad.csv line")),
            "ombplay: bad.csv line 4, column record: record 301 is past the end; " + Path() + " holds 300 records\n"
            "ombplay: bad.csv line 5, column record: record 300 is on line 2 too\n"
            "ombplay: bad.csv line 6, column record: \"x\" is not a record number (they count from 1)\n"
            "ombplay: bad.csv line 8, column record: record 2 is on line 3 too\n"
            "ombplay: nothing written\n");
  EXPECT_EQ(Database(), NumberedPlayers());

  dir_.WriteFile("good.csv", "record,gems\r\n300,7\r\n2,8\r\n257,9\r\n");
  ASSERT_EQ(Run({"import", "OMBPLAY.DAT", "good.csv"}), ombplay::kExitOk) << Err();
  EXPECT_EQ(Out(), "record 2: gems 0 -> 8\nrecord 257: gems 0 -> 9\nrecord 300: gems 0 -> 7\n"
                   "ombplay: changed 3 fields in 3 records of " + Path() + "\n");
  EXPECT_EQ(Stored(299).Gems, 7);
  EXPECT_EQ(Stored(1).Gems, 8);
  EXPECT_EQ(Stored(256).Gems, 9);
}

TEST_F(Import, AProgramWritingAllTheTimeLosesNoWriteToAnImportOfEveryRecord) {
  // Real waits: the file services' retries must give the other program's
  // lock the time DOS gives it.
  ombplay::StartHostMachine();
  dir_.WriteFile("OMBPLAY.DAT", NumberedPlayers());
  dir_.WriteFile("gems.csv", GemsSheet());
  // The defense of every record, which the import leaves; it reads and
  // writes the records in visits of 256.
  ombplaytest::FieldWriter counter(dir_.HostPath("OMBPLAY.DAT"), kRecords, editor::offset::Defense, 2);
  ASSERT_TRUE(counter.Started());
  ASSERT_EQ(Run({"import", "OMBPLAY.DAT", "gems.csv"}), ombplay::kExitOk) << Err();
  const std::vector<std::uint32_t> done = counter.Stop();
  ASSERT_EQ(done.size(), kRecords);

  std::uint64_t total = 0;
  for (std::uint32_t i = 1; i <= kRecords; ++i) {
    PlayerRecord stored = Stored(i - 1);
    PlayerRecord expected = Player("Player " + std::to_string(i), "K" + std::to_string(i), 1, 0, 0, 0, 0, 0, 0);
    expected.Gems = static_cast<std::int16_t>(i);
    expected.Defense = static_cast<std::int16_t>(static_cast<std::uint16_t>(done[i - 1]));
    EXPECT_EQ(Bytes(stored), Bytes(expected)) << "record " << i;
    total += done[i - 1];
  }
  EXPECT_GT(total, 0u);
  EXPECT_EQ(Database().size(), kRecords * editor::kRecordSize);
}

}  // namespace

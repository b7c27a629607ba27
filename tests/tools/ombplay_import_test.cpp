// ombplay import on real files: a dump read back in changes nothing, an
// edited one changes exactly its edited cells, and another program writing
// the same records while the import runs keeps what it wrote.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "editor/player_fields.h"
#include "tests/tools/ombplay_fixture.h"
#include "tools/ombplay/csv_import.h"
#include "tools/ombplay/host_machine.h"

namespace {

using editor::PlayerRecord;
using ombplaytest::Bytes;
using ombplaytest::OmbplayTest;
using ombplaytest::Player;

// Records that are hard to write out and read back: quotes and commas,
// control bytes, a NUL that dumps as a blank, letters of the PC's
// character set, a length byte beyond the capacity, values outside the
// prompts' ranges.
std::string HardDatabase() {
  editor::RecordBytes damaged = editor::SerialiseRecord(Player(std::string(50, 'A'), "Broken", 9, 1, 2, 3, 4, 5, 6));
  damaged[editor::offset::RealName] = 200;
  PlayerRecord nul = Player(std::string("Nul\0Byte", 8), "x y", 2, 0, 0, 0, 0, 0, 0);
  return Bytes(Player("\"Quote\" Man, Jr.", "a,b", 1, 2, 3, 4, 5, 6, 7)) +
         Bytes(Player("Tab\tBell\a\\", "Esc\x1b[31m\x7f", 2, 0, 0, 0, 0, 0, 0)) +
         Bytes(Player("`!Ren\x82 `0Thorne", "`@Drag`Bon\xe1", 3, 0, 0, 0, 0, 0, 0)) +
         Bytes(Player("Neg", "", 200, 255, -1, -1, -32768, 16001, -2147483647 - 1)) +
         std::string(damaged.begin(), damaged.end()) + Bytes(nul) + std::string(40, '\x55');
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

TEST(ImportCsv, RowsCellsAndTheLinesTheyStartOn) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<ombplay::CsvRow> rows;  // empty with `problem` when refused
    std::string problem;
  };
  const std::vector<Case> cases = {
      {"line ends of every kind and an empty last cell", "a,b\r\n1,\n2,x\r3,y",
       {{1, {"a", "b"}}, {2, {"1", ""}}, {3, {"2", "x"}}, {4, {"3", "y"}}}, ""},
      {"quotes doubled, commas and a line end inside quotes", "\"x,\"\"y\"\"\",\"two\r\nlines\"\n9,8\n",
       {{1, {"x,\"y\"", "two\r\nlines"}}, {3, {"9", "8"}}}, ""},
      {"empty lines skipped, a byte order mark dropped", "\xEF\xBB\xBFrecord\n\n\r\n7\n", {{1, {"record"}}, {4, {"7"}}},
       ""},
      {"an empty quoted cell", "\"\",a\n", {{1, {"", "a"}}}, ""},
      {"text after a closing quote", "a\n\"b\"c,d\n", {}, "line 2: text after a closing quote"},
      {"a quote inside a plain cell", "a\nb\"c\n", {}, "line 2: a quote inside a field that is not quoted"},
      {"a quote never closed", "a\n\"b,\nc\n", {}, "line 2: a quoted field is not closed"},
  };
  for (const Case& c : cases) {
    std::vector<ombplay::CsvRow> rows;
    std::string problem;
    EXPECT_EQ(ombplay::ParseCsv(c.text, rows, problem), c.problem.empty()) << c.what;
    EXPECT_EQ(problem, c.problem) << c.what;
    if (!c.problem.empty()) continue;
    ASSERT_EQ(rows.size(), c.rows.size()) << c.what;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].line, c.rows[i].line) << c.what << " row " << i;
      EXPECT_EQ(rows[i].cells, c.rows[i].cells) << c.what << " row " << i;
    }
  }
}

// ---- Another program writing while the import runs ---------------------------

constexpr std::uint32_t kRecords = 300;

std::string NumberedPlayers() {
  std::string bytes;
  for (std::uint32_t i = 1; i <= kRecords; ++i)
    bytes += Bytes(Player("Player " + std::to_string(i), "K" + std::to_string(i), 1, 0, 0, 0, 0, 0, 0));
  return bytes;
}

std::string LittleEndian(std::uint32_t value, int width) {
  std::string out;
  for (int i = 0; i < width; ++i) out += static_cast<char>(value >> (8 * i));
  return out;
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

// A child that, until told to stop, takes the exclusive lock, adds one to
// the defense of the next record and gives the lock back, round and round
// every fifth of a millisecond;
// at the end it reports how often it changed each record.
class DefenseCounter {
 public:
  explicit DefenseCounter(const std::string& host) {
    int started[2], stop[2], counts[2];
    if (::pipe(started) != 0 || ::pipe(stop) != 0 || ::pipe(counts) != 0) throw std::runtime_error("pipe");
    child_ = ::fork();
    if (child_ < 0) throw std::runtime_error("fork");
    if (child_ == 0) {
      ::close(started[0]);
      ::close(stop[1]);
      ::close(counts[0]);
      ::fcntl(stop[0], F_SETFL, O_NONBLOCK);
      std::vector<std::uint32_t> done(kRecords, 0);
      int fd = ::open(host.c_str(), O_RDWR);
      bool ok = fd >= 0;
      for (std::uint64_t n = 0; ok; ++n) {
        char c;
        if (::read(stop[0], &c, 1) >= 0) break;  // the parent closed its end
        const std::uint32_t r = static_cast<std::uint32_t>(n % kRecords);
        const off_t at = static_cast<off_t>(r * editor::kRecordSize + editor::offset::Defense);
        struct flock lock{};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        ok = ::fcntl(fd, F_SETLKW, &lock) == 0;
        unsigned char v[2];
        ok = ok && ::pread(fd, v, 2, at) == 2;
        std::uint16_t value = static_cast<std::uint16_t>(v[0] | (v[1] << 8)) + 1;
        v[0] = static_cast<unsigned char>(value);
        v[1] = static_cast<unsigned char>(value >> 8);
        ok = ok && ::pwrite(fd, v, 2, at) == 2;
        lock.l_type = F_UNLCK;
        ::fcntl(fd, F_SETLK, &lock);
        ++done[r];
        if (n == 0) (void)!::write(started[1], "s", 1);
        // As a game writes: often, but with the file free most of the
        // time (one that never lets go gets the DOS error 5 it deserves).
        ::usleep(200);
      }
      bool whole = ::write(counts[1], done.data(), done.size() * sizeof done[0]) ==
                   static_cast<ssize_t>(done.size() * sizeof done[0]);
      ::_exit(ok && whole ? 0 : 1);
    }
    ::close(started[1]);
    ::close(stop[0]);
    ::close(counts[1]);
    stop_ = stop[1];
    counts_ = counts[0];
    char c;
    started_ = ::read(started[0], &c, 1) == 1;
    ::close(started[0]);
  }
  bool Started() const { return started_; }

  // Stops the child: how often it changed each record, empty when it failed.
  std::vector<std::uint32_t> Stop() {
    ::close(stop_);
    std::vector<std::uint32_t> done(kRecords, 0);
    std::size_t want = done.size() * sizeof done[0], got = 0;
    while (got < want) {
      ssize_t n = ::read(counts_, reinterpret_cast<char*>(done.data()) + got, want - got);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    ::close(counts_);
    int status = 0;
    ::waitpid(child_, &status, 0);
    child_ = -1;
    if (got != want || !WIFEXITED(status) || WEXITSTATUS(status) != 0) done.clear();
    return done;
  }
  ~DefenseCounter() {
    if (child_ > 0) Stop();
  }

 private:
  pid_t child_ = -1;
  int stop_ = -1;
  int counts_ = -1;
  bool started_ = false;
};

TEST_F(Import, AProgramWritingAllTheTimeLosesNoWriteToAnImportOfEveryRecord) {
  // Real waits: the file services' retries must give the other program's
  // lock the time DOS gives it.
  ombplay::StartHostMachine();
  dir_.WriteFile("OMBPLAY.DAT", NumberedPlayers());
  dir_.WriteFile("gems.csv", GemsSheet());
  DefenseCounter counter(dir_.HostPath("OMBPLAY.DAT"));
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

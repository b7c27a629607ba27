// ombplay's writes in visits of up to 256 records, on real files: another
// program writing the same records all the while keeps every change it
// made, and a run of records that the disk or the file-size limit stops
// leaves whole records only, says how far it got, and logs exactly what was
// stored.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child.h"
#include "tests/tools/field_writer.h"
#include "tests/tools/ombplay_fixture.h"
#include "tools/ombplay/csv_import.h"
#include "tools/ombplay/host_machine.h"

namespace {

using editor::PlayerRecord;
using ombplaytest::Bytes;
using ombplaytest::OmbplayTest;
using ombplaytest::Player;

constexpr std::uint32_t kRecords = 600;  // three visits: 256, 256 and 88 records

// Every record with some gold to reset, and nothing else.
std::vector<PlayerRecord> GoldPlayers() {
  std::vector<PlayerRecord> players;
  for (std::uint32_t i = 1; i <= kRecords; ++i)
    players.push_back(Player("Player " + std::to_string(i), "K" + std::to_string(i), 1, 0, 0, 0, 0, 0,
                             static_cast<std::int32_t>(i)));
  return players;
}

std::string DatabaseOf(const std::vector<PlayerRecord>& players) {
  std::string bytes;
  for (const PlayerRecord& p : players) bytes += Bytes(p);
  return bytes;
}

// The players of GoldPlayers, the first `reset` of them reset.
std::string ResetUpTo(std::uint32_t reset) {
  std::vector<PlayerRecord> players = GoldPlayers();
  for (std::uint32_t i = 0; i < reset; ++i) players[i].Gold = 0;
  return DatabaseOf(players);
}

// reset's lines and log lines for records 1 to n of GoldPlayers.
std::string ResetLines(std::uint32_t n) {
  std::string lines;
  for (std::uint32_t i = 1; i <= n; ++i) lines += "record " + std::to_string(i) + ": Resetting the Gold field to Zero.\n";
  return lines;
}
std::vector<std::string> GoldLog(std::uint32_t n, const std::string& name = "OMBPLAY.DAT") {
  std::vector<std::string> lines;
  for (std::uint32_t i = 1; i <= n; ++i)
    lines.push_back(name + "\t" + std::to_string(i) + "\tgold\t" + std::to_string(i) + "\t0");
  return lines;
}

class Batch : public OmbplayTest {
 protected:
  std::string Host() const { return dir_.HostPath("OMBPLAY.DAT"); }
};

// The name bytes are the other program's, the stats reset's and import's:
// merged writes under the lock keep both, and a lost update shows as a
// count that is short. Round after round, so that the other program meets
// the visits often.
TEST_F(Batch, AProgramWritingAllTheTimeKeepsEveryWriteThroughResetsAndImportsOfEveryRecord) {
  // Real waits: the file services' retries must give the other program's
  // lock the time DOS gives it.
  ombplay::StartHostMachine();
  std::vector<PlayerRecord> players;
  std::string sheet = "record,player_number,visits_today,gems,gold\r\n";
  for (std::uint32_t i = 1; i <= kRecords; ++i) {
    players.push_back(Player("Player " + std::to_string(i), "K", 200, 3, 0, 5, 0, 0, static_cast<std::int32_t>(i)));
    sheet += std::to_string(i) + ",150,3,5," + std::to_string(i) + "\r\n";
  }
  dir_.WriteFile("OMBPLAY.DAT", DatabaseOf(players));
  dir_.WriteFile("stats.csv", sheet);
  // The real name's first two characters, a counter.
  ombplaytest::FieldWriter writer(Host(), kRecords, editor::offset::RealName + 1, 2);
  ASSERT_TRUE(writer.Started());
  // The counters in the names tell how far the other program got: at least
  // ten rounds, and on until it has met the visits often (a loaded machine
  // gives it fewer turns a round); a program starved for good fails below.
  auto written = [&] {
    const std::string bytes = Database();
    std::uint64_t sum = 0;
    for (std::uint32_t i = 0; i < kRecords; ++i) {
      const auto* at = reinterpret_cast<const unsigned char*>(bytes.data()) + i * editor::kRecordSize + 1;
      sum += static_cast<std::uint16_t>((at[0] | (at[1] << 8)) - ('P' | ('l' << 8)));
    }
    return sum;
  };
  for (int round = 0; round < 10 || (written() <= 100 && round < 200); ++round) {
    // The first round also takes the player number down from 200 to 160,
    // then the sheet's 150.
    const std::string fields = round == 0 ? "2,400 fields" : "1,800 fields";
    ASSERT_EQ(Run({"reset", "--no-log", "OMBPLAY.DAT", "all"}), ombplay::kExitOk) << Err();
    ASSERT_NE(Out().find("reset " + fields + " in 600 of 600 records"), std::string::npos) << Out().substr(Out().rfind("ombplay:"));
    ASSERT_EQ(Run({"import", "--no-log", "OMBPLAY.DAT", "stats.csv"}), ombplay::kExitOk) << Err();
    ASSERT_NE(Out().find("changed " + fields + " in 600 records"), std::string::npos) << Out().substr(Out().rfind("ombplay:"));
  }
  ASSERT_EQ(Run({"reset", "--no-log", "OMBPLAY.DAT", "all"}), ombplay::kExitOk) << Err();
  const std::vector<std::uint32_t> done = writer.Stop();
  ASSERT_EQ(done.size(), kRecords);

  // Whole records: the stats as the last reset left them, the names as the
  // other program's every write left them.
  const std::string stored = Database();
  ASSERT_EQ(stored.size(), kRecords * editor::kRecordSize);
  std::uint64_t total = 0;
  for (std::uint32_t i = 0; i < kRecords; ++i) {
    editor::RecordBytes expected =
        editor::SerialiseRecord(Player("Player " + std::to_string(i + 1), "K", 150, 0, 0, 0, 0, 0, 0));
    const std::uint32_t counter = static_cast<std::uint32_t>('P' | ('l' << 8)) + done[i];
    expected[1] = static_cast<std::uint8_t>(counter);
    expected[2] = static_cast<std::uint8_t>(counter >> 8);
    EXPECT_EQ(stored.substr(i * editor::kRecordSize, editor::kRecordSize), std::string(expected.begin(), expected.end()))
        << "record " << i + 1;
    total += done[i];
  }
  // Enough of them to have met the visits.
  EXPECT_GT(total, 100u);
}

// The fault seam stops the second visit's write inside its 129th record:
// the 128 before it stand, that record is put back as it was.
TEST_F(Batch, AWriteStoppedInsideARecordLeavesWholeRecordsAndSaysHowFarItGot) {
  dir_.WriteFile("OMBPLAY.DAT", DatabaseOf(GoldPlayers()));
  // Writes: the first visit's records, its log lines, the second visit's.
  platform::dos::FailNext(platform::dos::Call::Write, platform::dos::kWriteError, 2);
  ASSERT_EQ(Run({"reset", "OMBPLAY.DAT", "all"}), ombplay::kExitFile);
  EXPECT_EQ(Err(), "ombplay: cannot reset record 385 of OMBPLAY.DAT (DOS error 101): Record 385 of " + Host() +
                       " could not be written: refused by the disk; nothing of it was written; 384 records reset "
                       "before it\n");
  EXPECT_EQ(Out(), ResetLines(384));
  EXPECT_EQ(Database(), ResetUpTo(384));
  EXPECT_EQ(LogLines(), GoldLog(384));
  EXPECT_TRUE(testsupport::OtherProcessCanLock(Host()));

  // Run again, it does the rest.
  ASSERT_EQ(Run({"reset", "OMBPLAY.DAT", "all"}), ombplay::kExitOk) << Err();
  EXPECT_EQ(Database(), ResetUpTo(kRecords));
  EXPECT_EQ(LogLines().size(), kRecords);
}

// dump reads in visits of up to 256 records too: a file that another
// program shortens between two of them is read to its new end, or refused
// when records already read are gone; one that grows is read as it was.
TEST_F(Batch, ADumpReadsInRunsAndAFileCutShortMeanwhileIsReadToItsNewEndOrRefused) {
  const std::string all = DatabaseOf(GoldPlayers());
  const struct {
    const char* what;
    std::size_t records;  // after the first visit
    int exit;
    std::size_t rows;
  } cases[] = {
      {"cut to 400 records", 400, ombplay::kExitOk, 400},
      {"cut to 100 records, fewer than were read", 100, ombplay::kExitFile, 0},
      {"grown by 10 records", 610, ombplay::kExitOk, 600},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dir_.WriteFile("OMBPLAY.DAT", all);
    int closes = 0;
    platform::dos::AfterEveryRecordClose([&] {
      if (++closes != 1) return;
      std::string bytes = all.substr(0, std::min(all.size(), c.records * editor::kRecordSize));
      while (bytes.size() < c.records * editor::kRecordSize) bytes += all.substr(0, editor::kRecordSize);
      dir_.WriteFile("OMBPLAY.DAT", bytes);
    });
    EXPECT_EQ(Run({"dump", "--csv", "OMBPLAY.DAT"}), c.exit);
    platform::dos::AfterEveryRecordClose(nullptr);
    if (c.exit == ombplay::kExitOk) {
      EXPECT_EQ(static_cast<std::size_t>(std::count(Out().begin(), Out().end(), '\n')), c.rows + 1);
      EXPECT_TRUE(Out().ends_with("\r\n")) << Out().substr(Out().size() - 100);
      EXPECT_NE(Out().find("\r\n" + std::to_string(c.rows) + ",Player " + std::to_string(c.rows) + ","), std::string::npos);
      EXPECT_EQ(Err(), "");
    } else {
      EXPECT_EQ(Out(), "");
      EXPECT_EQ(Err(), "ombplay: cannot read OMBPLAY.DAT (DOS error 100): " + Host() +
                           " was shortened to 100 records while it was read\n");
    }
  }
}

// What a child reports of a command it ran: exit code, standard output,
// standard error and, for a file that only the child sees, its bytes.
struct ChildRun {
  std::string skipped;
  int code = -1;
  std::string out, err, file;
};

std::string Packed(int code, const ombplay::Output& output, const std::string& file) {
  return "R" + std::to_string(code) + "\n" + std::to_string(output.out.size()) + "\n" + output.out +
         std::to_string(output.err.size()) + "\n" + output.err + file;
}

ChildRun Unpacked(const std::optional<std::string>& sent) {
  ChildRun run;
  if (!sent || sent->empty()) {
    run.err = "the child did not finish";
    return run;
  }
  if ((*sent)[0] == 'S') {
    run.skipped = sent->substr(1);
    return run;
  }
  if ((*sent)[0] != 'R') {
    run.err = sent->substr(1);
    return run;
  }
  std::istringstream in(sent->substr(1));
  std::size_t size = 0;
  in >> run.code >> size;
  in.ignore(1);
  run.out.resize(size);
  in.read(run.out.data(), static_cast<std::streamsize>(size));
  in >> size;
  in.ignore(1);
  run.err.resize(size);
  in.read(run.err.data(), static_cast<std::streamsize>(size));
  std::ostringstream rest;
  rest << in.rdbuf();
  run.file = rest.str();
  return run;
}

ombplay::Output RunFresh(const std::vector<std::string>& arguments, int& code) {
  headless::Start();
  platform::dos::InitDosServices();
  ombplay::Output output;
  code = ombplay::RunCommand(arguments, output);
  return output;
}

// A file-size limit that the first visit's records lie within and the
// second's cross: that run is refused before any byte of it.
TEST_F(Batch, AFileSizeLimitStopsTheRunThatWouldCrossItBeforeAnyByteOfIt) {
  dir_.WriteFile("OMBPLAY.DAT", DatabaseOf(GoldPlayers()));
  constexpr rlim_t kLimit = 300 * editor::kRecordSize;
  const ChildRun run = Unpacked(testsupport::RunInChild([&] {
    struct rlimit limit;
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = kLimit;
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return std::string("Fsetrlimit");
    int code = 0;
    const ombplay::Output output = RunFresh({"reset", "OMBPLAY.DAT", "all"}, code);
    return Packed(code, output, "");
  }));
  ASSERT_EQ(run.code, ombplay::kExitFile) << run.err;
  EXPECT_EQ(run.err, "ombplay: cannot reset record 257 of OMBPLAY.DAT (DOS error 101): The write to " + Host() +
                         " would pass the file-size limit of " + std::to_string(kLimit) +
                         " bytes (ulimit -f); nothing was written; 256 records reset before it\n");
  EXPECT_EQ(run.out, ResetLines(256));
  EXPECT_EQ(Database(), ResetUpTo(256));
  EXPECT_EQ(LogLines(), GoldLog(256));
}

// A database whose first visit's records are on the disk and the rest a
// hole (a sparse file), on a small tmpfs filled to the last page: the
// second visit's records cannot be given room, with or without fallocate.
TEST_F(Batch, AFullDiskStopsTheRunItCannotTakeWholeBeforeAnyByteOfIt) {
  dir_.MakeDir("disk");
  const std::string mountPoint = dir_.HostPath("disk");
  const std::string host = mountPoint + "/OMBPLAY.DAT";
  // Every record's gems to its number; the sheet and the log are off the
  // full disk.
  std::string sheet = "record,gems\r\n";
  for (std::uint32_t i = 1; i <= kRecords; ++i) sheet += std::to_string(i) + "," + std::to_string(i % 5000) + "\r\n";
  dir_.WriteFile("gems.csv", sheet);
  const std::string onDisk = DatabaseOf(std::vector<PlayerRecord>(256, Player("On", "Disk", 1, 0, 0, 0, 0, 0, 0)));
  for (bool reserve : {true, false}) {
    SCOPED_TRACE(reserve ? "fallocate" : "no fallocate");
    const std::string logName = reserve ? "reserved.log" : "unreserved.log";
    const std::string log = dir_.HostPath(logName);
    const ChildRun run = Unpacked(testsupport::RunInChild([&]() -> std::string {
      if (std::string why = testsupport::MountPrivateTmpfs(mountPoint, "64k"); !why.empty()) return "S" + why;
      int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0 || ::write(fd, onDisk.data(), onDisk.size()) != static_cast<ssize_t>(onDisk.size()) ||
          ::ftruncate(fd, kRecords * editor::kRecordSize) != 0)
        return "Fthe database could not be made";
      ::close(fd);
      fd = ::open((mountPoint + "/FILLER").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const std::string page(4096, 'f');
      while (::write(fd, page.data(), page.size()) > 0) {
      }
      ::close(fd);
      headless::Start();
      platform::dos::InitDosServices();
      if (!reserve) platform::dos::SkipSpaceReservation();
      ombplay::ImportOptions options;
      options.log = editor::LogTarget(true, log);
      ombplay::Output output;
      const int code = ombplay::ImportCsv(host, dir_.HostPath("gems.csv"), options, output);
      std::ifstream in(host, std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      return Packed(code, output, bytes.str());
    }));
    if (!run.skipped.empty()) GTEST_SKIP() << "no tmpfs could be mounted: " << run.skipped;
    ASSERT_EQ(run.code, ombplay::kExitFile) << run.err;
    EXPECT_NE(run.err.find("ombplay: cannot write record 257 of " + host + " (DOS error 101: Record 257 of " + host +
                           " could not be written: No space left on device; nothing was written); 256 records "
                           "were changed before it, the rest not\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.out.substr(run.out.rfind('\n', run.out.size() - 2) + 1), "record 256: gems 0 -> 256\n");
    // The first 256 records as the sheet says, the rest as they were.
    std::vector<PlayerRecord> expected(256, Player("On", "Disk", 1, 0, 0, 0, 0, 0, 0));
    for (std::uint32_t i = 0; i < 256; ++i) expected[i].Gems = static_cast<std::int16_t>(i + 1);
    EXPECT_EQ(run.file, DatabaseOf(expected) + std::string((kRecords - 256) * editor::kRecordSize, '\0'));
    const std::string logged = dir_.ReadFile(logName);
    EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 256) << logged.substr(0, 200);
    EXPECT_NE(logged.find("\t256\tgems\t0\t256\r\n"), std::string::npos);
    EXPECT_EQ(logged.find("\t257\t"), std::string::npos);
  }
}

}  // namespace

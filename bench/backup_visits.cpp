// ombplay backup of 65,535 records: the longest wait of a second process
// that every 10 ms takes the lock, writes one record and lets go, and the
// backup's time beside dd copying the same file and flushing it, in
// interleaved rounds. A backup is over in about as long as the other
// process's period, so a round runs several, back to back, for the other
// process to meet them often.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "lock_taker.h"
#include "program_run.h"
#include "pty_program.h"
#include "results.h"
#include "workplace.h"

namespace bench {
namespace {

constexpr int kRounds = 21;
constexpr int kBackupsPerRound = 20;

void BackupUnderContention(benchmark::State& state) {
  const std::string dd = FindOnPath("dd");
  std::vector<double> longest, backups, copies, allWaits;
  int failed = 0, wrong = 0;
  bool writesHeld = true;
  for (auto _ : state) {
    Workplace place(65535);
    const std::string database = place.DatabasePath();
    const std::string original = Contents(database);
    const std::string out = place.Path() + "/backup";
    std::filesystem::create_directories(out);
    for (int round = 0; round < kRounds; ++round) {
      // The add-on writing meanwhile: its longest wait in this round.
      {
        LockTaker taker(database, LockVisit{std::chrono::microseconds(0), true});
        for (int i = 0; i < kBackupsPerRound; ++i) {
          const std::string contended = out + "/CONTENDED-" + std::to_string(i) + ".DAT";
          if (!TimedRun({OMBPLAY_BINARY, "backup", database, contended})) ++failed;
          if (Contents(contended) != original) ++wrong;
          std::filesystem::remove(contended);
        }
        taker.Stop();
        writesHeld = writesHeld && taker.WritesHeld();
        const std::vector<double>& waits = taker.WaitsMs();
        longest.push_back(waits.empty() ? 0 : *std::max_element(waits.begin(), waits.end()));
        allWaits.insert(allWaits.end(), waits.begin(), waits.end());
      }

      // Alone, beside dd copying the same file and flushing it.
      const std::string ours = out + "/OURS-" + std::to_string(round) + ".DAT";
      if (auto ms = TimedRun({OMBPLAY_BINARY, "backup", database, ours})) backups.push_back(*ms);
      else ++failed;
      std::filesystem::remove(ours);
      if (!dd.empty()) {
        const std::string theirs = out + "/DD-" + std::to_string(round) + ".DAT";
        if (auto ms = TimedRun({dd, "if=" + database, "of=" + theirs, "bs=1M", "conv=fsync,excl", "status=none"}))
          copies.push_back(*ms);
        std::filesystem::remove(theirs);
      }
    }
  }
  const double wait = Quantile(longest, 0.5);
  const bool measured = failed == 0 && writesHeld && longest.size() == kRounds;
  std::string note = std::to_string(kRounds) + " rounds of " + std::to_string(kBackupsPerRound) + " backups, " +
                     std::to_string(allWaits.size()) + " locks taken, median wait " +
                     Format(Quantile(allWaits, 0.5), 3) + " ms; longest wait of all " +
                     Format(allWaits.empty() ? 0 : *std::max_element(allWaits.begin(), allWaits.end()), 3) +
                     " ms, p99 " + Format(Quantile(allWaits, 0.99), 3) + " ms; " + std::to_string(wrong) +
                     " copies unlike the file";
  if (failed) note += "; " + std::to_string(failed) + " backups failed";
  if (!writesHeld) note += "; the other process's writes failed";
  Report({"11. longest wait of a process writing a record every 10 ms, during a 65,535-record backup "
          "(median of rounds)",
          Format(wait, 3) + " ms", "", "< 1 ms", measured ? std::optional<bool>(wait < 1.0 && wrong == 0) : std::nullopt,
          note});

  const double a = Quantile(backups, 0.5), b = Quantile(copies, 0.5);
  Report({"12. ombplay backup of 65,535 records beside dd copying and flushing it (median)", Format(a, 2) + " ms",
          copies.empty() ? "dd not found" : Format(b, 2) + " ms (dd conv=fsync)", "<= 2x",
          copies.size() == kRounds && backups.size() == kRounds ? std::optional<bool>(a <= 2 * b) : std::nullopt,
          copies.empty() ? "" : "ratio " + Format(a / b, 2) + "x; ours also flushes the directory"});
}
BENCHMARK(BackupUnderContention)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace bench

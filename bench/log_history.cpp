// ombplay history FILE RECORD on a change log of 1,000,000 entries beside
// grep -c over the same file, in interleaved rounds: the log only grows, and
// reading it back for one record should cost about what one pass of a plain
// line search does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <optional>

#include "program_run.h"
#include "pty_program.h"
#include "results.h"
#include "workplace.h"

namespace bench {
namespace {

constexpr std::size_t kEntries = 1000000;
constexpr std::size_t kRecords = 65535;
constexpr int kRounds = 21;
constexpr const char* kWanted = "4242";

// As ombplay and the editor write it: every record's fields in turn, a
// few lines for another database among them; the wanted record's lines
// counted.
std::size_t WriteLog(const std::string& path, const std::string& database) {
  const char* fields[] = {"gems", "gold", "kesh_name", "visits_today", "real_name"};
  std::ofstream out(path, std::ios::binary);
  std::size_t wanted = 0;
  for (std::size_t i = 0; i < kEntries; ++i) {
    const std::size_t record = i * 7919 % kRecords + 1;
    const bool other = i % 97 == 0;
    out << "2027-01-01T10:00:00+00:00\t" << (other ? std::string("C:\\OTHER\\OMBPLAY.DAT") : database) << '\t'
        << record << '\t' << fields[i % 5] << '\t' << (i % 5000) << '\t' << (i % 5000 + 1) << "\r\n";
    if (!other && std::to_string(record) == kWanted) ++wanted;
  }
  return wanted;
}

std::size_t LinesOf(const std::string& path) {
  const std::string text = Contents(path);
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

void HistoryBesideGrep(benchmark::State& state) {
  std::vector<double> ours, peer;
  int failed = 0;
  bool right = true;
  std::size_t wanted = 0;
  const std::string grep = FindOnPath("grep");
  for (auto _ : state) {
    Workplace place(kRecords);
    const std::string database = place.DatabasePath(), log = place.Path() + "/ROVADOD.LOG";
    const std::string shown = place.Path() + "/history.txt", counted = place.Path() + "/count.txt";
    wanted = WriteLog(log, database);
    const std::string pattern = std::string("\t") + kWanted + "\t";
    for (int round = 0; round < kRounds && !grep.empty(); ++round) {
      if (auto ms = TimedRun({OMBPLAY_BINARY, "history", "--log", log, database, kWanted}, shown)) ours.push_back(*ms);
      else ++failed;
      if (LinesOf(shown) != wanted) right = false;
      // Into a file: GNU grep writing to /dev/null stops at the first match.
      if (auto ms = TimedRun({grep, "-c", "-F", pattern, log}, counted)) peer.push_back(*ms);
      else ++failed;
    }
  }
  const double a = Quantile(ours, 0.5), b = Quantile(peer, 0.5);
  const bool whole = failed == 0 && ours.size() == kRounds && peer.size() == kRounds;
  std::string note = "ratio " + Format(a / b, 2) + "x; " + std::to_string(wanted) + " entries of the record shown";
  if (!right) note += "; a run showed another count of entries";
  if (failed) note += "; " + std::to_string(failed) + " runs failed";
  Report({"18. ombplay history FILE RECORD on a log of 1,000,000 entries (median of 21 interleaved)",
          Format(a, 2) + " ms", grep.empty() ? "grep not found" : Format(b, 2) + " ms (grep -c over the log)",
          "<= 2x", whole && right ? std::optional<bool>(a <= 2 * b) : std::nullopt, note});
}
BENCHMARK(HistoryBesideGrep)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace bench

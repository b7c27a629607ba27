// ombplay's bulk work on 65,535 records, each beside its reference in the
// same run, in interleaved rounds: reset all and an import that changes
// every record beside one pass in Python (the whole file locked, read,
// every record changed in memory, written back, unlocked; what the add-on's
// own tools would do), with what the log costs; dump --csv beside reading
// the file and writing as many bytes as the dump has (the references are
// programs of their own too, reference/one_pass.cpp and one_pass.py, so
// that every figure holds a program's start); and the longest wait
// of a second process that every 10 ms locks, writes one record and lets
// go, while reset and import run.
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

// Record r starts at byte r * 86, and its gold fills the last four of those bytes, 82 to 85.
constexpr std::size_t kRecords = 65535;
constexpr std::size_t kRecordBytes = 86;
constexpr std::size_t kGold = 82;
// Timings::Whole expects this many times of each kind. The row titles spell the 21 out in their
// text, so they have to be changed along with it.
constexpr int kRounds = 21;

// Ours goes on top, so a figure below 1 means that ombplay was the faster.
std::string Ratio(double ours, double peer) { return Format(ours / peer, 2) + "x"; }

// The check for an empty list comes first because max_element would then return end(), which must
// not be dereferenced.
std::string Longest(const std::vector<double>& values) {
  return Format(values.empty() ? 0 : *std::max_element(values.begin(), values.end()), 3);
}

// The Python one pass (bench/one_pass.py); empty when there is no python3.
std::vector<std::string> PythonPass(const std::string& database) {
  // An empty result tells the callers to leave out the Python runs. With -I Python ignores its
  // environment variables and the user's own packages, so they change neither the pass nor its
  // start.
  const std::string python = FindOnPath("python3");
  if (python.empty()) return {};
  return {python, "-I", std::string(ROVADOD_BENCH_SOURCE) + "/one_pass.py", database};
}

// The same one pass in C++, a program of its own (reference/one_pass.cpp).
std::vector<std::string> CxxPass(const std::string& database) { return {REFERENCE_BINARY, "one-pass", database}; }

// The gold is stored low byte first, so the loop goes from the highest byte down: 10 27 00 00
// becomes 0, 0, 0x27 and at last 0x2710, which is 10000. The cast to unsigned char keeps a byte of
// 0x80 or more from being sign-extended over the others. Nothing checks the range here; the caller
// passes a record that lies wholly within the bytes.
std::int32_t GoldOf(const std::string& bytes, std::size_t record) {
  std::uint32_t gold = 0;
  for (int i = 3; i >= 0; --i)
    gold = gold << 8 | static_cast<unsigned char>(bytes[record * kRecordBytes + kGold + static_cast<std::size_t>(i)]);
  return static_cast<std::int32_t>(gold);
}

// Within the range import takes, whatever the gold was.
std::int32_t EditedGold(std::int32_t gold) { return gold > 0 && gold <= 2000000000 ? gold - 1 : 1; }

// The file as an import of the edited sheet leaves it: every gold changed.
std::string WithEditedGold(std::string bytes) {
  // The division rounds down, so bytes after the last whole record stay as they are. EditedGold
  // never returns what it was given (500 gives 499, 1 gives 0, 0 and negative values give 1), so
  // each record ends up different.
  for (std::size_t r = 0; r < bytes.size() / kRecordBytes; ++r) {
    const auto gold = static_cast<std::uint32_t>(EditedGold(GoldOf(bytes, r)));
    // Low byte first again, the reverse of GoldOf; the value is unsigned so that the shifts work
    // on plain bits.
    for (std::size_t i = 0; i < 4; ++i) bytes[r * kRecordBytes + kGold + i] = static_cast<char>(gold >> (8 * i));
  }
  return bytes;
}

// A dump's sheet, every row's gold cell changed as EditedGold says; empty
// when the sheet is not as expected. Cells are quoted as the dump quotes
// them.
std::string EditSheet(const std::string& csv) {
  // Walks the sheet line by line and copies all but the gold cell unchanged. An empty sheet gives
  // an empty result as well, which the callers take as a failure.
  std::string out;
  std::size_t lineStart = 0;
  bool header = true;
  while (lineStart < csv.size()) {
    // field counts the commas outside quotes in this line. Both gold positions start at 0 for each
    // line, so a line with too few cells can be told from a good one below.
    std::size_t at = lineStart, field = 0, goldStart = 0, goldEnd = 0;
    bool quoted = false;
    for (; at < csv.size(); ++at) {
      const char c = csv[at];
      // A doubled quote inside a quoted cell flips this twice and leaves it as it was, so commas
      // and line ends within quotes do not split the row.
      if (c == '"') quoted = !quoted;
      else if (!quoted && c == ',') {
        // The eleventh comma stands before the twelfth cell, the gold, and the twelfth comma ends
        // it; the sheet must therefore have a further column after it.
        if (++field == 11) goldStart = at + 1;
        if (field == 12) goldEnd = at;
      } else if (!quoted && c == '\r') break;
    }
    // Each line has to end in CR LF, the last one too. With only eleven commas goldEnd is still 0,
    // and with an empty gold cell it equals goldStart; both are refused.
    if (at + 1 >= csv.size() || csv[at + 1] != '\n' || goldEnd <= goldStart) return "";
    const std::string line = csv.substr(lineStart, at - lineStart);
    if (header) {
      // The position alone does not prove that this is the gold column, so a dump with its columns
      // moved is refused here rather than edited in the wrong cell.
      if (line.substr(goldStart - lineStart, goldEnd - goldStart) != "gold") return "";
      out += line;
    } else {
      const std::int32_t gold = std::stoi(csv.substr(goldStart, goldEnd - goldStart));
      out += csv.substr(lineStart, goldStart - lineStart) + std::to_string(EditedGold(gold)) +
             csv.substr(goldEnd, at - goldEnd);
    }
    out += "\r\n";
    header = false;
    // at stands on the CR, so two further is the start of the next line.
    lineStart = at + 2;
  }
  return out;
}

// Times in milliseconds, one list for each kind of run. inProcess holds the C++ pass, which is
// started as a program like the others, and dry is filled by the import benchmark alone.
struct Timings {
  std::vector<double> ours, peer, withLog, inProcess, dry;
  int failed = 0;
  // A run either adds its time or counts in failed, so failed == 0 covers the lists not named here
  // too. The Python times are asked for only when Python was found.
  bool Whole(bool python) const {
    return failed == 0 && ours.size() == kRounds && withLog.size() == kRounds && (!python || peer.size() == kRounds);
  }
};

// The note on the log and the other references of a row.
std::string Note(const Timings& t, const std::string& extra) {
  // The log's cost is the difference of two medians, not a time of its own: medians of 10 ms
  // without and 12 ms with the log give 2 ms and a ratio of 1.2. Noise can make it negative.
  const double ours = Quantile(t.ours, 0.5), logged = Quantile(t.withLog, 0.5);
  std::string note = "with the log " + Format(logged, 2) + " ms (the log costs " + Format(logged - ours, 2) +
                     " ms, " + Ratio(logged, ours) + ")";
  if (!t.peer.empty()) note += "; ratio to the Python pass " + Ratio(ours, Quantile(t.peer, 0.5));
  note += "; the same pass in C++, a program of its own: " + Format(Quantile(t.inProcess, 0.5), 2) + " ms (ratio " +
          Ratio(ours, Quantile(t.inProcess, 0.5)) + ")" + extra;
  if (t.failed) note += "; " + std::to_string(t.failed) + " runs failed";
  return note;
}

// The row gets a verdict only if Python was found and every run succeeded; otherwise it stays open
// with nullopt, neither met nor missed. The C++ pass appears in the note and does not count
// towards the verdict.
Figure OnePassFigure(const std::string& measure, const Timings& t, bool python, const std::string& extra) {
  const double ours = Quantile(t.ours, 0.5), peer = Quantile(t.peer, 0.5);
  return {measure, Format(ours, 2) + " ms",
          python ? Format(peer, 2) + " ms (one pass in Python)" : "python3 not found", "<= 2x",
          t.Whole(python) && python ? std::optional<bool>(ours <= 2 * peer) : std::nullopt, Note(t, extra)};
}

// Each round times the reset, the Python pass, the reset with its log and the C++ pass, and uses
// the first reset's file as the measure for what both passes leave.
void ResetBesideOnePass(benchmark::State& state) {
  Timings t;
  int unlike = 0;
  bool python = false;
  for (auto _ : state) {
    Workplace place(kRecords);
    const std::string database = place.DatabasePath(), log = place.Path() + "/changes.log";
    const std::string original = Contents(database);
    const std::vector<std::string> pass = PythonPass(database);
    python = !pass.empty();
    for (int round = 0; round < kRounds; ++round) {
      // The file is put back before each timed run, outside the timing, so that each variant finds
      // the same records to change.
      Overwrite(database, original);
      if (auto ms = TimedRun({OMBPLAY_BINARY, "reset", "--no-log", database, "all"})) t.ours.push_back(*ms);
      else ++t.failed;
      const std::string reset = Contents(database);
      if (python) {
        Overwrite(database, original);
        if (auto ms = TimedRun(pass)) t.peer.push_back(*ms);
        else ++t.failed;
        // Both change every record alike.
        if (Contents(database) != reset || reset == original) ++unlike;
      }
      Overwrite(database, original);
      if (auto ms = TimedRun({OMBPLAY_BINARY, "reset", "--log", log, database, "all"})) t.withLog.push_back(*ms);
      else ++t.failed;
      // Removed so that the next round's logged run starts without a log, as this one did.
      std::filesystem::remove(log);
      Overwrite(database, original);
      if (auto ms = TimedRun(CxxPass(database))) t.inProcess.push_back(*ms);
      else ++t.failed;
      if (Contents(database) != reset) ++unlike;
    }
  }
  Figure f = OnePassFigure("13. ombplay reset --no-log FILE all, 65,535 records (median of 21 interleaved)", t,
                           python, unlike ? "; " + std::to_string(unlike) + " results unlike the pass's" : "");
  // A differing result fails the row even where the missing Python or a failed run had left it
  // without a verdict.
  if (unlike) f.met = false;
  Report(f);
}
// One iteration, because the body repeats its runs itself in rounds and takes their medians.
BENCHMARK(ResetBesideOnePass)->Iterations(1)->Unit(benchmark::kSecond);

// The sheet is dumped and edited once, then imported in each round into the restored database.
void ImportBesideOnePass(benchmark::State& state) {
  Timings t;
  int wrong = 0;
  bool python = false;
  for (auto _ : state) {
    Workplace place(kRecords);
    const std::string database = place.DatabasePath(), log = place.Path() + "/changes.log";
    const std::string sheet = place.Path() + "/sheet.csv";
    const std::string original = Contents(database);
    // Worked out from the record bytes, not from the sheet, so that comparing against it checks
    // the dump, the edited sheet and the import together.
    const std::string expected = WithEditedGold(original);
    // The dump's output goes to the sheet's path; its time is not kept.
    if (!TimedRun({OMBPLAY_BINARY, "dump", "--csv", database}, sheet)) {
      state.SkipWithError("the dump failed");
      return;
    }
    const std::string edited = EditSheet(Contents(sheet));
    if (edited.empty() || !Overwrite(sheet, edited)) {
      state.SkipWithError("the sheet could not be edited");
      return;
    }
    const std::vector<std::string> pass = PythonPass(database);
    python = !pass.empty();
    for (int round = 0; round < kRounds; ++round) {
      Overwrite(database, original);
      if (auto ms = TimedRun({OMBPLAY_BINARY, "import", "--no-log", database, sheet})) t.ours.push_back(*ms);
      else ++t.failed;
      if (Contents(database) != expected) ++wrong;
      if (python) {
        Overwrite(database, original);
        // Only the time counts here; this pass makes another change than the import, so its result
        // is not compared with expected.
        if (auto ms = TimedRun(pass)) t.peer.push_back(*ms);
        else ++t.failed;
      }
      Overwrite(database, original);
      if (auto ms = TimedRun({OMBPLAY_BINARY, "import", "--dry-run", database, sheet})) t.dry.push_back(*ms);
      else ++t.failed;
      // No restore before this one: the dry run just before it writes nothing, so the file is
      // still the original. Whatever is put between the two has to keep that so.
      if (auto ms = TimedRun({OMBPLAY_BINARY, "import", "--log", log, database, sheet})) t.withLog.push_back(*ms);
      else ++t.failed;
      std::filesystem::remove(log);
      Overwrite(database, original);
      if (auto ms = TimedRun(CxxPass(database))) t.inProcess.push_back(*ms);
      else ++t.failed;
    }
  }
  std::string extra = "; import --dry-run of the sheet (reading, checking and planning, no write) " +
                      Format(Quantile(t.dry, 0.5), 2) + " ms";
  if (wrong) extra += "; " + std::to_string(wrong) + " imports left the file unlike the sheet";
  Figure f = OnePassFigure(
      "14. ombplay import --no-log of a dump whose every gold cell was changed, 65,535 records (median of 21 "
      "interleaved)",
      t, python, extra);
  if (wrong) f.met = false;
  Report(f);
}
BENCHMARK(ImportBesideOnePass)->Iterations(1)->Unit(benchmark::kSecond);

void DumpBesideReadAndWrite(benchmark::State& state) {
  std::vector<double> ours, peer;
  int failed = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    Workplace place(kRecords);
    const std::string database = place.DatabasePath(), csv = place.Path() + "/dump.csv";
    // This first dump is not timed; it only gives the size that the reference program is told to
    // write.
    if (!TimedRun({OMBPLAY_BINARY, "dump", "--csv", database}, csv)) {
      state.SkipWithError("the dump failed");
      return;
    }
    bytes = Contents(csv).size();
    // Neither program changes the database, so nothing is restored between the runs.
    for (int round = 0; round < kRounds; ++round) {
      if (auto ms = TimedRun({OMBPLAY_BINARY, "dump", "--csv", database})) ours.push_back(*ms);
      else ++failed;
      if (auto ms = TimedRun({REFERENCE_BINARY, "read-write", database, std::to_string(bytes)})) peer.push_back(*ms);
      else ++failed;
    }
  }
  const double a = Quantile(ours, 0.5), b = Quantile(peer, 0.5);
  Report({"15. ombplay dump --csv of 65,535 records (median of 21 interleaved)", Format(a, 2) + " ms",
          Format(b, 2) + " ms (a program that reads the file and writes " +
              Format(static_cast<double>(bytes) / 1e6, 1) + " MB of it)",
          "<= 6x", failed == 0 && ours.size() == kRounds ? std::optional<bool>(a <= 6 * b) : std::nullopt,
          "ratio " + Ratio(a, b) + "; output to /dev/null for both" +
              (failed ? "; " + std::to_string(failed) + " runs failed" : "")});
}
BENCHMARK(DumpBesideReadAndWrite)->Iterations(1)->Unit(benchmark::kSecond);

// Rounds of runs back to back, the database as it was before each, while
// the other process locks, writes one record and lets go every 10 ms: the
// longest wait of each round.
void WaitsDuring(const std::string& measure, int rounds, int runsPerRound,
                 const std::function<std::vector<std::string>(const std::string& database, const std::string& dir)>&
                     command,
                 const std::function<bool(const std::string& database, const std::string& dir)>& prepare) {
  std::vector<double> longest, all;
  int failed = 0;
  bool writesHeld = true;
  {
    // The inner block lets the workplace go before the figures are worked out and reported.
    Workplace place(kRecords);
    const std::string database = place.DatabasePath();
    // Read before prepare runs, so that each run starts from the untouched database even if
    // prepare should write to it.
    const std::string original = Contents(database);
    if (!prepare(database, place.Path())) {
      Report({measure, "", "", "< 1 ms", std::nullopt, "the command could not be prepared"});
      return;
    }
    const std::vector<std::string> argv = command(database, place.Path());
    for (int round = 0; round < rounds; ++round) {
      // A new taker for each round keeps the waits of the rounds apart. It holds the lock for no
      // extra time and writes a record on each visit.
      LockTaker taker(database, LockVisit{std::chrono::microseconds(0), true});
      for (int i = 0; i < runsPerRound; ++i) {
        // Without this only the first run would have every record to change. The taker goes on
        // through the restore, so its waits cover that time too.
        Overwrite(database, original);
        if (!TimedRun(argv)) ++failed;
      }
      // Stopped before its results are read, so that they are complete and no longer change.
      taker.Stop();
      writesHeld = writesHeld && taker.WritesHeld();
      const std::vector<double>& waits = taker.WaitsMs();
      longest.push_back(waits.empty() ? 0 : *std::max_element(waits.begin(), waits.end()));
      all.insert(all.end(), waits.begin(), waits.end());
    }
  }
  // The median of the rounds' longest waits keeps one stall of the machine from deciding the row:
  // longest waits of 0.2, 0.3 and 5 ms give 0.3, while the 5 still shows in the note.
  const double wait = Quantile(longest, 0.5);
  std::string note = std::to_string(rounds) + " rounds of " + std::to_string(runsPerRound) + " runs, " +
                     std::to_string(all.size()) + " locks taken, median wait " + Format(Quantile(all, 0.5), 3) +
                     " ms; longest wait of all " + Longest(all) + " ms, p99 " + Format(Quantile(all, 0.99), 3) +
                     " ms";
  if (failed) note += "; " + std::to_string(failed) + " runs failed";
  if (!writesHeld) note += "; the other process's writes failed";
  Report({measure, Format(wait, 3) + " ms", "", "< 1 ms",
          failed == 0 && writesHeld && static_cast<int>(longest.size()) == rounds ? std::optional<bool>(wait < 1.0)
                                                                                  : std::nullopt,
          note});
}

// 11 rounds of 10 resets; there is nothing to prepare, as the command needs only the database.
void WaitsDuringReset(benchmark::State& state) {
  for (auto _ : state)
    WaitsDuring(
        "16. longest wait of a process writing a record every 10 ms, during reset --no-log all of 65,535 records "
        "(median of rounds)",
        11, 10,
        [](const std::string& database, const std::string&) {
          return std::vector<std::string>{OMBPLAY_BINARY, "reset", "--no-log", database, "all"};
        },
        [](const std::string&, const std::string&) { return true; });
}
BENCHMARK(WaitsDuringReset)->Iterations(1)->Unit(benchmark::kSecond);

// 11 rounds of 4 imports, all from the one sheet that the prepare step writes.
void WaitsDuringImport(benchmark::State& state) {
  for (auto _ : state)
    WaitsDuring(
        "17. longest wait of a process writing a record every 10 ms, during an import --no-log changing 65,535 "
        "records (median of rounds)",
        11, 4,
        [](const std::string& database, const std::string& dir) {
          return std::vector<std::string>{OMBPLAY_BINARY, "import", "--no-log", database, dir + "/sheet.csv"};
        },
        [](const std::string& database, const std::string& dir) {
          // The same path as in the command above; the two have to be changed together.
          const std::string sheet = dir + "/sheet.csv";
          // Returning false makes WaitsDuring report the row without a verdict and run no round.
          if (!TimedRun({OMBPLAY_BINARY, "dump", "--csv", database}, sheet)) return false;
          const std::string edited = EditSheet(Contents(sheet));
          return !edited.empty() && Overwrite(sheet, edited);
        });
}
BENCHMARK(WaitsDuringImport)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace bench

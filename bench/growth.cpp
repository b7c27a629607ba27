// Growth with the database's size, on the headless machine (so only the
// program's own work is timed): a name search that finds nothing walks
// every record, and paging loads and shows one record, at 256, 4,096 and
// 65,535 records.
#include <benchmark/benchmark.h>

#include <map>

#include "display/markup_state.h"
#include "editor/command_loop.h"
#include "editor/config.h"
#include "editor/database.h"
#include "editor/reset_search.h"
#include "editor/startup.h"
#include "editor/state.h"
#include "platform/headless.h"
#include "results.h"
#include "toolkit/screen/writer.h"
#include "workplace.h"

namespace bench {
namespace {

constexpr int kPagesPerRound = 100;
const std::size_t kSizes[] = {256, 4096, 65535};

std::map<std::size_t, double> gSearchMs, gPageMs;

// The editor as its main routine leaves it before the command loop.
void StartEditor() {
  headless::Start();
  editor::InitEditorState();
  editor::InitDatabase();
  editor::InitLibraries();
  display::BacktickTranslation = true;
  editor::ReadConfig();
  editor::DatabasePath = editor::DatabasePathFor(editor::DatabaseDir);
  editor::LoadCurrentRecord();
}

void Search(benchmark::State& state) {
  auto records = static_cast<std::size_t>(state.range(0));
  Workplace place(records);
  place.Enter();
  StartEditor();
  for (auto _ : state) {
    // A name no player has, and the "no match" message closed.
    headless::Type("Nobody Whatsoever");
    headless::Key(platform::Key::Enter);
    headless::Key(platform::Key::Enter);
    editor::SearchByName();
  }
  state.counters["records"] = static_cast<double>(records);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(records));
}
BENCHMARK(Search)->Arg(256)->Arg(4096)->Arg(65535)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void Paging(benchmark::State& state) {
  auto records = static_cast<std::size_t>(state.range(0));
  Workplace place(records);
  place.Enter();
  StartEditor();
  for (auto _ : state) {
    for (int i = 0; i < kPagesPerRound; ++i) headless::Char(']');
    headless::Char('q');
    editor::RunCommandLoop();
  }
  state.SetItemsProcessed(state.iterations() * kPagesPerRound);
}
BENCHMARK(Paging)->Arg(256)->Arg(4096)->Arg(65535)->Unit(benchmark::kMillisecond)->MinTime(0.5);

// Collects the times into the table once all sizes have run.
class GrowthFigures {
 public:
  static void Record(const std::string& name, std::size_t records, double ms) {
    (name == "Search" ? gSearchMs : gPageMs)[records] = ms;
    if (gSearchMs.size() == 3 && gPageMs.size() == 3 && !reported_) Publish();
  }

 private:
  static void Publish() {
    reported_ = true;
    std::string search, perRecord, paging;
    for (std::size_t n : kSizes) {
      search += (search.empty() ? "" : ", ") + Format(gSearchMs[n], 1) + " ms";
      perRecord += (perRecord.empty() ? "" : ", ") + Format(gSearchMs[n] * 1000.0 / static_cast<double>(n), 2) + " us";
      paging += (paging.empty() ? "" : ", ") + Format(gPageMs[n], 3) + " ms";
    }
    // Linear: the time each further record costs is the same between the
    // small sizes as between the large ones (within a half); paging does
    // not grow at all.
    double slopeSmall = (gSearchMs[4096] - gSearchMs[256]) / (4096.0 - 256.0);
    double slopeLarge = (gSearchMs[65535] - gSearchMs[4096]) / (65535.0 - 4096.0);
    bool linear = slopeLarge < 1.5 * slopeSmall && slopeLarge > slopeSmall / 1.5;
    bool flat = gPageMs[65535] < 2.0 * gPageMs[256];
    Report({"5. name search at 256 / 4,096 / 65,535 records", search, "", "linear", linear,
            "per record " + perRecord + "; each further record " + Format(slopeSmall * 1000.0, 2) + " us (small), " +
                Format(slopeLarge * 1000.0, 2) + " us (large)"});
    Report({"5. name search of 65,535 records", Format(gSearchMs[65535], 1) + " ms", "", "under 1 s",
            gSearchMs[65535] < 1000.0, ""});
    Report({"5. paging one record at 256 / 4,096 / 65,535 records", paging, "", "linear (flat)", flat, ""});
  }
  static inline bool reported_ = false;
};

}  // namespace

// Called by the run's reporter for every benchmark run.
void GrowthRun(const std::string& name, std::int64_t records, double msPerIteration) {
  if (name == "Search") GrowthFigures::Record(name, static_cast<std::size_t>(records), msPerIteration);
  if (name == "Paging")
    GrowthFigures::Record(name, static_cast<std::size_t>(records), msPerIteration / kPagesPerRound);
}

}  // namespace bench

// Runs every benchmark and prints the measured figures as one table, with
// the details some of them give (bytes per screen) before it. Google
// Benchmark's own report is shown with --verbose.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "results.h"

namespace bench {
namespace {

// Filled by Report and Detail while the benchmarks run and printed by main afterwards, in the
// order they were added.
std::vector<Figure> gFigures;
std::vector<std::string> gDetails;

// Keeps Google Benchmark quiet unless asked: the figures are what counts.
// Hands the timed runs to the figures that are made of them.
void Collect(const std::vector<benchmark::BenchmarkReporter::Run>& runs) {
  for (const auto& run : runs) {
    // A failed run has no usable time, so it is named on stderr and kept out of the growth
    // figures.
    if (run.error_occurred) {
      std::cerr << run.benchmark_name() << ": " << run.error_message << "\n";
      continue;
    }
    // Skips aggregates such as mean and median, which would otherwise be recorded as further
    // timings.
    if (run.run_type != benchmark::BenchmarkReporter::Run::RT_Iteration) continue;
    std::string name = run.run_name.function_name;
    std::string args = run.run_name.args;
    // The adjusted time is per iteration in the run's own unit. Dividing by the multiplier gives
    // seconds: 2 s is 2 * 1000 / 1 = 2000 ms, and 12.5 ms is 12.5 * 1000 / 1000 = 12.5 ms.
    double ms = run.GetAdjustedRealTime() * 1000.0 / benchmark::GetTimeUnitMultiplier(run.time_unit);
    // Only benchmarks registered with an argument have one here, and it is the record count. The
    // others call Report themselves.
    if (!args.empty()) GrowthRun(name, std::stoll(args), ms);
  }
}

class QuietReporter : public benchmark::BenchmarkReporter {
 public:
  // Returning false would stop the run before the first benchmark.
  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>& runs) override { Collect(runs); }
};

class LoudReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    Collect(runs);
  }
};

void PrintTable() {
  const char* headers[] = {"measure", "ours", "peer", "goal", "met"};
  std::vector<std::vector<std::string>> rows;
  for (const Figure& f : gFigures)
    rows.push_back({f.measure, f.ours, f.peer.empty() ? "-" : f.peer, f.goal,
                    !f.met ? "n/a" : (*f.met ? "yes" : "NO")});
  // Each column is as wide as its longest cell or its header, so all rows must be known before the
  // first line is printed.
  std::size_t widths[5] = {};
  for (int c = 0; c < 5; ++c) widths[c] = std::strlen(headers[c]);
  for (const auto& row : rows)
    for (int c = 0; c < 5; ++c) widths[c] = std::max(widths[c], row[c].size());
  auto line = [&](const std::vector<std::string>& cells) {
    std::ostringstream out;
    // setw holds for one output only and is therefore repeated for each cell.
    for (int c = 0; c < 5; ++c) out << (c ? " | " : "| ") << std::left << std::setw(static_cast<int>(widths[c])) << cells[c];
    std::cout << out.str() << " |\n";
  };
  line({headers[0], headers[1], headers[2], headers[3], headers[4]});
  std::vector<std::string> rule;
  for (int c = 0; c < 5; ++c) rule.push_back(std::string(widths[c], '-'));
  line(rule);
  for (const auto& row : rows) line(row);
  for (const Figure& f : gFigures)
    if (!f.note.empty()) std::cout << "  " << f.measure << ": " << f.note << "\n";
}

}  // namespace

void Report(Figure figure) { gFigures.push_back(std::move(figure)); }
const std::vector<Figure>& Figures() { return gFigures; }
void Detail(const std::string& line) { gDetails.push_back(line); }
const std::vector<std::string>& Details() { return gDetails; }

// Rounds to a fixed number of decimals: Format(0.9876, 3) gives "0.988".
std::string Format(double value, int decimals) {
  std::ostringstream out;
  out << std::fixed << std::setprecision(decimals) << value;
  return out.str();
}

}  // namespace bench

int main(int argc, char** argv) {
  bool verbose = false;
  // Our own flag is taken out here; the program name and the rest go on to Google Benchmark, which
  // removes the flags it knows.
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--verbose") == 0) verbose = true;
    else args.push_back(argv[i]);
  }
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (verbose) {
    bench::LoudReporter loud;
    benchmark::RunSpecifiedBenchmarks(&loud);
  } else {
    bench::QuietReporter quiet;
    benchmark::RunSpecifiedBenchmarks(&quiet);
  }
  for (const std::string& line : bench::Details()) std::cout << line << "\n";
  if (!bench::Details().empty()) std::cout << "\n";
  bench::PrintTable();
  benchmark::Shutdown();
  // A missed goal shows only as NO in the table; the exit code stays 0.
  return 0;
}

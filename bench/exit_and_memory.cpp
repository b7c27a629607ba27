// The editor's end and its memory beside dialog's, in the same rounds: the
// time from the key that ends the last dialog to the process's end, on a
// terminal that answers the device-attributes request and on one that never
// does, and the peak resident memory at the first screen and over the whole
// run. Each round runs them by turns, so that all meet the same moments of
// a shared machine: the memory from runs of their own, stopped as they exit
// to read their peak, which would delay the end that the others time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <thread>

#include "editor_session.h"
#include "results.h"

namespace bench {
namespace {

using namespace std::chrono_literals;

constexpr int kRounds = 21;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Run {
  std::optional<double> exitMs;
  long firstScreenKiB = -1, lifetimeKiB = -1;
};

// Up to the screen that waits for the last key, its peak memory read there;
// then the key, and the time until the process is gone.
Run Measure(PtyProgram& program, const std::function<bool()>& shown, const std::string& toLastDialog,
            const std::function<bool()>& lastDialog) {
  Run run;
  if (!program.WaitForScreen(shown, 10s)) return run;
  program.Settle(100ms, 2s);
  run.firstScreenKiB = program.PeakResidentKiB();
  if (!toLastDialog.empty()) {
    program.Write(toLastDialog);
    if (!program.WaitForScreen(lastDialog, 5s)) return run;
    program.Settle(100ms, 2s);
  }
  // As long after the start as an operator's shortest session: past the
  // time a terminal has to answer the start's question.
  std::this_thread::sleep_until(program.Started() + 500ms);
  auto start = Clock::now();
  program.Write("\r");
  if (program.WaitForExit(10s)) run.exitMs = Ms(program.Ended() - start);
  run.lifetimeKiB = program.LifetimePeakKiB();
  return run;
}

Run Ours(const Workplace& place, bool answers, bool peakAtExit = false) {
  Launch launch = EditorLaunch(place);
  launch.answers = answers;
  launch.peakAtExit = peakAtExit;
  PtyProgram program(launch);
  // Q brings the credits box; Enter on its OK ends the program.
  return Measure(
      program, [&] { return EditorScreenShown(program); }, "q", [&] { return program.ScreenHas("OK"); });
}

Run Dialog(const std::string& dialog, bool peakAtExit = false) {
  Launch launch;
  launch.peakAtExit = peakAtExit;
  launch.argv = {dialog, "--msgbox", "ROVADOD exit benchmark", "7", "40"};
  PtyProgram program(launch);
  return Measure(
      program, [&] { return program.ScreenHas("exit benchmark") && program.ScreenHas("OK"); }, "", nullptr);
}

struct Sample {
  std::vector<double> exitMs, firstScreenKiB, lifetimeKiB;
  void Add(const Run& run) {
    if (run.exitMs) exitMs.push_back(*run.exitMs);
    if (run.firstScreenKiB > 0) firstScreenKiB.push_back(static_cast<double>(run.firstScreenKiB));
    if (run.lifetimeKiB > 0) lifetimeKiB.push_back(static_cast<double>(run.lifetimeKiB));
  }
  bool Whole() const { return exitMs.size() == kRounds; }
};

std::string Ratio(double a, double b) { return b > 0 ? Format(a / b, 2) + "x" : "-"; }

// Whether the editor runs on the shared C++ run time, as the package's does.
bool SharedRuntime() {
  std::string command = "ldd '" + ProgramPath() + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return false;
  char line[512];
  bool shared = false;
  while (std::fgets(line, sizeof line, pipe) != nullptr)
    if (std::strstr(line, "libstdc++") != nullptr) shared = true;
  pclose(pipe);
  return shared;
}

void ExitAndMemoryBesideDialog(benchmark::State& state) {
  std::string dialog = FindOnPath("dialog");
  Sample answering, silent, theirs, oursMemory, theirMemory;
  for (auto _ : state) {
    Workplace place(25);
    for (int i = 0; i < kRounds; ++i) {
      answering.Add(Ours(place, true));
      silent.Add(Ours(place, false));
      oursMemory.Add(Ours(place, true, true));
      if (dialog.empty()) continue;
      theirs.Add(Dialog(dialog));
      theirMemory.Add(Dialog(dialog, true));
    }
  }
  double ours = Quantile(answering.exitMs, 0.5), quiet = Quantile(silent.exitMs, 0.5),
         peer = Quantile(theirs.exitMs, 0.5);
  bool measured = answering.Whole() && silent.Whole() && theirs.Whole();
  std::string none = "dialog not installed";
  Report({"10. last key to the program's end, terminal that answers (median of 21)", Format(ours, 2) + " ms",
          dialog.empty() ? none : Format(peer, 2) + " ms (dialog --msgbox)", "<= dialog",
          measured ? std::optional<bool>(ours <= peer) : std::nullopt,
          "ratio " + Ratio(ours, peer) + "; ours p90 " + Format(Quantile(answering.exitMs, 0.9), 2) +
              " ms, dialog p90 " + Format(Quantile(theirs.exitMs, 0.9), 2) + " ms"});
  Report({"10. last key to the program's end, terminal that never answers (median of 21)", Format(quiet, 2) + " ms",
          dialog.empty() ? none : Format(peer, 2) + " ms (dialog, terminal that answers)", "<= 3x dialog",
          measured ? std::optional<bool>(quiet <= 3 * peer) : std::nullopt,
          "ratio " + Ratio(quiet, peer) + " to dialog, " + Ratio(quiet, ours) + " to ours on a terminal that answers"});

  double first = Quantile(oursMemory.firstScreenKiB, 0.5), firstPeer = Quantile(theirMemory.firstScreenKiB, 0.5);
  double life = Quantile(oursMemory.lifetimeKiB, 0.5), lifePeer = Quantile(theirMemory.lifetimeKiB, 0.5);
  bool memoryMeasured = oursMemory.lifetimeKiB.size() == kRounds && theirMemory.lifetimeKiB.size() == kRounds;
  std::string runtime = SharedRuntime() ? "shared C++ run time, as packaged" : "C++ run time linked in";
  Report({"6. peak resident memory (VmHWM) at the first screen (median of 21)", Format(first, 0) + " KiB",
          dialog.empty() ? none : Format(firstPeer, 0) + " KiB (dialog --msgbox)", "<= dialog",
          memoryMeasured ? std::optional<bool>(first <= firstPeer) : std::nullopt,
          runtime + "; ratio " + Ratio(first, firstPeer)});
  Report({"6. peak resident memory over the whole run, to the end (median of 21)", Format(life, 0) + " KiB",
          dialog.empty() ? none : Format(lifePeer, 0) + " KiB (dialog --msgbox)", "<= dialog",
          memoryMeasured ? std::optional<bool>(life <= lifePeer) : std::nullopt,
          "VmHWM as the process exits; ratio " + Ratio(life, lifePeer)});
}
BENCHMARK(ExitAndMemoryBesideDialog)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace bench

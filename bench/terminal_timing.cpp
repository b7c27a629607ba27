// The real editor in a pseudo-terminal: time from a key to the end of the
// update it causes, CPU time while it waits, time to its first screen
// beside dialog's (by turns), and its peak memory after a working session.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <functional>
#include <thread>

#include "editor_session.h"
#include "results.h"

namespace bench {
namespace {

using namespace std::chrono_literals;

struct Latencies {
  std::vector<double> ms;
  int missed = 0;
  double cpuMsPerKey = 0;
};

// A key, and how to tell that the update it causes has all been read.
struct Keystroke {
  std::string bytes;
  std::function<bool(std::size_t from)> done;
};

// Each key is sent once the update of the one before has ended; the time is
// taken from the write to the moment the update's end has been read.
Latencies TimeKeys(PtyProgram& program, const std::vector<Keystroke>& keys) {
  Latencies result;
  double cpuBefore = program.CpuMsFromSchedstat();
  for (const Keystroke& key : keys) {
    std::size_t from = program.Output().size();
    auto start = Clock::now();
    program.Write(key.bytes);
    auto done = program.WaitForScreen([&] { return key.done(from); }, 2s);
    if (!done) {
      // Keys that are not seen to take effect say the measure is wrong.
      if (++result.missed == 10) break;
      continue;
    }
    result.ms.push_back(std::chrono::duration<double, std::milli>(*done - start).count());
  }
  double cpuAfter = program.CpuMsFromSchedstat();
  result.cpuMsPerKey = (cpuAfter - cpuBefore) / static_cast<double>(keys.size());
  return result;
}

void ReportLatency(const std::string& what, const Latencies& l) {
  double p50 = Quantile(l.ms, 0.5), p99 = Quantile(l.ms, 0.99);
  std::string note = std::to_string(l.ms.size()) + " keys; editor CPU " + Format(l.cpuMsPerKey, 3) + " ms a key";
  if (l.missed) note += "; " + std::to_string(l.missed) + " keys caused no update";
  Report({"2. key to screen, " + what, "median " + Format(p50, 3) + " ms, p99 " + Format(p99, 3) + " ms", "",
          "p99 < 2 ms", l.missed == 0 && !l.ms.empty() && p99 < 2.0, note});
}

// CPU time used over an idle stretch, from /proc/PID/stat and, finer, from
// /proc/PID/schedstat.
std::pair<double, double> IdleCpu(PtyProgram& program, std::chrono::seconds stretch) {
  double stat0 = program.CpuMsFromStat(), sched0 = program.CpuMsFromSchedstat();
  std::this_thread::sleep_for(stretch);
  program.Pump(0us);
  return {program.CpuMsFromStat() - stat0, program.CpuMsFromSchedstat() - sched0};
}

// One session for everything measured while it runs: keys, idle, memory.
void KeysIdleMemory(benchmark::State& state) {
  for (auto _ : state) {
    EditorSession session;
    if (!session.ready) {
      state.SkipWithError("the editor screen did not come");
      return;
    }
    PtyProgram& program = *session.program;

    // A new record changes many rows: the update is bracketed.
    auto bracketEnds = [&](std::size_t from) { return program.Output().find(kUpdateEnd, from) != std::string::npos; };
    std::vector<Keystroke> paging(1000, Keystroke{"]", bracketEnds});
    ReportLatency("paging", TimeKeys(program, paging));

    auto [editorStat, editorSched] = IdleCpu(program, 10s);

    // The real-name prompt, the cursor taken to the end of the name: each
    // pair of keys takes the last letter away and puts one back, so every
    // key changes the field. Such an update stays in the cursor's row and
    // has no bracket: it is over once the cursor stands where the key
    // leaves it, beside what the key wrote.
    program.Write("1");
    bool prompt = program.WaitForScreen([&] { return program.ScreenHas("Real Name Change"); }, 5s).has_value() &&
                  program.ScreenHas("OK");
    program.Settle(200ms, 2s);
    program.Write("\x1b[F");
    program.Settle(200ms, 2s);
    int row = program.CursorRow(), end = program.CursorColumn();
    std::uint32_t fill = program.CharAt(end, row);
    auto cursorAt = [&](int column, std::uint32_t before) {
      return [&program, row, column, before, fill](std::size_t from) {
        return program.Output().size() > from && program.CursorRow() == row && program.CursorColumn() == column &&
               program.CharAt(column - 1, row) == before && program.CharAt(column, row) == fill;
      };
    };
    std::vector<Keystroke> typing;
    std::uint32_t last = program.CharAt(end - 1, row), beforeLast = program.CharAt(end - 2, row);
    prompt = prompt && end > 2 && last != ' ';
    for (int i = 0; i < 500; ++i) {
      typing.push_back({"\x7f", cursorAt(end - 1, beforeLast)});
      typing.push_back({"a", cursorAt(end, 'a')});
    }
    if (prompt) ReportLatency("typing into a prompt", TimeKeys(program, typing));
    else Report({"2. key to screen, typing into a prompt", "", "", "p99 < 2 ms", std::nullopt, "the prompt did not open"});

    auto [promptStat, promptSched] = IdleCpu(program, 10s);
    double stat = editorStat + promptStat, sched = editorSched + promptSched;
    Report({"3. idle CPU, 10 s on the editor screen + 10 s in a prompt",
            Format(stat, 1) + " ms (/proc stat), " + Format(sched, 2) + " ms (schedstat)", "", "< 10 ms",
            stat < 10.0 && sched < 10.0,
            "editor screen " + Format(editorSched, 2) + " ms, prompt " + Format(promptSched, 2) + " ms (schedstat)"});

    long peak = program.PeakResidentKiB();
    Report({"6. peak resident memory of the session (VmHWM)", Format(peak / 1024.0, 2) + " MiB", "", "< 4 MiB",
            peak > 0 && peak < 4 * 1024, "after 1,000 pages, 1,000 keys in a prompt and 20 s idle"});
  }
}
BENCHMARK(KeysIdleMemory)->Iterations(1)->Unit(benchmark::kSecond);

// Ours and dialog by turns, so that both meet the same moments of a shared
// machine.
void StartUp(benchmark::State& state) {
  constexpr int kRuns = 41;
  std::vector<double> ours, theirs;
  std::string dialog = FindOnPath("dialog");
  for (auto _ : state) {
    Workplace place(25);
    for (int i = 0; i < kRuns; ++i) {
      {
        PtyProgram program(EditorLaunch(place));
        auto shown = program.WaitForScreen([&] { return EditorScreenShown(program); }, 10s);
        if (shown) ours.push_back(std::chrono::duration<double, std::milli>(*shown - program.Started()).count());
      }
      if (dialog.empty()) continue;
      Launch launch;
      launch.argv = {dialog, "--msgbox", "ROVADOD start-up benchmark", "7", "40"};
      PtyProgram program(launch);
      auto shown = program.WaitForScreen(
          [&] { return program.ScreenHas("start-up benchmark") && program.ScreenHas("OK"); }, 10s);
      if (shown) theirs.push_back(std::chrono::duration<double, std::milli>(*shown - program.Started()).count());
    }
  }
  double a = Quantile(ours, 0.5), b = Quantile(theirs, 0.5);
  Report({"4. start-up to the first complete screen (median of 41)", Format(a, 2) + " ms",
          theirs.empty() ? "dialog not installed" : Format(b, 2) + " ms (dialog --msgbox)", "<= dialog",
          theirs.size() < kRuns || ours.size() < kRuns ? std::nullopt : std::optional<bool>(a <= b),
          "ratio " + (b > 0 ? Format(a / b, 2) + "x" : std::string("-")) + "; ours p90 " +
              Format(Quantile(ours, 0.9), 2) + " ms" +
              (theirs.empty() ? "" : ", dialog p90 " + Format(Quantile(theirs, 0.9), 2) + " ms")});
}
BENCHMARK(StartUp)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace bench

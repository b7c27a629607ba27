// The real editor's visits to its database, in a pseudo-terminal: a name
// search that finds nothing beside a plain loop that reads the file once and
// compares the same names, the system calls each record costs, what the
// search does to a second process that takes the lock every 10 ms.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string_view>

#include "editor_session.h"
#include "lock_taker.h"
#include "results.h"

namespace bench {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view kNobody = "Nobody Whatsoever";
constexpr std::size_t kRecord = 86;
const std::size_t kSizes[] = {256, 4096, 65535};

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The editor started on a database of the given size, the search prompt
// opened and the name typed; Enter is left to the caller.
bool OpenSearchPrompt(PtyProgram& program) {
  program.Write("x");
  if (!program.WaitForScreen([&] { return program.ScreenHas(" Player Search "); }, 10s)) return false;
  program.Write(kNobody);
  return program.WaitForScreen([&] { return program.ScreenHas(std::string(kNobody)); }, 5s).has_value() &&
         (program.Settle(50ms, 2s), true);
}

// Enter at the prompt until the no-match message is on the screen; the
// message closed again afterwards. nullopt when it did not come.
std::optional<double> TimeOneSearch(PtyProgram& program, std::chrono::seconds limit) {
  if (!OpenSearchPrompt(program)) return std::nullopt;
  auto start = Clock::now();
  program.Write("\r");
  auto done = program.WaitForScreen([&] { return program.ScreenHas("No match found for"); }, limit);
  if (!done) return std::nullopt;
  double ms = Ms(*done - start);
  program.Write("\r");
  program.WaitForScreen([&] { return !program.ScreenHas("No match found for"); }, 5s);
  program.Settle(30ms, 2s);
  return ms;
}

char Fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The limit: the file read once, each record's two names upper-cased and
// searched for the text. Names with colour codes are searched as stored,
// which is no more work than the editor does for them.
std::size_t PlainReadAndCompare(const std::string& path, std::string_view wanted, std::string& buffer) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  struct stat st;
  fstat(fd, &st);
  buffer.resize(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  while (got < buffer.size()) {
    ssize_t n = read(fd, buffer.data() + got, buffer.size() - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  close(fd);
  std::size_t hits = 0;
  for (std::size_t at = 0; at + kRecord <= got; at += kRecord) {
    const char* r = buffer.data() + at;
    char real[50], game[20];
    std::size_t realLength = std::min<std::size_t>(static_cast<unsigned char>(r[0]), 50);
    std::size_t gameLength = std::min<std::size_t>(static_cast<unsigned char>(r[51]), 20);
    for (std::size_t i = 0; i < realLength; ++i) real[i] = Fold(r[1 + i]);
    for (std::size_t i = 0; i < gameLength; ++i) game[i] = Fold(r[52 + i]);
    if (std::string_view(game, gameLength).find(wanted) != std::string_view::npos ||
        std::string_view(real, realLength).find(wanted) != std::string_view::npos)
      ++hits;
  }
  return hits;
}

std::string Upper(std::string_view text) {
  std::string s(text);
  for (char& c : s) c = Fold(c);
  return s;
}

void SearchBesideThePlainRead(benchmark::State& state) {
  std::map<std::size_t, double> ours, plain;
  std::map<std::size_t, int> runs;
  for (auto _ : state) {
    for (std::size_t n : kSizes) {
      EditorSession session(n);
      if (!session.ready) {
        state.SkipWithError("the editor screen did not come");
        return;
      }
      // Ours and the plain loop by turns, so that both meet the same moments
      // of a shared machine.
      const int kRuns = 21;
      std::vector<double> times, limit;
      std::string buffer;
      const std::string wanted = Upper(kNobody);
      std::size_t hits = 0;
      for (int i = 0; i < kRuns; ++i) {
        if (auto ms = TimeOneSearch(*session.program, 120s)) times.push_back(*ms);
        auto start = Clock::now();
        hits += PlainReadAndCompare(session.place.DatabasePath(), wanted, buffer);
        limit.push_back(Ms(Clock::now() - start));
      }
      runs[n] = static_cast<int>(times.size());
      ours[n] = Quantile(times, 0.5);
      if (hits != 0) state.SkipWithError("the plain loop found the name");
      plain[n] = Quantile(limit, 0.5);
    }
  }
  std::string times, peers, ratios;
  for (std::size_t n : kSizes) {
    times += (times.empty() ? "" : ", ") + Format(ours[n], 2) + " ms";
    peers += (peers.empty() ? "" : ", ") + Format(plain[n], 2) + " ms";
    ratios += (ratios.empty() ? "" : ", ") + Format(ours[n] / plain[n], 2) + "x";
  }
  double ratio = ours[65535] / plain[65535];
  bool all = runs[256] == 21 && runs[4096] == 21 && runs[65535] == 21;
  Report({"7. name search, Enter to the no-match message, 256 / 4,096 / 65,535 records (median)", times,
          peers + " (plain read and compare)", "<= 3x at 65,535 (aim 1.5x)",
          all ? std::optional<bool>(ratio <= 3.0) : std::nullopt, "ratio to the plain read " + ratios});
}
BENCHMARK(SearchBesideThePlainRead)->Iterations(1)->Unit(benchmark::kSecond);

// Every system call the editor makes in one run, counted by strace.
std::optional<long> SystemCallsOfASearch(std::size_t records) {
  Workplace place(records);
  std::string log = place.Path() + "/strace.txt";
  Launch launch;
  launch.argv = {"/usr/bin/strace", "-c", "-o", log, ProgramPath()};
  launch.workDir = place.Path();
  PtyProgram program(launch);
  if (!program.WaitForScreen([&] { return EditorScreenShown(program); }, 20s)) return std::nullopt;
  program.Settle(200ms, 2s);
  if (!TimeOneSearch(program, 600s)) return std::nullopt;
  program.Write("q");
  if (!program.WaitForScreen([&] { return program.ScreenHas("OK"); }, 10s)) return std::nullopt;
  program.Settle(100ms, 2s);
  program.Write("\r");
  if (!program.WaitForExit(30s)) return std::nullopt;
  std::ifstream in(log);
  std::string line;
  while (std::getline(in, line)) {
    if (line.find("total") == std::string::npos) continue;
    // % time, seconds, usecs/call, calls, [errors,] total
    std::istringstream fields(line);
    std::vector<std::string> words;
    for (std::string w; fields >> w;) words.push_back(w);
    if (words.size() >= 4) return std::stol(words[3]);
  }
  return std::nullopt;
}

// The same session at two sizes: what the larger one costs more is the
// walk over its further records alone.
void SystemCallsPerRecord(benchmark::State& state) {
  std::optional<long> small, large;
  for (auto _ : state) {
    small = SystemCallsOfASearch(256);
    large = SystemCallsOfASearch(65535);
  }
  if (!small || !large) {
    Report({"8. system calls per record of the name search", "", "", "< 0.1", std::nullopt, "strace run failed"});
    return;
  }
  double perRecord = static_cast<double>(*large - *small) / (65535.0 - 256.0);
  Report({"8. system calls per record of the name search", Format(perRecord, 3), "", "< 0.1", perRecord < 0.1,
          "whole sessions with one search: " + std::to_string(*small) + " calls at 256 records, " +
              std::to_string(*large) + " at 65,535"});
}
BENCHMARK(SystemCallsPerRecord)->Iterations(1)->Unit(benchmark::kSecond);

// Searches one after another, the other program taking the lock all along;
// a search is over in milliseconds, so it takes many to meet the lock often.
void SearchUnderContention(benchmark::State& state) {
  constexpr int kSearches = 100;
  constexpr auto kLimit = 60s;
  int right = 0, done = 0;
  std::optional<int> exitCode;
  std::vector<double> searchMs, waits;
  for (auto _ : state) {
    EditorSession session(65535);
    if (!session.ready) {
      state.SkipWithError("the editor screen did not come");
      return;
    }
    PtyProgram& program = *session.program;
    LockTaker taker(session.place.DatabasePath(), LockVisit{std::chrono::milliseconds(1), false});
    for (; done < kSearches; ++done) {
      if (!OpenSearchPrompt(program)) break;
      auto start = Clock::now();
      program.Write("\r");
      // The answer, or the end that a lock held through every retry brings.
      bool ended = false;
      auto answered = program.WaitForScreen(
          [&] {
            auto answer = [&] {
              return program.ScreenHas("No match found for") || program.ScreenHas("Are you looking for");
            };
            if (answer()) return true;
            // This reads what came meanwhile too.
            ended = program.WaitForExit(0ms).has_value();
            return ended || answer();
          },
          kLimit);
      if (!answered || ended) break;
      searchMs.push_back(Ms(*answered - start));
      if (!program.ScreenHas("No match found for " + std::string(kNobody) + "!")) break;
      ++right;
      program.Write("\r");
      program.WaitForScreen([&] { return !program.ScreenHas("No match found for"); }, 5s);
      program.Settle(30ms, 2s);
    }
    taker.Stop();
    if (right < kSearches) exitCode = program.WaitForExit(1s);
    waits = taker.WaitsMs();
  }
  double longest = waits.empty() ? 0 : *std::max_element(waits.begin(), waits.end());
  std::string outcome = std::to_string(right) + " of " + std::to_string(kSearches) + " searches gave the right answer";
  if (right < kSearches)
    outcome += exitCode ? "; the editor ended with exit code " + std::to_string(*exitCode)
                        : "; search " + std::to_string(done + 1) + " gave none";
  if (!searchMs.empty())
    outcome += "; search median " + Format(Quantile(searchMs, 0.5), 2) + " ms, longest " +
               Format(*std::max_element(searchMs.begin(), searchMs.end()), 2) + " ms";
  Report({"9. the lock taken every 10 ms for 1 ms by another process during 65,535-record searches",
          "its longest wait " + Format(longest, 3) + " ms, p99 " + Format(Quantile(waits, 0.99), 3) + " ms", "",
          "every answer right", right == kSearches,
          outcome + "; " + std::to_string(waits.size()) + " locks taken, " +
              std::to_string(std::count_if(waits.begin(), waits.end(), [](double ms) { return ms > 1.0; })) +
              " of them after a wait of over 1 ms"});
}
BENCHMARK(SearchUnderContention)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace bench

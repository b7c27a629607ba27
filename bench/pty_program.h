// A program run in a pseudo-terminal of 80 x 25 for measuring: keys written
// as a terminal sends them, its output read as it comes (and answered, as
// a terminal answers its queries) and kept on an emulated screen, its CPU
// time and memory read from /proc.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace bench {

using Clock = std::chrono::steady_clock;

struct Launch {
  std::vector<std::string> argv;  // argv[0] is the executable's path
  std::string workDir;
  std::map<std::string, std::string> environment;  // on top of TERM, LANG, PATH, HOME
  int columns = 80, rows = 25;
  // The terminal answers the program's requests (device attributes); a
  // silent one never does.
  bool answers = true;
  // Stopped once as it exits, before its memory goes (a ptrace exit event),
  // for the peak over its whole life; the stop delays its end, so a launch
  // that times the end leaves this off.
  bool peakAtExit = false;
};

class PtyProgram {
 public:
  explicit PtyProgram(const Launch& launch);
  ~PtyProgram();
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  pid_t Pid() const { return pid_; }
  // When the program was started (just before fork).
  Clock::time_point Started() const { return started_; }

  void Write(std::string_view bytes);
  // Reads what has come, waiting up to timeout for the first bytes; true
  // when anything came.
  bool Pump(std::chrono::microseconds timeout);
  // Until the output from byte `from` on holds the text; the moment the
  // bytes that completed it were read, or nullopt at the limit.
  std::optional<Clock::time_point> WaitForOutput(std::string_view text, std::size_t from,
                                                 std::chrono::milliseconds limit);
  // Until the screen satisfies the condition; the moment it first did.
  std::optional<Clock::time_point> WaitForScreen(const std::function<bool()>& condition,
                                                 std::chrono::milliseconds limit);
  // Until no output has come for the quiet time.
  void Settle(std::chrono::milliseconds quiet, std::chrono::milliseconds limit);
  std::optional<int> WaitForExit(std::chrono::milliseconds limit);
  // When the end was seen (the exit reaped), after WaitForExit.
  Clock::time_point Ended() const { return ended_; }

  const std::string& Output() const { return output_; }
  // The row's characters (1-based) as UTF-8.
  std::string RowText(int row) const;
  bool ScreenHas(std::string_view text) const;
  // The cursor's cell on the emulated screen, 1-based; the character at a
  // cell as a code point (a blank for an empty one).
  int CursorColumn() const;
  int CursorRow() const;
  std::uint32_t CharAt(int column, int row) const;

  // CPU time used so far: from /proc/PID/stat (clock ticks, as ms) and from
  // /proc/PID/schedstat (nanoseconds).
  double CpuMsFromStat() const;
  double CpuMsFromSchedstat() const;
  // Peak resident memory (VmHWM) in KiB so far; -1 once the program has
  // ended.
  long PeakResidentKiB() const;
  // The peak over the whole life (VmHWM as it exits, with peakAtExit);
  // -1 before the end or without peakAtExit.
  long LifetimePeakKiB() const { return lifetimePeakKiB_; }

 private:
  void Feed(const char* data, std::size_t size);

  pid_t pid_ = -1;
  int master_ = -1;
  bool running_ = false;
  int exitCode_ = -1;
  bool answers_ = true;
  bool peakAtExit_ = false;
  long lifetimePeakKiB_ = -1;
  Clock::time_point started_, ended_;
  std::string output_;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
};

// Quantiles of a sample, q from 0 to 1 (nearest rank).
double Quantile(std::vector<double> values, double q);

}  // namespace bench

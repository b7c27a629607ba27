/*
 * Runs a program on a pseudo-terminal and follows what it shows. The constructor forks and starts
 * it; Pump reads what it wrote, and Feed adds that to the raw output and to an emulated screen.
 * The waiting methods and Settle work by calling Pump, so nothing new is seen until one of them
 * runs. Row, cursor and character queries read the emulated screen, counting from 1. The CPU and
 * memory figures come from /proc, so take them while the process still exists.
 */
#include "pty_program.h"

#include "platform/utf8.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace bench {
namespace {

std::string ReadProcFile(pid_t pid, const char* name) {
  // A file that cannot be opened, as when the process is gone, gives an empty string.
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + name);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}


}  // namespace

PtyProgram::PtyProgram(const Launch& launch) : answers_(launch.answers), peakAtExit_(launch.peakAtExit) {
  vt_ = vterm_new(launch.rows, launch.columns);
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_reset(screen_, 1);
  // The terminal's answers (to a device-attributes request) go back to the
  // program, as a real terminal's would.
  vterm_output_set_callback(
      vt_,
      [](const char* s, size_t len, void* user) {
        // Called from within Feed, while the emulator takes in the request. It holds this object's
        // address, so the object must not move.
        auto* self = static_cast<PtyProgram*>(user);
        if (self->answers_) self->Write(std::string_view(s, len));
      },
      this);

  // The program gets these variables and the launch's, which win over them, and nothing of the
  // benchmark's own environment.
  std::map<std::string, std::string> env = {{"PATH", "/usr/local/bin:/usr/bin:/bin"},
                                            {"HOME", "/tmp"},
                                            {"TERM", "xterm-256color"},
                                            {"LANG", "C.UTF-8"}};
  for (const auto& [k, v] : launch.environment) env[k] = v;
  std::vector<std::string> envStrings;
  for (const auto& [k, v] : env) envStrings.push_back(k + "=" + v);
  std::vector<char*> envp;
  // Pointers are taken only once all the strings are in place, since a growing vector would move
  // them.
  for (auto& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = launch.argv;
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  struct winsize size {};
  size.ws_col = static_cast<unsigned short>(launch.columns);
  size.ws_row = static_cast<unsigned short>(launch.rows);
  // Before the fork, so times measured from here include starting the process.
  started_ = Clock::now();
  pid_ = forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ < 0) throw std::runtime_error("forkpty failed");
  if (pid_ == 0) {
    // Errors are thrown away so that they do not mix with the screen. The child leaves by _exit,
    // which skips the exit handlers and buffers copied from the parent; 126 means the directory
    // could not be entered, 127 that the program could not be run.
    int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) dup2(devnull, STDERR_FILENO);
    if (!launch.workDir.empty() && chdir(launch.workDir.c_str()) != 0) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  // Lets Pump read until nothing is left without blocking there.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  running_ = true;
  // Seizing stops nothing now; the program stops only as it exits.
  if (peakAtExit_ && ptrace(PTRACE_SEIZE, pid_, nullptr, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL) != 0)
    throw std::runtime_error("cannot watch the program's exit (ptrace)");
}

PtyProgram::~PtyProgram() {
  if (running_) {
    kill(pid_, SIGKILL);
    int status = 0;
    // A watched one may still stop at its exit on the way.
    while (waitpid(pid_, &status, 0) == pid_ && WIFSTOPPED(status)) ptrace(PTRACE_CONT, pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
  vterm_free(vt_);
}

void PtyProgram::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    // Part of the bytes may be taken, and a full terminal is tried again until it has room. On any
    // other error the rest is dropped.
    ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void PtyProgram::Feed(const char* data, std::size_t size) {
  output_.append(data, size);
  vterm_input_write(vt_, data, size);
}

bool PtyProgram::Pump(std::chrono::microseconds timeout) {
  struct pollfd fd{master_, POLLIN, 0};
  // Rounded up to whole milliseconds: 1,500 us becomes 2 ms. Rounded down, a wait under 1 ms would
  // become 0 and the callers would spin.
  int ms = static_cast<int>((timeout.count() + 999) / 1000);
  if (poll(&fd, 1, ms) <= 0) return false;
  bool any = false;
  char buffer[65536];
  while (true) {
    ssize_t n = read(master_, buffer, sizeof buffer);
    if (n > 0) {
      Feed(buffer, static_cast<std::size_t>(n));
      any = true;
      continue;
    }
    break;
  }
  return any;
}

std::optional<Clock::time_point> PtyProgram::WaitForOutput(std::string_view text, std::size_t from,
                                                           std::chrono::milliseconds limit) {
  auto end = Clock::now() + limit;
  while (true) {
    // Looked for before the limit is checked, so text already there is found even with no time
    // left. The search covers everything since from, so text split between two reads is found too.
    if (output_.size() >= from && output_.find(text, from) != std::string::npos) return Clock::now();
    auto now = Clock::now();
    if (now >= end) return std::nullopt;
    Pump(std::chrono::duration_cast<std::chrono::microseconds>(end - now));
  }
}

std::optional<Clock::time_point> PtyProgram::WaitForScreen(const std::function<bool()>& condition,
                                                           std::chrono::milliseconds limit) {
  auto end = Clock::now() + limit;
  while (true) {
    // Tested before the first read and after each one, so a screen that is already right returns
    // at once.
    if (condition()) return Clock::now();
    auto now = Clock::now();
    if (now >= end) return std::nullopt;
    Pump(std::chrono::duration_cast<std::chrono::microseconds>(end - now));
  }
}

void PtyProgram::Settle(std::chrono::milliseconds quiet, std::chrono::milliseconds limit) {
  auto end = Clock::now() + limit;
  while (Clock::now() < end) {
    // Any output starts the quiet spell anew. The limit is checked only between spells, so the
    // last may run past it by up to one quiet time.
    if (!Pump(quiet)) return;
  }
}

std::optional<int> PtyProgram::WaitForExit(std::chrono::milliseconds limit) {
  auto end = Clock::now() + limit;
  // Once the end has been seen, later calls return the kept exit code at once.
  while (running_) {
    // Watched, it waits stopped at its exit: ask often, and keep reading
    // what it wrote before.
    Pump(std::chrono::milliseconds(peakAtExit_ ? 1 : 10));
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      if (WIFSTOPPED(status)) {
        // The kernel's own peak for a reaped child (ru_maxrss) is no
        // measure: it counts this process's copy that the child was before
        // exec, and it is read from approximate per-CPU counters, which
        // come out below VmHWM. VmHWM at the exit counts the whole life.
        if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) lifetimePeakKiB_ = PeakResidentKiB();
        // The trap comes from the watching itself and is not passed on; any other signal is
        // delivered, as it would be to an unwatched program.
        ptrace(PTRACE_CONT, pid_, nullptr, WSTOPSIG(status) == SIGTRAP ? 0 : WSTOPSIG(status));
        continue;
      }
      ended_ = Clock::now();
      running_ = false;
      // Death by a signal is given as a shell gives it: signal 9 becomes 137.
      exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      break;
    }
    if (Clock::now() >= end) return std::nullopt;
  }
  return exitCode_;
}

std::string PtyProgram::RowText(int row) const {
  std::string text;
  int rows, cols;
  vterm_get_size(vt_, &rows, &cols);
  for (int col = 0; col < cols; ++col) {
    VTermScreenCell cell;
    VTermPos pos{row - 1, col};
    vterm_screen_get_cell(screen_, pos, &cell);
    // An empty cell becomes a blank, so the columns stay in line. The text is UTF-8, so a byte
    // offset in it need not be a column.
    platform::AppendUtf8(text, cell.chars[0] == 0 ? ' ' : cell.chars[0]);
  }
  return text;
}

int PtyProgram::CursorColumn() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col + 1;
}

int PtyProgram::CursorRow() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row + 1;
}

std::uint32_t PtyProgram::CharAt(int column, int row) const {
  VTermScreenCell cell;
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  return cell.chars[0] == 0 ? ' ' : cell.chars[0];
}

bool PtyProgram::ScreenHas(std::string_view text) const {
  int rows, cols;
  vterm_get_size(vt_, &rows, &cols);
  // Searched row by row, so text that runs on into the next row is not found.
  for (int row = 1; row <= rows; ++row)
    if (RowText(row).find(text) != std::string::npos) return true;
  return false;
}

double PtyProgram::CpuMsFromStat() const {
  std::string stat = ReadProcFile(pid_, "stat");
  // Fields after the command name, which is in parentheses and may hold
  // blanks: utime and stime are fields 14 and 15.
  std::istringstream in(stat.substr(stat.rfind(')') + 2));
  std::string field;
  long utime = 0, stime = 0;
  // The count starts at 3 because the first word after the name is the third field.
  for (int i = 3; in >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) {
      stime = std::stol(field);
      break;
    }
  }
  // Clock ticks to milliseconds: at 100 ticks a second, 5 ticks are 50 ms.
  return 1000.0 * static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double PtyProgram::CpuMsFromSchedstat() const {
  std::istringstream in(ReadProcFile(pid_, "schedstat"));
  double ns = 0;
  in >> ns;
  // The first number is the time on the CPU in nanoseconds, much finer than the ticks above.
  return ns / 1e6;
}

long PtyProgram::PeakResidentKiB() const {
  // Without a running process there is nothing to read; -1 also stands for a status without the
  // line.
  if (!running_) return -1;
  std::istringstream in(ReadProcFile(pid_, "status"));
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

double Quantile(std::vector<double> values, double q) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  // The nearest rank, with no averaging: of 5 values the median has rank ceil(2.5) = 3, index 2;
  // of 4 it is the second smallest. A q of 0 gives the smallest.
  auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(values.size())));
  return values[std::min(values.size() - 1, rank == 0 ? 0 : rank - 1)];
}

}  // namespace bench

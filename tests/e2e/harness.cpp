/*
 * Runs the tested program as a child on a pseudo-terminal and plays the terminal at its other end.
 * Input goes through a queue that can delay it, and reaches the program when it is due. Pump is
 * the one step that moves everything: it delivers due input, feeds the child's output to the
 * emulator, sends the emulator's replies back, collects standard error and notices the exit. The
 * waiting methods call Pump in a loop, so the screen and the exit state advance only while some
 * method pumps. Scratch directories and the sample database for the tests are made here too.
 */
#include "harness.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace e2e {
namespace {

// Output pauses shorter than this are still one burst.
constexpr auto kQuiet = 120ms;

void SetNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Keeps trying while the descriptor is full, since the master is non-blocking and one write may
// take only part of the bytes. On other errors, such as a closed terminal, the rest is dropped
// without a report.
void WriteAllTo(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

std::string ProgramPath() { return ROVADOD_BINARY; }

std::string SampleWriterPath() {
#ifdef ROVADOD_SAMPLE_WRITER
  return ROVADOD_SAMPLE_WRITER;
#else
  return {};
#endif
}

// True only if the writer ran and exited with 0. A build without a writer gives false at once, and
// a failed exec shows up as exit code 127, so also false.
bool WriteSampleDatabase(const std::filesystem::path& file) {
  const std::string writer = SampleWriterPath();
  if (writer.empty()) return false;
  pid_t pid = fork();
  if (pid == 0) {
    execl(writer.c_str(), "make_sample_db", file.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TempDir::TempDir() {
  // mkdtemp replaces the X's in place, so afterwards the string holds the real directory name.
  std::string pattern = (std::filesystem::temp_directory_path() / "rovadod-e2e-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a scratch directory");
  path_ = pattern;
}

TempDir::~TempDir() {
  // The overload with an error code does not throw on a failed removal, which matters in a
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempDir::Write(const std::string& name, std::string_view bytes) const {
  std::filesystem::path file = path_ / name;
  // The name may contain directories, as in "data/OMBPLAY.DAT"; they are created on the way.
  std::filesystem::create_directories(file.parent_path());
  FILE* f = std::fopen(file.c_str(), "wb");
  if (f == nullptr) throw std::runtime_error("cannot write " + file.string());
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  return file;
}

Program::Program(RunOptions options)
    : screen_(options.columns, options.rows), latency_(options.inputLatency), answering_(options.answers) {
  // The environment is built from scratch instead of inherited, so the settings of the shell that
  // runs the tests do not change the results.
  std::map<std::string, std::string> env = {
      {"PATH", "/usr/local/bin:/usr/bin:/bin"},
      {"HOME", std::filesystem::temp_directory_path().string()},
      {"TERM", "xterm-256color"},
      {"LANG", "C.UTF-8"},
  };
  // The sanitizers' settings of the test run hold for the program too.
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
    if (const char* value = std::getenv(name)) env[name] = value;
  // Applied last, so a test's values win over the defaults and the sanitizer settings; an empty
  // value removes the variable altogether.
  for (const auto& [name, value] : options.environment) {
    if (value.empty()) env.erase(name);
    else env[name] = value;
  }
  std::vector<std::string> envStrings;
  for (const auto& [name, value] : env) envStrings.push_back(name + "=" + value);
  // These pointers refer into envStrings, and argv below into args, so neither vector may change
  // before execve. All of it is prepared ahead of the fork, leaving the child little more than
  // system calls.
  std::vector<char*> envp;
  for (auto& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = options.wrapper;
  args.push_back(ProgramPath());
  args.insert(args.end(), options.arguments.begin(), options.arguments.end());
  // With a wrapper its first word is what gets executed. execve does not search PATH, so that word
  // must be a path.
  std::string path = args.front();
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::string workDir = options.workDir.string();

  struct winsize size {};
  size.ws_col = static_cast<unsigned short>(options.columns);
  size.ws_row = static_cast<unsigned short>(options.rows);
  // The parent keeps the slave side open for its whole life: the line settings can then still be
  // read after the program has gone.
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) throw std::runtime_error("openpty failed");
  tcgetattr(slave_, &before_);
  // Written before the fork, so the input is already waiting when the program starts.
  if (!options.typedAhead.empty() &&
      write(master_, options.typedAhead.data(), options.typedAhead.size()) !=
          static_cast<ssize_t>(options.typedAhead.size()))
    throw std::runtime_error("typing ahead failed");
  int errPipe[2];
  if (pipe(errPipe) != 0) throw std::runtime_error("pipe failed");

  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // Only a session leader without a controlling terminal can acquire one, so setsid must come
    // before TIOCSCTTY. With the terminal attached, the program gets its hangup and window-size
    // signals.
    setsid();
    ioctl(slave_, TIOCSCTTY, 0);
    dup2(slave_, STDIN_FILENO);
    dup2(slave_, STDOUT_FILENO);
    dup2(errPipe[1], STDERR_FILENO);
    for (int fd : {master_, slave_, errPipe[0], errPipe[1]}) close(fd);
    if (!workDir.empty() && chdir(workDir.c_str()) != 0) _exit(126);
    if (options.fileSizeLimit) {
      struct rlimit limit;
      getrlimit(RLIMIT_FSIZE, &limit);
      limit.rlim_cur = static_cast<rlim_t>(*options.fileSizeLimit);
      // An ignored signal stays ignored across exec, so the default is restored: the program
      // itself has to cope with the signal. Only the soft limit is lowered.
      signal(SIGXFSZ, SIG_DFL);
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(125);
    }
    execve(path.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  close(errPipe[1]);
  stderr_fd_ = errPipe[0];
  // Pump reads until nothing is left, which needs reads that return instead of blocking. The
  // child's ends are separate open files and stay blocking.
  SetNonBlocking(master_);
  SetNonBlocking(stderr_fd_);
  running_ = true;
  lastOutput_ = std::chrono::steady_clock::now();
}

Program::~Program() {
  if (running_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  for (int fd : {master_, slave_, stderr_fd_})
    if (fd >= 0) close(fd);
}

// Collects the child at most once, without waiting. Death by a signal is reported the way shells
// do it: signal 9 gives exit code 137.
void Program::Reap() {
  if (!running_) return;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) != pid_) return;
  running_ = false;
  if (WIFEXITED(status)) {
    exitCode_ = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    endingSignal_ = WTERMSIG(status);
    exitCode_ = 128 + endingSignal_;
  }
}

// Stops at the first entry that is not yet due, so bytes arrive in the order they were sent. With
// all set, due times are ignored.
void Program::Deliver(bool all) {
  auto now = std::chrono::steady_clock::now();
  std::size_t done = 0;
  while (done < inFlight_.size() && (all || inFlight_[done].first <= now)) {
    WriteAllTo(master_, inFlight_[done].second);
    ++done;
  }
  inFlight_.erase(inFlight_.begin(), inFlight_.begin() + static_cast<std::ptrdiff_t>(done));
}

bool Program::Pump(int waitMs) {
  Deliver();
  if (!inFlight_.empty()) {
    auto due = std::chrono::duration_cast<std::chrono::milliseconds>(inFlight_.front().first -
                                                                     std::chrono::steady_clock::now());
    // The cast cuts off fractions, so one is added to avoid waking too early: 12.7 ms becomes 13.
    // An overdue entry gives 0, and the caller's wait is never exceeded.
    waitMs = std::clamp(static_cast<int>(due.count()) + 1, 0, waitMs);
  }
  struct pollfd fds[2] = {{master_, POLLIN, 0}, {stderr_fd_, POLLIN, 0}};
  int ready = poll(fds, 2, waitMs);
  Deliver();
  bool any = false;
  if (ready > 0) {
    char buffer[8192];
    // The terminal's side is read out first, all of it, so that what the
    // program wrote there before writing to standard error is in; the first
    // time standard error has something, a moment is left for terminal
    // output still passing through the pseudo-terminal.
    bool firstError = stderr_.empty() && (fds[1].revents & POLLIN) != 0;
    // When standard error speaks for the first time, an empty read is retried after up to 50 ms,
    // so the loop ends only once the terminal has been silent that long. The output length stored
    // in outputBeforeStderr_ relies on this.
    auto readMaster = [&] {
      ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0 && firstError) {
        struct pollfd more{master_, POLLIN, 0};
        if (poll(&more, 1, 50) > 0) n = read(master_, buffer, sizeof buffer);
      }
      return n;
    };
    for (ssize_t n = readMaster(); n > 0; n = readMaster()) {
      {
        std::string_view chunk(buffer, static_cast<std::size_t>(n));
        output_.append(chunk);
        screen_.Feed(chunk);
        // Replies of the terminal (to a device-attributes request) go back,
        // unless it is a silent one.
        std::string reply = screen_.TakeOutput();
        if (!reply.empty() && answering_) {
          // The reply to a device-attributes request ends in 'c', so counting that letter counts
          // answers; Requests counts the other side.
          answers_ += static_cast<int>(std::count(reply.begin(), reply.end(), 'c'));
          SendBytes(reply);
        }
        // A synchronized-update marker has eight bytes and may be split between reads. If one
        // chunk ends in "ESC[?20" and the next starts with "26h", the saved tail joins them.
        std::string scan = syncTail_ + std::string(chunk);
        for (std::size_t at = scan.find("\x1b[?2026"); at != std::string::npos; at = scan.find("\x1b[?2026", at + 1)) {
          if (at + 7 >= scan.size()) break;
          if (scan[at + 7] == 'h') ++openSyncUpdates_;
          if (scan[at + 7] == 'l' && openSyncUpdates_ > 0) --openSyncUpdates_;
        }
        // Seven bytes are one fewer than a whole marker, so a marker already counted cannot be
        // found again in the tail.
        std::size_t keep = std::min<std::size_t>(scan.size(), 7);
        syncTail_ = scan.substr(scan.size() - keep);
        // A marker cut at the end is counted once it is whole.
        std::size_t esc = syncTail_.find('\x1b');
        syncTail_ = esc == std::string::npos ? std::string() : syncTail_.substr(esc);
        lastOutput_ = std::chrono::steady_clock::now();
        any = true;
      }
    }
    if (fds[1].revents & POLLIN) {
      ssize_t n = read(stderr_fd_, buffer, sizeof buffer);
      if (n > 0) {
        if (stderr_.empty()) outputBeforeStderr_ = output_.size();
        stderr_.append(buffer, static_cast<std::size_t>(n));
        any = true;
      }
    }
  }
  // Reaped after the reads; output that arrives later is picked up by the next Pump, which is why
  // WaitForExit goes on pumping after the exit.
  Reap();
  return any;
}

void Program::SendBytes(std::string_view bytes) {
  if (bytes.empty()) return;
  // Without latency the entry is due at once and the Deliver below writes it immediately.
  inFlight_.emplace_back(std::chrono::steady_clock::now() + latency_, std::string(bytes));
  Deliver();
  // Sending restarts the quiet period, so a Settle right after a key press gives the program time
  // to react.
  lastOutput_ = std::chrono::steady_clock::now();
}

void Program::Key(VTermKey key, VTermModifier mods) { SendBytes(screen_.KeyBytes(key, mods)); }
void Program::Char(std::uint32_t cp, VTermModifier mods) { SendBytes(screen_.CharBytes(cp, mods)); }

void Program::Type(std::string_view ascii) {
  for (char c : ascii) Char(static_cast<unsigned char>(c));
}

void Program::Paste(std::u32string_view text) { SendBytes(screen_.PasteBytes(text)); }

std::size_t Program::MouseMove(int column, int row, VTermModifier mods) {
  const std::string bytes = screen_.MouseMoveBytes(column, row, mods);
  SendBytes(bytes);
  return bytes.size();
}

std::size_t Program::MouseButton(int button, bool pressed, VTermModifier mods) {
  const std::string bytes = screen_.MouseButtonBytes(button, pressed, mods);
  SendBytes(bytes);
  return bytes.size();
}

// The move comes first because the button calls carry no position: the emulator reports them at
// the last place the mouse was moved to.
void Program::Click(int column, int row, int button) {
  MouseMove(column, row);
  MouseButton(button, true);
  MouseButton(button, false);
}

void Program::Signal(int sig) {
  if (running_) kill(pid_, sig);
}

void Program::Hangup() {
  if (master_ >= 0) close(master_);
  // poll skips negative descriptors, so Pump still works for standard error, and the destructor
  // does not close the master twice.
  master_ = -1;
}

void Program::Resize(int columns, int rows) {
  // The emulator changes size before the program is told, so whatever is redrawn for the new size
  // lands on a screen that has it.
  screen_.Resize(columns, rows);
  struct winsize size {};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  ioctl(master_, TIOCSWINSZ, &size);
  lastOutput_ = std::chrono::steady_clock::now();
}

// Quiet means no synchronized update is open and 120 ms have passed since the last output, input
// or resize. If output ends 80 ms after a key, this returns true at about 200 ms.
bool Program::Settle(std::chrono::milliseconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    Pump(20);
    auto now = std::chrono::steady_clock::now();
    if (openSyncUpdates_ == 0 && now - lastOutput_ >= kQuiet) return true;
  }
  return false;
}

bool Program::WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (true) {
    // The condition is not tested inside an open update, when the screen may be half drawn. It is
    // tested before the clock, so the result of the last Pump still counts.
    if (openSyncUpdates_ == 0 && condition()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    Pump(20);
  }
}

bool Program::WaitForText(std::string_view text, std::chrono::milliseconds limit) {
  return WaitUntil([&] { return ScreenHas(text); }, limit);
}

std::optional<int> Program::WaitForExit(std::chrono::milliseconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (running_ && std::chrono::steady_clock::now() < end) Pump(20);
  if (running_) return std::nullopt;
  // What it wrote last is still on its way, and so is what the terminal
  // sent.
  while (Pump(50) || !inFlight_.empty()) {
  }
  return exitCode_;
}

// More than a getter: it pumps once without waiting, so output may be read and the screen may
// change during the call.
bool Program::Running() {
  Pump(0);
  return running_;
}

std::string Program::ScreenText() const {
  std::string text;
  for (int row = 1; row <= screen_.Rows(); ++row) {
    std::string line = screen_.RowText(row);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    text += line;
    text += '\n';
  }
  return text;
}

// Searches row by row, so text that runs over a line end is not found.
bool Program::ScreenHas(std::string_view text) const {
  for (int row = 1; row <= screen_.Rows(); ++row)
    if (screen_.RowText(row).find(text) != std::string::npos) return true;
  return false;
}

struct termios Program::TerminalSettings() const {
  struct termios now {};
  tcgetattr(slave_, &now);
  return now;
}

int Program::Requests() const {
  int count = 0;
  for (std::size_t at = output_.find("\x1b[c"); at != std::string::npos; at = output_.find("\x1b[c", at + 1)) ++count;
  return count;
}

int Program::InputLeftForShell() const {
  // In canonical mode only whole lines count; a report has no line end.
  struct termios settings {};
  tcgetattr(slave_, &settings);
  struct termios raw = settings;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON);
  // TCSANOW leaves unread input in place, so the bytes can be counted before the old settings are
  // put back.
  tcsetattr(slave_, TCSANOW, &raw);
  int pending = 0;
  ioctl(slave_, FIONREAD, &pending);
  tcsetattr(slave_, TCSANOW, &settings);
  return pending;
}

}  // namespace e2e

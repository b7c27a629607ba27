#include "platform/terminal/session.h"

#include <cerrno>
#include <cstdint>
#include <csignal>
#include <cstring>
#include <string>
#include <utility>
#include <vector>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include "platform/terminal/decoder.h"

namespace platform::terminal {
namespace {

constexpr std::string_view kEnterScreen = "\x1b[?1049h";
constexpr std::string_view kEnterAltEscape = "\x1b[?1036h";
constexpr std::string_view kEnterMouse = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
constexpr std::string_view kEnterPaste = "\x1b[?2004h";
constexpr std::string_view kLeavePaste = "\x1b[?2004l";
constexpr std::string_view kLeaveMouse = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";
constexpr std::string_view kLeaveAltEscape = "\x1b[?1036l";
constexpr std::string_view kLeaveScreen = "\x1b[?1049l";
// Primary device attributes: every terminal that answers does so after
// whatever it sent before.
constexpr std::string_view kAskAttributes = "\x1b[c";

constexpr int kTerminationSignals[] = {SIGHUP, SIGTERM, SIGINT, SIGQUIT};
// Every other signal whose default action ends the process, but SIGXFSZ,
// which is ignored so that a write past the file-size limit is an error.
// The real-time signals are added at run time.
constexpr int kFatalSignals[] = {
    SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS, SIGXCPU, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM,
    SIGVTALRM, SIGPROF,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGPOLL
    SIGPOLL,
#endif
#if defined(SIGIO) && (!defined(SIGPOLL) || SIGIO != SIGPOLL)
    SIGIO,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
#ifdef SIGLOST
    SIGLOST,
#endif
};

struct termios gSaved;
volatile sig_atomic_t gActive = 0;
volatile sig_atomic_t gTermination = 0;
volatile sig_atomic_t gResized = 0;
volatile sig_atomic_t gSuspend = 0;
volatile sig_atomic_t gContinued = 0;
volatile sig_atomic_t gStopping = 0;
int gWake[2] = {-1, -1};
bool gMouse = true;
// The device-attributes questions sent, and when the first one went.
int gAsked = 0;
std::uint64_t gFirstAskedMs = 0;
// The terminal given back, the session not yet over: when, whether it had
// answered by then, and whether its answer to the last question is awaited.
bool gGivenBack = false;
std::uint64_t gGivenBackMs = 0;
bool gAnswered = false, gAwaitAnswer = false;

// What a signal handler writes: prepared beforehand, as nothing may be
// allocated there.
char gFatalLeave[256];
std::size_t gFatalLeaveLength = 0;

void Wake() {
  if (gWake[1] >= 0) {
    int saved = errno;
    [[maybe_unused]] ssize_t n = write(gWake[1], "", 1);
    errno = saved;
  }
}

void OnTermination(int sig) {
  if (gTermination == 0) gTermination = sig;
  Wake();
}

void OnResize(int) {
  gResized = 1;
  Wake();
}

void OnStop(int) {
  gSuspend = 1;
  Wake();
}

void OnContinue(int) {
  if (gStopping == 0) gContinued = 1;
  Wake();
}

// Every signal that OnFatal handles; the handler runs with all of them
// blocked, so a second one cannot cut the restoring short, and a SIGPIPE
// from the restoring write itself only makes the write fail.
template <typename Each>
void ForEachFatalSignal(Each each) {
  for (int sig : kFatalSignals) each(sig);
#if defined(SIGRTMIN) && defined(SIGRTMAX)
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) each(sig);
#endif
}

bool IsFault(int sig) {
  return sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL || sig == SIGABRT || sig == SIGTRAP ||
         sig == SIGSYS;
}

void OnFatal(int sig) {
  if (gActive != 0) {
    gActive = 0;
    std::size_t done = 0;
    while (done < gFatalLeaveLength) {
      ssize_t n = write(STDOUT_FILENO, gFatalLeave + done, gFatalLeaveLength - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &gSaved);
  }
  // The handler was reset to the default on entry: once unblocked, the
  // signal ends the process as it would have.
  raise(sig);
  sigset_t own;
  sigemptyset(&own);
  sigaddset(&own, sig);
  sigprocmask(SIG_UNBLOCK, &own, nullptr);
}

void Handle(int sig, void (*handler)(int), int flags, const sigset_t* mask = nullptr) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  action.sa_flags = flags;
  if (mask != nullptr) action.sa_mask = *mask;
  else sigemptyset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
}

std::string EnterSequence() {
  std::string s(kEnterScreen);
  s += kEnterAltEscape;
  if (gMouse) s += kEnterMouse;
  s += kEnterPaste;
  return s;
}

std::string ModesOff() {
  std::string s(kLeavePaste);
  if (gMouse) s += kLeaveMouse;
  s += kLeaveAltEscape;
  return s;
}

// Keys typed before raw mode went through the shell's input settings, which
// turn Enter into a line feed; given back their own bytes, an Enter typed
// ahead still confirms a dialog.
std::string gTypeAhead;

void TakeInTypeAhead() {
  gTypeAhead.clear();
  int pending = 0;
  if ((gSaved.c_iflag & ICRNL) == 0 || ioctl(STDIN_FILENO, FIONREAD, &pending) != 0 || pending <= 0) return;
  std::string bytes(static_cast<std::size_t>(pending), '\0');
  ssize_t n = read(STDIN_FILENO, bytes.data(), bytes.size());
  if (n <= 0) return;
  bytes.resize(static_cast<std::size_t>(n));
  for (char& c : bytes)
    if (c == '\n') c = '\r';
  gTypeAhead = std::move(bytes);
}

bool RawMode() {
  struct termios raw = gSaved;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
}

std::uint64_t MonotonicMs() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::uint64_t>(ts.tv_sec) * 1000 + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000;
}

// Reads and drops input until the terminal has answered every question,
// so that reports and keys sent before the last answer cannot reach the
// shell. A terminal not yet known to answer is given until the first
// question's limit; once it answers, until the last one's.
void Drain(KeyDecoder& input, std::uint64_t askedMs, bool answers) {
  std::vector<InputEvent> dropped;
  std::uint64_t end = (answers ? askedMs : gFirstAskedMs) + kAnswerLimitMs;
  while (input.DeviceAttributeReplies() < gAsked) {
    if (!answers && input.DeviceAttributeReplies() > 0) {
      answers = true;
      end = askedMs + kAnswerLimitMs;
    }
    std::uint64_t now = MonotonicMs();
    if (now >= end) break;
    struct pollfd fd{STDIN_FILENO, POLLIN, 0};
    int ready = poll(&fd, 1, static_cast<int>(end - now));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (fd.revents & (POLLERR | POLLNVAL)) != 0) break;
    char buffer[512];
    ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) break;
    input.Feed(std::string_view(buffer, static_cast<std::size_t>(n)), now, dropped);
    dropped.clear();
  }
}

}  // namespace

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    // The terminal may have been left non-blocking by whoever ran us.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      struct pollfd out{fd, POLLOUT, 0};
      if (poll(&out, 1, 1000) > 0) continue;
      return false;
    }
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool EnterSession(const SessionOptions& options, std::string& error) {
  if (tcgetattr(STDIN_FILENO, &gSaved) != 0) {
    error = std::string("cannot read the terminal's settings: ") + std::strerror(errno);
    return false;
  }
  gMouse = options.mouse;
  gTermination = 0;
  gResized = 0;
  gSuspend = 0;
  gContinued = 0;
  if (gWake[0] < 0) {
    if (pipe(gWake) != 0) {
      error = std::string("cannot create a pipe: ") + std::strerror(errno);
      return false;
    }
    for (int fd : gWake) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  }
  std::string fatal = options.fatalPrefix + ModesOff() + std::string(kLeaveScreen);
  gFatalLeaveLength = std::min(fatal.size(), sizeof gFatalLeave);
  std::memcpy(gFatalLeave, fatal.data(), gFatalLeaveLength);

  for (int sig : kTerminationSignals) Handle(sig, OnTermination, 0);
  sigset_t restoring;
  sigemptyset(&restoring);
  for (int sig : kTerminationSignals) sigaddset(&restoring, sig);
  ForEachFatalSignal([&](int sig) { sigaddset(&restoring, sig); });
  ForEachFatalSignal([&](int sig) {
    // One that whoever started us ignores stays ignored (as nohup means
    // it), unless it is a fault that cannot be ignored meaningfully.
    struct sigaction old;
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN && !IsFault(sig)) return;
    Handle(sig, OnFatal, SA_RESETHAND, &restoring);
  });
  Handle(SIGXFSZ, SIG_IGN, 0);
  Handle(SIGWINCH, OnResize, SA_RESTART);
  Handle(SIGTSTP, OnStop, SA_RESTART);
  Handle(SIGTTIN, OnStop, SA_RESTART);
  Handle(SIGTTOU, OnStop, SA_RESTART);
  Handle(SIGCONT, OnContinue, SA_RESTART);

  if (!RawMode()) {
    error = std::string("cannot put the terminal in raw mode: ") + std::strerror(errno);
    return false;
  }
  TakeInTypeAhead();
  gActive = 1;
  // The answer is not waited for: the input decoder counts it when it comes.
  WriteAll(STDOUT_FILENO, EnterSequence() + std::string(kAskAttributes));
  gAsked = 1;
  gFirstAskedMs = MonotonicMs();
  return true;
}

bool SessionActive() { return gActive != 0; }

std::string TakeTypeAhead() { return std::exchange(gTypeAhead, std::string()); }

void GiveTerminalBack(std::string_view prefix, const KeyDecoder* input) {
  if (gActive == 0 || gGivenBack) return;
  // One write: the terminal is given back at once, and only then do we wait
  // for the input still in flight; raw mode stays until it is read. A
  // terminal that has not answered within the limit is asked nothing more:
  // a question not waited for would leave its answer to the shell. Without
  // the mouse, a terminal that has answered every question has nothing of
  // ours in flight, and is neither asked nor waited for.
  std::string out(prefix);
  out += ModesOff();
  out += kLeaveScreen;
  gGivenBackMs = MonotonicMs();
  gAnswered = input != nullptr && input->DeviceAttributeReplies() > 0;
  const bool inTime = gAnswered || gGivenBackMs < gFirstAskedMs + kAnswerLimitMs;
  const bool unanswered = input != nullptr && input->DeviceAttributeReplies() < gAsked;
  gAwaitAnswer = input != nullptr && inTime && (gMouse || unanswered);
  if (gAwaitAnswer) {
    out += kAskAttributes;
    ++gAsked;
  }
  gGivenBack = true;
  if (!WriteAll(STDOUT_FILENO, out)) gAwaitAnswer = false;
}

void LeaveSession(std::string_view prefix, KeyDecoder* input) {
  if (gActive == 0) return;
  GiveTerminalBack(prefix, input);
  if (gAwaitAnswer && input != nullptr) Drain(*input, gGivenBackMs, gAnswered);
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &gSaved);
  gActive = 0;
  gGivenBack = false;
  // The fatal signals' handler stays: with the session over it only lets
  // the signal take its default course, and putting back some fifty
  // handlers one by one would only slow the end. A stop must stop again.
  Handle(SIGTSTP, SIG_DFL, 0);
  Handle(SIGTTIN, SIG_DFL, 0);
  Handle(SIGTTOU, SIG_DFL, 0);
  Handle(SIGCONT, SIG_DFL, 0);
}

void SuspendSession(std::string_view prefix) {
  if (gActive == 0) return;
  std::string out(prefix);
  out += ModesOff();
  out += kLeaveScreen;
  WriteAll(STDOUT_FILENO, out);
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &gSaved);
  gStopping = 1;
  raise(SIGSTOP);
  gStopping = 0;
  gContinued = 0;
  // The shell may have changed the settings meanwhile; ours are taken anew.
  tcgetattr(STDIN_FILENO, &gSaved);
  RawMode();
  WriteAll(STDOUT_FILENO, EnterSequence());
}

void ResumeSession() {
  if (gActive == 0) return;
  RawMode();
  WriteAll(STDOUT_FILENO, EnterSequence());
}

int SignalWakeFd() { return gWake[0]; }

void ClearSignalWake() {
  char buffer[64];
  while (gWake[0] >= 0 && read(gWake[0], buffer, sizeof buffer) > 0) {
  }
}

int PendingTermination() { return gTermination; }

bool TakeResize() {
  if (gResized == 0) return false;
  gResized = 0;
  return true;
}

bool TakeSuspend() {
  if (gSuspend == 0) return false;
  gSuspend = 0;
  return true;
}

bool TakeContinue() {
  if (gContinued == 0) return false;
  gContinued = 0;
  return true;
}

}  // namespace platform::terminal

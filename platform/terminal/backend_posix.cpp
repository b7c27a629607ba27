/*
 * Runs the emulated PC on a real terminal: it draws page 0 as escape sequences and turns the bytes
 * that come back into keys and mouse reports. Input is decoded into events_, from which Route
 * sends keys through held_ to the BIOS queue and mouse reports to mouse_, which delivers them in
 * its own time. Poll makes one such pass without blocking; Wait repeats passes until its time is
 * up or input was delivered. Signals are acted on at the start of a pass, and a fatal one, like
 * the end of input, leaves by throwing ProgramEnded. Finish closes the session.
 */
#include "platform/terminal/backend.h"

#include <cerrno>
#include <csignal>
#include <deque>
#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>
#if defined(__linux__)
#include <linux/tiocl.h>
#endif

#include "platform/terminal/glyphs.h"
#include "platform/terminal/mouse.h"
#include "platform/terminal/session.h"

namespace platform::terminal {
namespace {

// Setting the wall clock does not disturb this one. 5 s and 250000000 ns give 5250.
std::uint64_t MonotonicMs() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::uint64_t>(ts.tv_sec) * 1000 + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000;
}

std::optional<Mods> LinuxConsoleModifiers() {
#if defined(__linux__)
  // The byte works both ways: it carries the request in and the modifier bits out. A value of 5
  // gives {true, true, false}. The state is that of the moment of the call, not of a key read
  // earlier.
  char arg = TIOCL_GETSHIFTSTATE;
  if (ioctl(STDIN_FILENO, TIOCLINUX, &arg) != 0) return std::nullopt;
  auto bits = static_cast<unsigned char>(arg);
  // KG_SHIFT 0, KG_ALTGR 1, KG_CTRL 2, KG_ALT 3
  return Mods{(bits & 1) != 0, (bits & 4) != 0, (bits & 8) != 0};
#else
  return std::nullopt;
#endif
}

PresenterOptions PresenterOptionsFor(const TerminalSettings& s) {
  PresenterOptions options;
  options.utf8 = s.utf8;
  options.caps = s.caps;
  options.cursorShapes = s.linuxConsole ? PresenterOptions::CursorShapes::LinuxConsole
                                        : PresenterOptions::CursorShapes::Decscusr;
  return options;
}

DecoderOptions DecoderOptionsFor(const TerminalSettings& s) {
  DecoderOptions options;
  options.escDelayMs = s.escDelayMs;
  options.utf8 = s.utf8;
  options.rxvtShiftedFunctionKeys = s.rxvt;
  if (s.linuxConsole) options.consoleModifiers = LinuxConsoleModifiers;
  return options;
}

class TerminalBackend final : public Backend {
 public:
  explicit TerminalBackend(const TerminalSettings& settings)
      : settings_(settings),
        presenter_(PresenterOptionsFor(settings)),
        decoder_(DecoderOptionsFor(settings)),
        start_(MonotonicMs()) {
    TakeSize();
    // Queued on the first poll, ahead of anything typed later.
    std::string ahead = TakeTypeAhead();
    // The events only wait in events_ here. QueueKey would be too early: InstallBackend resets the
    // machine after this object is built and would drop the keys.
    if (!ahead.empty()) decoder_.Feed(ahead, NowMs(), events_);
  }

  void Present() override {
    // Once the terminal is given back or lost, a frame would land on the shell's screen or
    // nowhere.
    if (gone_ || ending_) return;
    if (TakeResize()) TakeSize();
    Frame frame;
    frame.cells = VideoMemory();
    frame.cursorColumn0 = CursorColumn0();
    frame.cursorRow0 = CursorRow0();
    frame.cursorVisible = !CursorHidden();
    frame.blockCursor = IsBlockCursor(CursorStartLine(), CursorEndLine());
    frame.monochrome = MonochromeMode();
    std::string bytes = presenter_.Update(frame);
    // A failed write does not end the program here; it only stops further drawing and beeps.
    if (!bytes.empty() && !WriteAll(STDOUT_FILENO, bytes)) gone_ = true;
  }

  void Poll() override {
    HandleSignals();
    struct pollfd fd{STDIN_FILENO, POLLIN, 0};
    if (poll(&fd, 1, 0) > 0) Readable(fd.revents);
    // Expire comes before Route, so that a key it settles is queued in this same pass.
    decoder_.Expire(NowMs(), events_);
    Route();
    mouse_.Deliver(NowMs());
  }

  void Wait(std::uint32_t ms, bool forInput) override {
    std::uint64_t end = NowMs() + ms;
    while (true) {
      HandleSignals();
      decoder_.Expire(NowMs(), events_);
      // Both run every pass: routed keys and the mouse's auto-repeat.
      bool routed = Route();
      bool repeated = mouse_.Deliver(NowMs());
      bool delivered = routed || repeated;
      // With forInput false, keys are still queued on time but the wait runs on to its end.
      if (delivered && forInput) return;
      std::uint64_t now = NowMs();
      if (now >= end) return;
      std::uint64_t wake = end;
      // Sleep until the nearest of the end and the two deadlines. At 100 with the end at 155, a
      // decoder deadline of 125 gives 25 ms. Raising a past deadline to now keeps the unsigned
      // difference below from wrapping; the mouse gets at least 1 ms, so an overdue one cannot
      // make the loop spin.
      if (auto d = decoder_.Deadline()) wake = std::min(wake, std::max(*d, now));
      if (auto d = mouse_.Deadline()) wake = std::min(wake, std::max(*d, now + 1));
      struct pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {SignalWakeFd(), POLLIN, 0}};
      int ready = poll(fds, 2, static_cast<int>(wake - now));
      // An interrupted poll is no error: the next pass begins with HandleSignals.
      if (ready < 0 && errno != EINTR) throw ProgramEnded{EndOfInputExitCode()};
      if (ready > 0 && fds[1].revents != 0) ClearSignalWake();
      if (ready > 0 && fds[0].revents != 0) Readable(fds[0].revents);
    }
  }

  std::uint64_t NowMs() override { return MonotonicMs() - start_; }

  void Beep() override {
    if (!gone_ && !ending_) WriteAll(STDOUT_FILENO, "\a");
  }

  bool HasMouse() override { return settings_.mouse; }

  void Ending() override {
    // Runs once, and not at all on a lost terminal. The flag goes up first, so Present and Beep
    // stay silent from here on.
    if (gone_ || ending_) return;
    ending_ = true;
    GiveTerminalBack(presenter_.Leave(), &decoder_);
  }

  void Finish(bool keepScreen, const std::string& report) override {
    // No last present: the screen it would show is left at once.
    LeaveSession(presenter_.Leave(), gone_ ? nullptr : &decoder_);
    // Written after the session is left, so that the text stays in the shell's screen; the report
    // follows it.
    if (keepScreen && !gone_) WriteAll(STDOUT_FILENO, ScreenAsText(VideoMemory(), settings_.utf8));
    if (!report.empty()) WriteAll(STDERR_FILENO, report);
  }

 private:
  void TakeSize() {
    struct winsize size {};
    // If the size cannot be read, the last known one stays in use; the repaint happens either way.
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0) presenter_.SetTerminalSize(size.ws_col, size.ws_row);
    presenter_.RepaintAll();
  }

  // Signals end the program here, between two waits of the program, never
  // in the middle of a file transfer.
  void HandleSignals() {
    if (int sig = PendingTermination()) {
      // A hang-up marks the terminal as gone first, which makes Ending write nothing. SIGTERM (15)
      // does give the terminal back, then ends with code 143.
      gone_ = gone_ || sig == SIGHUP;
      Ending();
      throw ProgramEnded{kExitCodeBase + sig};
    }
    if (TakeSuspend()) {
      // Other programs may have drawn on the terminal meanwhile, so on return its size is read
      // again and the whole page repainted.
      SuspendSession(presenter_.Leave());
      TakeSize();
      Present();
    }
    if (TakeContinue()) {
      ResumeSession();
      TakeSize();
      Present();
    }
    if (TakeResize()) {
      TakeSize();
      Present();
    }
  }

  void Readable(short revents) {
    // Readable data is looked at before a hang-up, so bytes sent just before the line closed are
    // still decoded. One call reads at most 4096 bytes; the rest makes the next poll return at
    // once.
    if ((revents & POLLIN) != 0) {
      char buffer[4096];
      ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
      if (n > 0) {
        decoder_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)), NowMs(), events_);
        return;
      }
      // Nothing was lost in these two cases; a read of 0 bytes or another error counts as end of
      // input.
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    } else if ((revents & (POLLHUP | POLLERR | POLLNVAL)) == 0) {
      return;
    }
    // End of input: the connection is gone.
    gone_ = true;
    throw ProgramEnded{EndOfInputExitCode()};
  }

  // Keys go to the BIOS queue, mouse reports wait their turn. While the
  // terminal is too small to show the screen, keys are held back in order
  // until it can again, so that nothing is done blind; a click lands on
  // the notice, not on the screen, and is dropped.
  bool Route() {
    bool small = presenter_.TooSmall();
    for (const InputEvent& e : events_) {
      if (e.kind == InputEvent::Kind::Key) held_.push_back(e);
      else if (!small) mouse_.Push(e);
    }
    events_.clear();
    // True means keys reached the queue; a mouse report alone does not count here, since
    // mouse_.Deliver answers for those.
    if (small || held_.empty()) return false;
    for (const InputEvent& e : held_) QueueKey(e.pair, e.shift);
    held_.clear();
    return true;
  }

  TerminalSettings settings_;
  Presenter presenter_;
  KeyDecoder decoder_;
  std::uint64_t start_;
  std::vector<InputEvent> events_;
  std::deque<InputEvent> held_;
  MouseQueue mouse_;
  // gone_ means the terminal can no longer be reached, ending_ that it was handed back in good
  // order; either one stops output from Present and Beep.
  bool gone_ = false;
  bool ending_ = false;
};

}  // namespace

// SIGHUP is 1, so this is 129.
int EndOfInputExitCode() { return kExitCodeBase + SIGHUP; }

std::unique_ptr<Backend> MakeTerminalBackend(const TerminalSettings& settings) {
  return std::make_unique<TerminalBackend>(settings);
}

std::string ScreenAsText(const Cell* cells, bool utf8) {
  std::vector<std::string> lines;
  for (int row = 0; row < kScreenRows; ++row) {
    // Spaces, zeros and 0xFF count as blank from the right: "AB" and 78 blanks leave last at 1,
    // and an empty row leaves it at -1, giving an empty line. Empty lines are dropped only at the
    // bottom, so gaps between text remain.
    int last = kScreenCols - 1;
    auto ch = [&](int col) { return static_cast<std::uint8_t>(cells[row * kScreenCols + col] & 0xFF); };
    while (last >= 0 && (ch(last) == ' ' || ch(last) == 0 || ch(last) == 0xFF)) --last;
    std::string line;
    for (int col = 0; col <= last; ++col) line += utf8 ? Cp437Glyph(ch(col)) : AsciiGlyph(ch(col));
    lines.push_back(line);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace platform::terminal

// End-to-end runs of the real program: rovadod started in a pseudo-terminal
// of 80 x 25 (or any size) with a terminal emulator on the other side, keys
// and mouse actions sent as a terminal encodes them, the screen read back as
// the PC would show it. Waits never sleep a fixed time: they watch the
// program's output until the screen has settled or a condition holds, with a
// generous overall limit.
//
//   e2e::TempDir dir;                      // the program's working directory
//   dir.Write("ROVADOD.CFG", ...);
//   e2e::RunOptions options;
//   options.workDir = dir.Path();
//   e2e::Program program(options);
//   ASSERT_TRUE(program.WaitForText("Real name"));
//   program.Key(VTERM_KEY_PAGEDOWN);
//   ASSERT_TRUE(program.Settle());
//   EXPECT_EQ(program.Screen().AttrAt(3, 5), 0x1E);
//   program.Type("q");
//   EXPECT_EQ(program.WaitForExit(), 0);
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <termios.h>
#include <utility>
#include <vector>

#include "emulator.h"

namespace e2e {

using namespace std::chrono_literals;

// The rovadod executable of this build.
std::string ProgramPath();
// The sample database writer of this build (make_sample_db FILE [N]); empty
// when the build has none.
std::string SampleWriterPath();
// Writes the sample database of 25 players to the file; false when it could
// not (or the build has no writer).
bool WriteSampleDatabase(const std::filesystem::path& file);

// A scratch directory, removed with everything in it at the end of its scope.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  // Writes a file (bytes as given) under the directory; returns its path.
  std::filesystem::path Write(const std::string& name, std::string_view bytes) const;

 private:
  std::filesystem::path path_;
};

struct RunOptions {
  // Current directory of the program; empty: the test's own.
  std::filesystem::path workDir;
  std::vector<std::string> arguments;
  // A program that runs rovadod for the test (a terminal multiplexer), with
  // its arguments; rovadod's path and arguments follow them. Empty: rovadod
  // itself.
  std::vector<std::string> wrapper;
  // On top of a small clean environment: PATH, HOME, TERM=xterm-256color,
  // LANG=C.UTF-8. An empty value removes the variable.
  std::map<std::string, std::string> environment;
  int columns = 80, rows = 25;
  // What the terminal sends reaches the program this much later, as over a
  // slow connection.
  std::chrono::milliseconds inputLatency{0};
  // The terminal answers the program's requests (device attributes); a
  // silent one, as some serial links and old terminals are, never does.
  bool answers = true;
  // Typed before the program starts, while the terminal is still in the
  // shell's cooked mode.
  std::string typedAhead;
  // The program's file-size limit in bytes (ulimit -f), with SIGXFSZ at its
  // default action as a shell leaves it.
  std::optional<std::uint64_t> fileSizeLimit;
};

class Program {
 public:
  explicit Program(RunOptions options = {});
  // Kills the program if it still runs.
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // ---- Input, encoded by the emulator as a terminal would --------------
  void Key(VTermKey key, VTermModifier mods = VTERM_MOD_NONE);
  void Char(std::uint32_t codePoint, VTermModifier mods = VTERM_MOD_NONE);
  // Each character typed as a key.
  void Type(std::string_view ascii);
  void Paste(std::u32string_view text);
  // 1-based cells; button 1 left, 2 middle, 3 right.
  // Each returns how many bytes of report the terminal sent: none while
  // the program has the mouse off.
  std::size_t MouseMove(int column, int row, VTermModifier mods = VTERM_MOD_NONE);
  std::size_t MouseButton(int button, bool pressed, VTermModifier mods = VTERM_MOD_NONE);
  void Click(int column, int row, int button = 1);
  void SendBytes(std::string_view bytes);
  void Signal(int sig);
  // The terminal goes away, as when a connection drops: its side of the
  // pseudo-terminal is closed (no more output is read).
  void Hangup();
  // Changes the terminal's size (the program gets SIGWINCH).
  void Resize(int columns, int rows);

  // ---- Waiting -----------------------------------------------------------
  // Until no output has come for a short quiet time and no synchronised
  // update is open; false when the limit passed first.
  bool Settle(std::chrono::milliseconds limit = 10s);
  bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = 10s);
  // Until the text (UTF-8) appears anywhere on the screen.
  bool WaitForText(std::string_view text, std::chrono::milliseconds limit = 10s);
  // The exit code (128 + the signal number when a signal ended it); nullopt
  // when it still runs at the limit. Output written before the end is read.
  std::optional<int> WaitForExit(std::chrono::milliseconds limit = 10s);
  bool Running();
  // The signal that ended the program, 0 when it exited.
  int EndingSignal() const { return endingSignal_; }

  // ---- What came out -------------------------------------------------------
  Emulator& Screen() { return screen_; }
  std::string RowText(int row) const { return screen_.RowText(row); }
  // The whole screen, rows joined with newlines, trailing blanks cut.
  std::string ScreenText() const;
  bool ScreenHas(std::string_view text) const;
  // Every byte the program wrote to the terminal, in order.
  const std::string& Output() const { return output_; }
  // Everything the program wrote to standard error.
  const std::string& Stderr() const { return stderr_; }
  // How much terminal output had arrived when standard error first had
  // something (all of it when it never had), to check what came first.
  std::size_t OutputBeforeStderr() const { return stderr_.empty() ? output_.size() : outputBeforeStderr_; }
  // The terminal's settings as the program has them now, and as they were
  // before it started.
  struct termios TerminalSettings() const;
  const struct termios& SettingsBefore() const { return before_; }
  // Bytes typed or reported to the terminal that nobody has read: what the
  // shell would get after the program.
  int InputLeftForShell() const;
  // Device-attributes requests in the output, and the answers the terminal
  // sent to them.
  int Requests() const;
  int Answers() const { return answers_; }

 private:
  // Reads what has arrived for up to waitMs; true when anything came.
  bool Pump(int waitMs);
  // Writes what the terminal sent that has now arrived.
  void Deliver(bool all = false);
  void Reap();

  Emulator screen_;
  int master_ = -1, slave_ = -1, stderr_fd_ = -1;
  int pid_ = -1;
  bool running_ = false;
  int exitCode_ = -1, endingSignal_ = 0;
  struct termios before_ {};
  std::string output_, stderr_;
  std::size_t outputBeforeStderr_ = 0;
  std::chrono::steady_clock::time_point lastOutput_;
  int openSyncUpdates_ = 0;
  std::chrono::milliseconds latency_;
  bool answering_ = true;
  int answers_ = 0;
  std::vector<std::pair<std::chrono::steady_clock::time_point, std::string>> inFlight_;
  std::string syncTail_;
};

}  // namespace e2e

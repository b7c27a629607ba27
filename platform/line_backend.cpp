// The line presentation's machine: standard input and output through the C
// library's streams, which both hosts have, so that a pipe, a file or a
// terminal in its own cooked mode serves alike. Nothing is drawn: the video
// pages are kept for the program's sake and shown to no one, except the
// notice that the program leaves for the shell.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "platform/backend.h"
#include "platform/line.h"
#include "platform/pc.h"

namespace platform::line {
namespace {

constexpr int kEndOfInputCode = 129;

bool InputIsTerminal() {
#ifdef _WIN32
  return _isatty(_fileno(stdin)) != 0;
#else
  return isatty(STDIN_FILENO) != 0;
#endif
}

class StreamHost : public LineHost {
 public:
  std::optional<std::string> ReadRawLine() override {
    // Byte by byte, so that a NUL in the line is one of its bytes (and then
    // refused as no character) rather than its end.
    std::string line;
    bool any = false;
    for (int c; (c = std::getc(stdin)) != EOF;) {
      any = true;
      line += static_cast<char>(c);
      if (c == '\n') break;
    }
    if (!any) return std::nullopt;
    // A terminal has echoed the answer and its Enter; from a pipe or a file
    // the next output would run on behind the prompt.
    if (!echoes_) Write("\n");
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
  }
  void Write(std::string_view bytes) override {
    if (bytes.empty()) return;
    // A prompt must be seen before the program waits for its answer.
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0)
      throw ProgramEnded{kEndOfInputCode};
  }

 private:
  bool echoes_ = InputIsTerminal();
};

class LineBackend : public Backend {
 public:
  void Present() override {}
  void Poll() override {}
  void Wait(std::uint32_t ms, bool forInput) override {
    // Every answer comes as a line through the presentation; a key awaited
    // on this machine would never come.
    if (forInput) {
      std::fputs("rovadod: a key was awaited in the line mode\n", stderr);
      throw ProgramEnded{kEndOfInputCode};
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
  std::uint64_t NowMs() override {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count());
  }
  void Beep() override {}
  bool HasMouse() override { return false; }
  void Finish(bool keepScreen, const std::string& report) override {
    if (keepScreen) {
      const Cell* cells = VideoMemory();
      std::vector<std::string> rows;
      for (int row = 0; row < kScreenRows; ++row) {
        std::string text;
        for (int col = 0; col < kScreenCols; ++col)
          text += static_cast<char>(cells[row * kScreenCols + col] & 0xFF);
        while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
        rows.push_back(text);
      }
      while (!rows.empty() && rows.back().empty()) rows.pop_back();
      try {
        for (const std::string& row : rows) WriteLine(row);
      } catch (const ProgramEnded&) {
        // The reader is gone: nothing more can be shown.
      }
    }
    std::fflush(stdout);
    if (!report.empty()) std::fputs(report.c_str(), stderr);
    std::fflush(stderr);
  }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace

bool StartLineMode(std::string& error) {
  (void)error;
#ifdef SIGXFSZ
  // A write past the file-size limit is then error 101, as on the terminal.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  InstallLineHost(std::make_unique<StreamHost>());
  InstallBackend(std::make_unique<LineBackend>(), kMonoTextMode);
  return true;
}

}  // namespace platform::line

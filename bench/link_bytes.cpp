// Bytes on the link: the screens of a recorded session sent to a terminal
// by our presenter and by ncurses (the same cells and colours, written for
// xterm-256color), screen by screen. Both streams are replayed in a
// terminal emulator and compared with the screens, so that neither side
// can win by drawing less than the other.
#include <benchmark/benchmark.h>
#include <curses.h>
#include <unistd.h>
#include <vterm.h>
#include <sys/stat.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "platform/terminal/capabilities.h"
#include "platform/terminal/glyphs.h"
#include "platform/terminal/presenter.h"
#include "pty_program.h"
#include "results.h"
#include "session_screens.h"

namespace bench {
namespace {

// Swaps bits 0 and 2 of a colour number and keeps bit 1, so 1 becomes 4, 3 becomes 6, and 0, 2, 5
// and 7 stay as they are.
constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Bit 3 makes the bright half, 8 to 15: 9 gives kAnsi[1] + 8 = 12.
int AnsiForeground(int pc) { return kAnsi[pc & 7] + ((pc & 8) != 0 ? 8 : 0); }
// A background has three bits only, since the attribute's top bit means blinking here.
int AnsiBackground(int pc) { return kAnsi[pc & 7]; }

// An emulated terminal that is fed one side's bytes.
class Replay {
 public:
  // vterm_new takes rows before columns. UTF-8 must be on before the first Feed, because
  // characters beyond ASCII come as several bytes.
  Replay() : vt_(vterm_new(25, 80)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
  }
  // The screen belongs to the terminal and is freed with it.
  ~Replay() { vterm_free(vt_); }
  void Feed(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

  // Cells whose character or colours differ from the screen shot.
  int Differences(const ScreenShot& shot) {
    int wrong = 0;
    for (int row = 0; row < 25; ++row) {
      for (int col = 0; col < 80; ++col) {
        VTermScreenCell cell;
        vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
        // The low byte is the character, the high byte the attribute. In 0x1E41 the character is
        // 0x41 and the attribute 0x1E: foreground 14, expected as index 11, on background 1,
        // expected as index 4.
        platform::Cell want = shot.cells[row * 80 + col];
        std::uint32_t ch = platform::terminal::UnicodeOfCp437(static_cast<std::uint8_t>(want & 0xFF));
        // The emulator gives 0 for a cell never written or erased. It counts as a blank, so a side
        // may clear by erasing instead of sending spaces.
        std::uint32_t got = cell.chars[0] == 0 ? ' ' : cell.chars[0];
        int attr = want >> 8;
        // Of a blank only the background can be seen.
        bool blank = ch == ' ';
        // Only a colour given by index can match; one held as RGB is counted as wrong.
        bool fgOk = blank || (VTERM_COLOR_IS_INDEXED(&cell.fg) && cell.fg.indexed.idx == AnsiForeground(attr & 15));
        bool bgOk = VTERM_COLOR_IS_INDEXED(&cell.bg) && cell.bg.indexed.idx == AnsiBackground((attr >> 4) & 7);
        bool blinkOk = blank || (cell.attrs.blink != 0) == ((attr & 0x80) != 0);
        if (got != ch || !fgOk || !bgOk || !blinkOk) ++wrong;
      }
    }
    return wrong;
  }

 private:
  VTerm* vt_;
  VTermScreen* screen_;
};

// ncurses writing to a file, which is measured after every update.
class Curses {
 public:
  Curses() {
    // The locale has to be set before ncurses starts, or it could not write the wide characters
    // that Update gives it.
    std::setlocale(LC_ALL, "C.UTF-8");
    // The output is a file, which has no window size to ask for, so the environment fixes it at 25
    // by 80.
    setenv("LINES", "25", 1);
    setenv("COLUMNS", "80", 1);
    out_ = std::tmpfile();
    in_ = std::fopen("/dev/null", "r");
    screen_ = newterm("xterm-256color", out_, in_);
    set_term(screen_);
    start_color();
    // Pairs run from 1 (0 on 0) to 128 (15 on 7), as ncurses keeps pair 0 for the default colours.
    // Foreground 14 on background 1 is 1 + 14 + 16 = 31; Update computes the same number.
    for (int bg = 0; bg < 8; ++bg)
      for (int fg = 0; fg < 16; ++fg) init_pair(static_cast<short>(1 + fg + 16 * bg), static_cast<short>(AnsiForeground(fg)), static_cast<short>(AnsiBackground(bg)));
    // What has been written up to here counts as already sent, so that the first update's bytes
    // hold only that update.
    std::fflush(out_);
    sent_ = Size();
  }
  ~Curses() {
    // endwin may still write to the terminal, so the screen goes first and the files are closed
    // last.
    endwin();
    delscreen(screen_);
    std::fclose(out_);
    std::fclose(in_);
  }

  // The bytes of this update, and the stream so far is in Bytes().
  std::string Update(const ScreenShot& shot) {
    // All 25 rows are handed over each time, but only into ncurses's window in memory; refresh
    // then finds what differs and sends that.
    for (int row = 0; row < 25; ++row) {
      cchar_t line[80];
      for (int col = 0; col < 80; ++col) {
        platform::Cell cell = shot.cells[row * 80 + col];
        int attr = cell >> 8;
        wchar_t wch[2] = {static_cast<wchar_t>(platform::terminal::UnicodeOfCp437(static_cast<std::uint8_t>(cell & 0xFF))), 0};
        short pair = static_cast<short>(1 + (attr & 15) + 16 * ((attr >> 4) & 7));
        // Brightness is already in the pair's foreground, so no bold is asked for; blinking is the
        // only attribute.
        setcchar(&line[col], wch, (attr & 0x80) != 0 ? A_BLINK : A_NORMAL, pair, nullptr);
      }
      // This call neither wraps nor scrolls, so the last column of the last row can be filled like
      // the others.
      mvadd_wchnstr(row, 0, line, 80);
    }
    // Set after the cells, because writing a row moves the window's cursor. With leaveok off,
    // refresh must end at the place given to move; with it on, ncurses may leave a hidden cursor
    // anywhere and save those bytes.
    if (shot.cursorVisible) {
      leaveok(stdscr, FALSE);
      curs_set(1);
      move(shot.cursorRow0, shot.cursorColumn0);
    } else {
      curs_set(0);
      leaveok(stdscr, TRUE);
    }
    refresh();
    // Size asks the system for the file's length, which does not count bytes still in the stream's
    // buffer.
    std::fflush(out_);
    long now = Size();
    // With 1,200 bytes sent before and 1,350 now, this reads the 150 from offset 1,200.
    std::string bytes(static_cast<std::size_t>(now - sent_), '\0');
    std::fseek(out_, sent_, SEEK_SET);
    std::size_t got = std::fread(bytes.data(), 1, bytes.size(), out_);
    bytes.resize(got);
    // Back to the end, or the next update would be written over what was just read.
    std::fseek(out_, 0, SEEK_END);
    sent_ = now;
    return bytes;
  }

 private:
  long Size() {
    struct stat st;
    fstat(fileno(out_), &st);
    return static_cast<long>(st.st_size);
  }
  FILE* out_;
  FILE* in_;
  SCREEN* screen_;
  long sent_ = 0;
};

// The frame only points at the shot's cells, so the shot must outlive its use.
platform::terminal::Frame FrameOf(const ScreenShot& shot) {
  platform::terminal::Frame frame;
  frame.cells = shot.cells.data();
  frame.cursorColumn0 = shot.cursorColumn0;
  frame.cursorRow0 = shot.cursorRow0;
  frame.cursorVisible = shot.cursorVisible;
  frame.blockCursor = shot.blockCursor;
  return frame;
}

// The whole session's bytes for a terminal of these capabilities.
std::size_t SessionBytes(const std::vector<ScreenShot>& shots, const platform::terminal::TerminalCapabilities& caps) {
  // A fresh presenter for each terminal takes all shots in order at the same size as in LinkBytes,
  // so the totals can be compared. Nothing is replayed here; only the bytes are counted.
  platform::terminal::PresenterOptions options;
  options.caps = caps;
  platform::terminal::Presenter presenter(options);
  presenter.SetTerminalSize(80, 25);
  std::size_t bytes = 0;
  for (const ScreenShot& shot : shots) bytes += presenter.Update(FrameOf(shot)).size();
  return bytes;
}

// The terminals as TERM names them, with what the program makes of them.
struct Terminal {
  const char* label;
  const char* term;
  // Passed on to CapabilitiesFor, and also decides which rows of the table are held to xterm's
  // total.
  bool insideTmux;
};
const Terminal kOtherTerminals[] = {
    {"tmux (TERM=tmux-256color)", "tmux-256color", true},
    {"tmux (TERM=screen)", "screen", true},
    {"GNU screen (TERM=screen.xterm-256color)", "screen.xterm-256color", false},
    {"GNU screen (TERM=screen)", "screen", false},
    {"Linux console (TERM=linux)", "linux", false},
};

// A typed character's screen: typed into a field, and nothing changed but
// the cursor's row (a message box that a key brings is no echo).
bool TypedCharacter(const std::vector<ScreenShot>& shots, std::size_t i) {
  // The first shot has none before it, and has to be turned away before shots[i - 1] is read.
  if (i == 0 || shots[i].step.find("typed into") == std::string::npos) return false;
  // Dividing by the columns gives the row: cell 1,930 of an 80-column screen is in row 24.
  for (int at = 0; at < platform::kScreenCells; ++at)
    if (shots[i].cells[at] != shots[i - 1].cells[at] && at / platform::kScreenCols != shots[i].cursorRow0) return false;
  return shots[i].cursorVisible && shots[i].cursorRow0 == shots[i - 1].cursorRow0;
}

// Both sides get the same shots in the same order, and each emulator is compared after every
// update. A wrong cell that stays on the screen is therefore counted again at each later shot.
void LinkBytes(benchmark::State& state) {
  std::vector<ScreenShot> shots = RecordSession();
  std::vector<double> typedOurs, typedTheirs;
  int typedOver = 0;
  std::size_t ours = 0, theirs = 0;
  int wrongOurs = 0, wrongTheirs = 0;
  std::map<std::string, std::pair<std::size_t, std::size_t>> byStep;
  // The map sorts by name; this keeps the steps in the order in which they first came.
  std::vector<std::string> stepOrder;
  const platform::terminal::TerminalCapabilities xterm = platform::terminal::CapabilitiesFor("xterm-256color", false);
  for (auto _ : state) {
    platform::terminal::PresenterOptions options;
    options.caps = xterm;
    platform::terminal::Presenter presenter(options);
    presenter.SetTerminalSize(80, 25);
    Curses curses;
    Replay replayOurs, replayTheirs;
    Detail("Bytes on the link, screen by screen (ours, ncurses, ratio):");
    for (std::size_t i = 0; i < shots.size(); ++i) {
      const ScreenShot& shot = shots[i];
      std::string a = presenter.Update(FrameOf(shot));
      std::string b = curses.Update(shot);
      replayOurs.Feed(a);
      replayTheirs.Feed(b);
      wrongOurs += replayOurs.Differences(shot);
      wrongTheirs += replayTheirs.Differences(shot);
      ours += a.size();
      theirs += b.size();
      // Must stand before the additions below, which create the entry and would make every step
      // look known.
      if (!byStep.count(shot.step)) stepOrder.push_back(shot.step);
      byStep[shot.step].first += a.size();
      byStep[shot.step].second += b.size();
      if (TypedCharacter(shots, i)) {
        typedOurs.push_back(static_cast<double>(a.size()));
        typedTheirs.push_back(static_cast<double>(b.size()));
        if (a.size() > b.size()) ++typedOver;
      }
      char line[160];
      // When ncurses sent nothing there is no ratio, and 0.00 is shown.
      std::snprintf(line, sizeof line, "  %3zu  %-28s %6zu %6zu  %5.2f", i + 1, shot.step.c_str(), a.size(),
                    b.size(), b.empty() ? 0.0 : static_cast<double>(a.size()) / static_cast<double>(b.size()));
      Detail(line);
    }
  }
  Detail("");
  Detail("Bytes on the link by step of the session (ours, ncurses, ratio):");
  for (const std::string& step : stepOrder) {
    auto [a, b] = byStep[step];
    char line[160];
    std::snprintf(line, sizeof line, "  %-28s %7zu %7zu  %5.2f", step.c_str(), a, b,
                  b == 0 ? 0.0 : static_cast<double>(a) / static_cast<double>(b));
    Detail(line);
  }
  state.counters["ours"] = static_cast<double>(ours);
  state.counters["ncurses"] = static_cast<double>(theirs);
  std::string note = std::to_string(shots.size()) + " screens; ratio " +
                     Format(static_cast<double>(ours) / static_cast<double>(theirs), 3);
  if (wrongOurs || wrongTheirs)
    note += "; cells shown wrong: ours " + std::to_string(wrongOurs) + ", ncurses " + std::to_string(wrongTheirs);
  // A wrong cell on our side fails the row even with fewer bytes; ncurses's wrong cells are only
  // told in the note.
  Report({"1. bytes on the link, whole session (xterm-256color)", std::to_string(ours) + " B",
          std::to_string(theirs) + " B (ncurses)", "<= ncurses", ours <= theirs && wrongOurs == 0, note});
  // The medians are for show. The verdict goes by each character: a single one that cost more than
  // ncurses's fails it, and with no typed characters there is no verdict.
  double typed = Quantile(typedOurs, 0.5), typedPeer = Quantile(typedTheirs, 0.5);
  Report({"1. bytes on the link for each typed character (median)", Format(typed, 0) + " B",
          Format(typedPeer, 0) + " B (ncurses)", "each <= ncurses",
          typedOurs.empty() ? std::nullopt : std::optional<bool>(typedOver == 0 && wrongOurs == 0),
          std::to_string(typedOurs.size()) + " characters typed into prompts; ratio " +
              Format(typedPeer > 0 ? typed / typedPeer : 0, 2) + "; most " +
              Format(typedOurs.empty() ? 0 : *std::max_element(typedOurs.begin(), typedOurs.end()), 0) +
              " B, ncurses " +
              Format(typedTheirs.empty() ? 0 : *std::max_element(typedTheirs.begin(), typedTheirs.end()), 0) +
              " B; " + std::to_string(typedOver) + " above ncurses's"});
  // Other terminals beside xterm: tmux must cost no more; GNU screen and
  // eight-colour terminals pay for the blanks and the bold they need.
  for (const Terminal& t : kOtherTerminals) {
    // Measured against our own xterm total, not against ncurses; only the tmux rows get a verdict.
    std::size_t bytes = SessionBytes(shots, platform::terminal::CapabilitiesFor(t.term, t.insideTmux));
    bool tmux = t.insideTmux;
    Report({std::string("1. bytes on the link, ") + t.label, std::to_string(bytes) + " B",
            std::to_string(ours) + " B (xterm-256color)", tmux ? "<= xterm" : "",
            tmux ? std::optional<bool>(bytes <= ours) : std::nullopt,
            "ratio to xterm " + Format(static_cast<double>(bytes) / static_cast<double>(ours), 3)});
  }
}
// One pass only: the totals add up over passes, so a second would double the xterm total while
// SessionBytes still counted one session.
BENCHMARK(LinkBytes)->Iterations(1);

}  // namespace
}  // namespace bench

/*
 * Shows the program's text page in a Windows console and turns console input into keys and mouse
 * reports. Drawing takes one of two paths, fixed at construction: sequences built by the
 * presenter, or cells written straight into the screen buffer. Input records are translated into
 * events_, from which Route feeds the keyboard and mouse queues. The control handler, on its own
 * thread, records an end code and signals gWake; the program's thread turns the code into a
 * ProgramEnded exception at its next Poll or Wait. Finish then restores the console and releases a
 * waiting handler.
 */
#include "platform/win32/console_backend.h"

#include <algorithm>
#include <atomic>
#include <array>
#include <vector>

#include "platform/console_events.h"
#include "platform/terminal/glyphs.h"
#include "platform/terminal/mouse.h"
#include "platform/terminal/presenter.h"
#include "platform/win32/text.h"
#include "platform/win32/windows_api.h"

namespace platform::win32 {
namespace {

// Set by the console's control handler, which runs on a thread of its own.
std::atomic<int> gEndCode{0};
HANDLE gWake = nullptr;      // signalled when gEndCode is set
HANDLE gGivenBack = nullptr;  // signalled once the console is given back

BOOL WINAPI OnControl(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT: {
      int none = 0;
      // The exchange succeeds only from 0, so the first end request decides the exit code and a
      // later one cannot replace it.
      gEndCode.compare_exchange_strong(none, kBreakExitCode);
      SetEvent(gWake);
      return TRUE;
    }
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT: {
      int none = 0;
      gEndCode.compare_exchange_strong(none, kCloseExitCode);
      SetEvent(gWake);
      // The process ends when this returns: wait (the system allows a few
      // seconds) until the program has ended its file work and given the
      // console back.
      WaitForSingleObject(gGivenBack, 4000);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// Wine's console accepts virtual-terminal processing but acts on only part
// of the sequences (cursor shapes and private modes derail it): there the
// cells are written instead.
bool WinesConsole() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// A page in the colours of the console's own attributes, for consoles that
// take no sequences: the PC's attribute layout is the console's, less the
// blink bit (there the background's intensity).
WORD ConsoleAttribute(std::uint8_t attr, bool mono) {
  if (!mono) return static_cast<WORD>(attr & 0x7F);
  // In monochrome any background bit means reverse: 0x70 and 0x1F both give 0x70. Without one,
  // missing foreground colour bits mean invisible, so 0x08 gives 0x00, while 0x01 gives plain grey
  // and 0x0A bright white.
  if ((attr & 0x70) != 0) return 0x70;
  if ((attr & 0x07) == 0) return 0x00;
  return (attr & 0x08) ? 0x0F : 0x07;
}

class ConsoleBackend final : public Backend {
 public:
  ConsoleBackend(const ConsoleSettings& settings, HANDLE in, HANDLE out)
      : settings_(settings), in_(in), out_(out), start_(GetTickCount64()) {
    GetConsoleMode(in_, &savedInMode_);
    GetConsoleMode(out_, &savedOutMode_);
    GetConsoleCursorInfo(out_, &savedCursor_);
    // A buffer of its own leaves the user's screen as it was. If none can be had, the program
    // draws in the original one, and GiveBack compares the handles so as not to close it.
    screen_ = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (screen_ == INVALID_HANDLE_VALUE) screen_ = out_;
    SetConsoleActiveScreenBuffer(screen_);
    DWORD outMode = ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING | DISABLE_NEWLINE_AUTO_RETURN;
    // A console that refuses DISABLE_NEWLINE_AUTO_RETURN is asked again without it; only a second
    // refusal, or Wine, selects the cell path.
    vt_ = !WinesConsole() && (SetConsoleMode(screen_, outMode) != 0 ||
                              SetConsoleMode(screen_, ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0);
    if (!vt_) SetConsoleMode(screen_, ENABLE_PROCESSED_OUTPUT);
    // Ctrl+C is the character 3, as in raw mode; quick-edit selection would
    // swallow the mouse.
    DWORD inMode = ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS | (settings_.mouse ? ENABLE_MOUSE_INPUT : 0);
    // Quick edit goes off because ENABLE_EXTENDED_FLAGS comes without the quick-edit bit, and
    // Ctrl+C is plain input because ENABLE_PROCESSED_INPUT is absent.
    SetConsoleMode(in_, inMode);
    // Both events are manual-reset, so once signalled they stay signalled. They must exist before
    // OnControl is registered, as it may run at once.
    gWake = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    gGivenBack = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    gEndCode = 0;
    SetConsoleCtrlHandler(OnControl, TRUE);
    terminal::PresenterOptions options;
    options.utf8 = true;
    presenter_ = terminal::Presenter(options);
    // Needs vt_ and presenter_ settled: it may enlarge the buffer for the cell path, and it gives
    // the presenter its size.
    TakeSize();
  }

  ~ConsoleBackend() override { GiveBack(); }

  void Present() override {
    if (gone_) return;
    terminal::Frame frame;
    frame.cells = VideoMemory();
    frame.cursorColumn0 = CursorColumn0();
    frame.cursorRow0 = CursorRow0();
    frame.cursorVisible = !CursorHidden();
    frame.blockCursor = terminal::IsBlockCursor(CursorStartLine(), CursorEndLine());
    frame.monochrome = MonochromeMode();
    if (vt_) {
      std::string bytes = presenter_.Update(frame);
      if (!bytes.empty()) WriteWide(WideFromUtf8(bytes));
    } else {
      PresentCells(frame);
    }
  }

  void Poll() override {
    HandleControl();
    ReadAvailable();
    Route();
    mouse_.Deliver(NowMs());
  }

  // With forInput, returns as soon as something is delivered; otherwise input is still routed but
  // the whole time is waited out.
  void Wait(std::uint32_t ms, bool forInput) override {
    std::uint64_t end = NowMs() + ms;
    while (true) {
      HandleControl();
      // The single | runs both sides; with || the mouse queue would be skipped whenever a key had
      // been routed.
      bool delivered = Route() | mouse_.Deliver(NowMs());
      if (delivered && forInput) return;
      std::uint64_t now = NowMs();
      if (now >= end) return;
      std::uint64_t wake = end;
      // A deadline already past still gives a wait of 1 ms, so the loop cannot spin: at now 500
      // with a deadline of 480, wake is 501.
      if (auto d = mouse_.Deadline()) wake = std::min(wake, std::max(*d, now + 1));
      HANDLE handles[2] = {in_, gWake};
      DWORD r = WaitForMultipleObjects(2, handles, FALSE, static_cast<DWORD>(wake - now));
      if (r == WAIT_OBJECT_0) ReadAvailable();
      if (r == WAIT_FAILED) throw ProgramEnded{kCloseExitCode};
    }
  }

  std::uint64_t NowMs() override { return GetTickCount64() - start_; }

  void Beep() override {
    if (!gone_) WriteWide(L"\a");
  }

  bool HasMouse() override { return settings_.mouse; }

  // The order matters: the page is drawn and copied first, the texts are written after GiveBack so
  // that they land on the user's own screen, and gGivenBack comes last because a waiting close
  // handler then lets the process end.
  void Finish(bool keepScreen, const std::string& report) override {
    if (!gone_) Present();
    std::string kept = keepScreen ? ScreenText() : std::string();
    GiveBack();
    if (!kept.empty()) WriteStandard(STD_OUTPUT_HANDLE, kept);
    if (!report.empty()) WriteStandard(STD_ERROR_HANDLE, report);
    SetEvent(gGivenBack);
  }

 private:
  void WriteWide(const std::wstring& text) {
    DWORD written = 0;
    // After a failed write Present and Beep do nothing, and GiveBack sends no sequences.
    if (!WriteConsoleW(screen_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr)) gone_ = true;
  }

  void TakeSize() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(screen_, &info)) return;
    // The window's edges are inclusive: Left 0 and Right 79 make 80 columns.
    int columns = info.srWindow.Right - info.srWindow.Left + 1;
    int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
    // The cells are written into the buffer itself: it must hold the
    // screen. (Changing its size reports a size change again.)
    if (!vt_ && (info.dwSize.X < kScreenCols || info.dwSize.Y < kScreenRows)) {
      COORD size{static_cast<SHORT>(std::max<int>(info.dwSize.X, kScreenCols)),
                 static_cast<SHORT>(std::max<int>(info.dwSize.Y, kScreenRows))};
      SetConsoleScreenBufferSize(screen_, size);
    }
    // The window's top counts as well as its size, since the cell path and the mouse translation
    // both depend on it.
    if (columns == columns_ && rows == rows_ && info.srWindow.Top == windowTop_ && sized_) return;
    sized_ = true;
    windowTop_ = info.srWindow.Top;
    columns_ = columns;
    rows_ = rows;
    presenter_.SetTerminalSize(columns, rows);
    presenter_.RepaintAll();
    shownValid_ = false;
  }

  void PresentCells(const terminal::Frame& frame) {
    // Unlike the presenter, this path rewrites the whole page on any difference. The monochrome
    // flag is compared too, as it changes the colours of identical cells.
    bool same = shownValid_ && std::equal(frame.cells, frame.cells + kScreenCells, shown_.begin()) &&
                frame.monochrome == shownMono_;
    if (!same) {
      std::vector<CHAR_INFO> cells(kScreenCells);
      for (int i = 0; i < kScreenCells; ++i) {
        // The character is the low byte and the attribute the high one: 0x1F41 is an A in bright
        // white on blue.
        auto ch = static_cast<std::uint8_t>(frame.cells[i] & 0xFF);
        auto attr = static_cast<std::uint8_t>(frame.cells[i] >> 8);
        cells[i].Char.UnicodeChar = ch == 0 ? L' ' : static_cast<wchar_t>(terminal::UnicodeOfCp437(ch));
        cells[i].Attributes = ConsoleAttribute(attr, frame.monochrome);
      }
      // The page goes where the window is, not to the buffer's top: with windowTop_ at 100 it
      // fills rows 100 to 124.
      SMALL_RECT area{0, static_cast<SHORT>(windowTop_), kScreenCols - 1,
                      static_cast<SHORT>(windowTop_ + kScreenRows - 1)};
      WriteConsoleOutputW(screen_, cells.data(), COORD{kScreenCols, kScreenRows}, COORD{0, 0}, &area);
      std::copy(frame.cells, frame.cells + kScreenCells, shown_.begin());
      shownValid_ = true;
      shownMono_ = frame.monochrome;
    }
    // The size is the percentage of the cell that is filled. The cursor is set even when no cell
    // changed, since it can move or change shape alone.
    CONSOLE_CURSOR_INFO cursor{static_cast<DWORD>(frame.blockCursor ? 100 : 15), frame.cursorVisible ? TRUE : FALSE};
    SetConsoleCursorInfo(screen_, &cursor);
    if (frame.cursorVisible)
      SetConsoleCursorPosition(screen_, COORD{static_cast<SHORT>(frame.cursorColumn0),
                                              static_cast<SHORT>(windowTop_ + frame.cursorRow0)});
  }

  // The console's end request, between two waits of the program, never in
  // the middle of a file transfer.
  void HandleControl() {
    // The code is not cleared, so each later Poll or Wait throws again.
    if (int code = gEndCode.load()) throw ProgramEnded{code};
  }

  void ReadAvailable() {
    for (;;) {
      // The count is asked for first because ReadConsoleInputW blocks on an empty queue.
      DWORD count = 0;
      if (!GetNumberOfConsoleInputEvents(in_, &count)) {
        gone_ = true;
        throw ProgramEnded{kCloseExitCode};
      }
      if (count == 0) return;
      std::array<INPUT_RECORD, 64> records;
      DWORD got = 0;
      if (!ReadConsoleInputW(in_, records.data(), static_cast<DWORD>(records.size()), &got) || got == 0) return;
      for (DWORD i = 0; i < got; ++i) Take(records[i]);
    }
  }

  void Take(const INPUT_RECORD& record) {
    if (record.EventType == KEY_EVENT) {
      const KEY_EVENT_RECORD& k = record.Event.KeyEvent;
      console_events::KeyEvent e{k.bKeyDown != 0, k.wVirtualKeyCode, static_cast<std::uint16_t>(k.uChar.UnicodeChar),
                                 k.dwControlKeyState};
      if (auto key = console_events::TranslateKey(e)) {
        // One record may stand for several presses of a held key; it becomes that many events,
        // with 0 taken as 1 and 32 as the limit.
        int repeat = std::clamp<int>(k.wRepeatCount, 1, 32);
        for (int n = 0; n < repeat; ++n) {
          terminal::InputEvent ev;
          ev.pair = key->pair;
          ev.shift = key->shift;
          events_.push_back(ev);
        }
      }
    } else if (record.EventType == MOUSE_EVENT && settings_.mouse) {
      const MOUSE_EVENT_RECORD& m = record.Event.MouseEvent;
      console_events::MouseEvent e{m.dwButtonState, m.dwMousePosition.X, m.dwMousePosition.Y, m.dwControlKeyState,
                                   m.dwEventFlags};
      // The console gives mouse positions in buffer coordinates, so the translation needs the
      // window's top row.
      if (auto report = console_events::TranslateMouse(e, windowTop_)) {
        terminal::InputEvent ev;
        ev.kind = terminal::InputEvent::Kind::Mouse;
        ev.buttons = report->buttons;
        ev.column = report->column;
        ev.row = report->row;
        ev.shift = report->shift;
        events_.push_back(ev);
      }
    } else if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
      TakeSize();
      Present();
    }
  }

  // Keys go to the BIOS queue at once, but none while the screen cannot be
  // seen whole: nothing is done blind. Mouse reports wait their turn.
  bool Route() {
    // The events stay in events_ and are routed once the window is large enough.
    if (vt_ && presenter_.TooSmall()) return false;
    bool any = false;
    for (const terminal::InputEvent& e : events_) {
      if (e.kind == terminal::InputEvent::Kind::Key) {
        QueueKey(e.pair, e.shift);
        any = true;
      } else {
        // Not counted as delivered here; Wait learns of mouse input from Deliver.
        mouse_.Push(e);
      }
    }
    events_.clear();
    return any;
  }

  // Trims blanks (space, 0 and 0xFF) from the end of each row and empty rows from the end of the
  // page; empty rows between text stay. The bytes remain code page 437.
  std::string ScreenText() const {
    const Cell* cells = VideoMemory();
    std::string text;
    std::vector<std::string> lines;
    for (int row = 0; row < kScreenRows; ++row) {
      int last = kScreenCols - 1;
      auto ch = [&](int col) { return static_cast<std::uint8_t>(cells[row * kScreenCols + col] & 0xFF); };
      while (last >= 0 && (ch(last) == ' ' || ch(last) == 0 || ch(last) == 0xFF)) --last;
      std::string line;
      for (int col = 0; col <= last; ++col) line += static_cast<char>(ch(col) == 0 ? ' ' : ch(col));
      lines.push_back(line);
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
  }

  // Called by both Finish and the destructor, but acts once. The presenter's closing bytes must go
  // out while screen_ is still the program's buffer, and the original buffer is made active before
  // that one is closed.
  void GiveBack() {
    if (givenBack_) return;
    givenBack_ = true;
    if (vt_ && !gone_) WriteWide(WideFromUtf8(presenter_.Leave()));
    SetConsoleActiveScreenBuffer(out_);
    if (screen_ != out_) CloseHandle(screen_);
    screen_ = out_;
    SetConsoleMode(in_, savedInMode_);
    SetConsoleMode(out_, savedOutMode_);
    SetConsoleCursorInfo(out_, &savedCursor_);
    SetConsoleCtrlHandler(OnControl, FALSE);
    // Keys still queued for the program are not the shell's.
    FlushConsoleInputBuffer(in_);
  }

  ConsoleSettings settings_;
  HANDLE in_, out_, screen_ = INVALID_HANDLE_VALUE;
  DWORD savedInMode_ = 0, savedOutMode_ = 0;
  CONSOLE_CURSOR_INFO savedCursor_{};
  bool vt_ = false;
  terminal::Presenter presenter_;
  terminal::MouseQueue mouse_;
  std::vector<terminal::InputEvent> events_;
  std::uint64_t start_;
  int windowTop_ = 0;
  int columns_ = 0, rows_ = 0;
  bool sized_ = false;
  // What the cell path last wrote; it means nothing while shownValid_ is false.
  std::array<Cell, kScreenCells> shown_{};
  bool shownValid_ = false, shownMono_ = false;
  bool gone_ = false;
  bool givenBack_ = false;
};

}  // namespace

std::unique_ptr<Backend> StartConsole(const ConsoleSettings& settings, std::string& error) {
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  // GetConsoleMode fails on a pipe or file, so redirected input or output is refused before any
  // console setting is touched.
  if (!GetConsoleMode(in, &mode) || !GetConsoleMode(out, &mode)) {
    error = "standard input and output must be a console";
    return nullptr;
  }
  return std::make_unique<ConsoleBackend>(settings, in, out);
}

}  // namespace platform::win32

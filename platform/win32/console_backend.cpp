#include "platform/win32/console_backend.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <vector>

#include "platform/terminal/glyphs.h"
#include "platform/terminal/mouse.h"
#include "platform/terminal/presenter.h"

namespace platform::win32 {
namespace {

// A page in the colours of the console's own attributes, for consoles that
// take no sequences: the PC's attribute layout is the console's, less the
// blink bit (there the background's intensity).
std::uint16_t ConsoleAttribute(std::uint8_t attr, bool mono) {
  if (!mono) return static_cast<std::uint16_t>(attr & 0x7F);
  if ((attr & 0x70) != 0) return 0x70;
  if ((attr & 0x07) == 0) return 0x00;
  return (attr & 0x08) ? 0x0F : 0x07;
}

constexpr std::uint32_t kSizeCheckMs = 500;

int ExitCodeFor(ConsoleControl control) {
  return control == ConsoleControl::Break ? kBreakExitCode : kCloseExitCode;
}

class ConsoleBackend final : public Backend {
 public:
  ConsoleBackend(std::unique_ptr<ConsoleHost> host, const ConsoleSettings& settings)
      : host_(std::move(host)), settings_(settings), start_(host_->NowMs()) {
    host_->SaveState();
    host_->OpenScreen();
    bool wantVt = settings_.output == ConsoleSettings::Output::Sequences ||
                  (settings_.output == ConsoleSettings::Output::Automatic && !host_->IsWine());
    vt_ = wantVt && host_->SetOutputMode(true);
    if (!vt_) host_->SetOutputMode(false);
    host_->SetInputMode(settings_.mouse);
    host_->WatchControl(true);
    terminal::PresenterOptions options;
    options.utf8 = true;
    presenter_ = terminal::Presenter(options);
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
      if (!bytes.empty()) Write(bytes);
    } else if (TooSmall()) {
      PresentNotice();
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

  void Wait(std::uint32_t ms, bool forInput) override {
    std::uint64_t end = NowMs() + ms;
    while (true) {
      HandleControl();
      // Both run every pass: routed keys and the mouse's auto-repeat.
      bool routed = Route();
      bool repeated = mouse_.Deliver(NowMs());
      if ((routed || repeated) && forInput) return;
      std::uint64_t now = NowMs();
      if (now >= end) return;
      // Not every console reports a window made smaller (one whose buffer
      // is larger sends no size event): it is looked at now and then.
      std::uint64_t wake = std::min(end, now + kSizeCheckMs);
      if (auto d = mouse_.Deadline()) wake = std::min(wake, std::max(*d, now + 1));
      ConsoleWake woke = host_->WaitForInput(static_cast<std::uint32_t>(wake - now));
      if (woke == ConsoleWake::Input) ReadAvailable();
      if (woke == ConsoleWake::Failed) throw ProgramEnded{kCloseExitCode};
      if (woke == ConsoleWake::Timeout && TakeSize()) Present();
    }
  }

  std::uint64_t NowMs() override { return host_->NowMs() - start_; }

  void Beep() override {
    if (!gone_) Write("\a");
  }

  bool HasMouse() override { return settings_.mouse; }

  void Finish(bool keepScreen, const std::string& report) override {
    if (!gone_) Present();
    std::string kept = keepScreen ? ScreenText() : std::string();
    GiveBack();
    if (!kept.empty()) host_->WriteStandard(false, kept);
    if (!report.empty()) host_->WriteStandard(true, report);
    host_->GivenBack();
  }

 private:
  void Write(std::string_view utf8) {
    if (!host_->WriteText(utf8)) gone_ = true;
  }

  bool TooSmall() const { return sized_ && (window_.columns < kScreenCols || window_.rows < kScreenRows); }

  // True when the window's size or place changed.
  bool TakeSize() {
    std::optional<ConsoleWindow> window = host_->Window();
    if (!window) return false;
    // The cells are written into the buffer itself: it must hold the
    // screen. Not while the window is smaller, where a wider buffer would
    // scroll or wrap. (Changing its size reports a size change again.)
    bool fits = window->columns >= kScreenCols && window->rows >= kScreenRows;
    if (!vt_ && fits && (window->bufferColumns < kScreenCols || window->bufferRows < kScreenRows)) {
      host_->SetBufferSize(std::max(window->bufferColumns, kScreenCols), std::max(window->bufferRows, kScreenRows));
    }
    bool same = sized_ && window->columns == window_.columns && window->rows == window_.rows &&
                window->top == window_.top;
    window_ = *window;
    if (same) return false;
    sized_ = true;
    presenter_.SetTerminalSize(window_.columns, window_.rows);
    presenter_.RepaintAll();
    shownValid_ = false;
    noticeShown_ = false;
    return true;
  }

  // The notice, wrapped to the window, on a cleared window; once until the
  // size changes.
  void PresentNotice() {
    if (noticeShown_) return;
    int columns = std::max(window_.columns, 1), rows = std::max(window_.rows, 1);
    std::vector<ConsoleCell> cells(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
    std::vector<std::string> lines = terminal::TooSmallNotice(columns, rows);
    for (int row = 0; row < rows && row < static_cast<int>(lines.size()); ++row) {
      const std::string& line = lines[static_cast<std::size_t>(row)];
      for (std::size_t col = 0; col < line.size() && col < static_cast<std::size_t>(columns); ++col)
        cells[static_cast<std::size_t>(row * columns) + col].ch = static_cast<char16_t>(line[col]);
    }
    host_->SetCursor(false, false);
    host_->WriteCells(cells, columns, rows, window_.top);
    noticeShown_ = true;
    shownValid_ = false;
  }

  void PresentCells(const terminal::Frame& frame) {
    bool same = shownValid_ && std::equal(frame.cells, frame.cells + kScreenCells, shown_.begin()) &&
                frame.monochrome == shownMono_;
    if (!same) {
      // A first picture, or one after the notice or a resize, also blanks
      // the rest of the window: nothing of the notice may stay beside it.
      int columns = shownValid_ ? kScreenCols : std::max(window_.columns, kScreenCols);
      int rows = shownValid_ ? kScreenRows : std::max(window_.rows, kScreenRows);
      std::vector<ConsoleCell> cells(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
      for (int i = 0; i < kScreenCells; ++i) {
        auto ch = static_cast<std::uint8_t>(frame.cells[i] & 0xFF);
        auto attr = static_cast<std::uint8_t>(frame.cells[i] >> 8);
        ConsoleCell& cell = cells[static_cast<std::size_t>((i / kScreenCols) * columns + i % kScreenCols)];
        cell.ch = ch == 0 ? u' ' : static_cast<char16_t>(terminal::UnicodeOfCp437(ch));
        cell.attributes = ConsoleAttribute(attr, frame.monochrome);
      }
      host_->WriteCells(cells, columns, rows, window_.top);
      std::copy(frame.cells, frame.cells + kScreenCells, shown_.begin());
      shownValid_ = true;
      shownMono_ = frame.monochrome;
    }
    host_->SetCursor(frame.cursorVisible, frame.blockCursor);
    if (frame.cursorVisible) host_->MoveCursor(frame.cursorColumn0, window_.top + frame.cursorRow0);
  }

  // The console's end request, between two waits of the program, never in
  // the middle of a file transfer.
  void HandleControl() {
    ConsoleControl control = host_->PendingControl();
    if (control != ConsoleControl::None) throw ProgramEnded{ExitCodeFor(control)};
  }

  void ReadAvailable() {
    std::vector<ConsoleInput> records;
    if (!host_->ReadInput(records)) {
      gone_ = true;
      throw ProgramEnded{kCloseExitCode};
    }
    // Keys are routed by the window's size as it is when they arrive.
    if (!records.empty() && TakeSize()) Present();
    for (const ConsoleInput& record : records) Take(record);
  }

  void Take(const ConsoleInput& record) {
    switch (record.kind) {
      case ConsoleInput::Kind::Key:
        if (auto key = console_events::TranslateKey(record.key)) {
          int repeat = std::clamp(record.repeat, 1, 32);
          for (int n = 0; n < repeat; ++n) {
            terminal::InputEvent ev;
            ev.pair = key->pair;
            ev.shift = key->shift;
            events_.push_back(ev);
          }
        }
        break;
      case ConsoleInput::Kind::Mouse:
        if (!settings_.mouse) break;
        if (auto report = console_events::TranslateMouse(record.mouse, window_.top)) {
          terminal::InputEvent ev;
          ev.kind = terminal::InputEvent::Kind::Mouse;
          ev.buttons = report->buttons;
          ev.column = report->column;
          ev.row = report->row;
          ev.shift = report->shift;
          events_.push_back(ev);
        }
        break;
      case ConsoleInput::Kind::Resize:
        TakeSize();
        Present();
        break;
    }
  }

  // Keys go to the BIOS queue, mouse reports wait their turn. While the
  // window is too small to show the screen, keys are held back in order
  // until it can again, so that nothing is done blind; a click lands on
  // the notice, not on the screen, and is dropped.
  bool Route() {
    bool small = TooSmall();
    for (const terminal::InputEvent& e : events_) {
      if (e.kind == terminal::InputEvent::Kind::Key) held_.push_back(e);
      else if (!small) mouse_.Push(e);
    }
    events_.clear();
    if (small || held_.empty()) return false;
    for (const terminal::InputEvent& e : held_) QueueKey(e.pair, e.shift);
    held_.clear();
    return true;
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

  // In reverse order of taking: the sequences' settings while the program's
  // buffer is still shown, then the console's own buffer, its modes and
  // cursor, and the control handler last but one.
  void GiveBack() {
    if (givenBack_) return;
    givenBack_ = true;
    if (vt_ && !gone_) Write(presenter_.Leave());
    host_->CloseScreen();
    host_->RestoreState();
    host_->WatchControl(false);
    // Keys still queued for the program are not the shell's.
    host_->DiscardInput();
  }

  std::unique_ptr<ConsoleHost> host_;
  ConsoleSettings settings_;
  bool vt_ = false;
  terminal::Presenter presenter_;
  terminal::MouseQueue mouse_;
  std::vector<terminal::InputEvent> events_;
  std::deque<terminal::InputEvent> held_;
  std::uint64_t start_;
  ConsoleWindow window_;
  bool sized_ = false;
  std::array<Cell, kScreenCells> shown_{};
  bool shownValid_ = false, shownMono_ = false;
  bool noticeShown_ = false;
  bool gone_ = false;
  bool givenBack_ = false;
};

}  // namespace

ConsoleSettings::Output OutputFromEnvironment(const char* value) {
  if (value == nullptr) return ConsoleSettings::Output::Automatic;
  if (std::strcmp(value, "vt") == 0) return ConsoleSettings::Output::Sequences;
  if (std::strcmp(value, "cells") == 0) return ConsoleSettings::Output::Cells;
  return ConsoleSettings::Output::Automatic;
}

std::unique_ptr<Backend> MakeConsoleBackend(std::unique_ptr<ConsoleHost> host, const ConsoleSettings& settings) {
  return std::make_unique<ConsoleBackend>(std::move(host), settings);
}

}  // namespace platform::win32

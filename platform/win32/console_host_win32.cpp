// The console back end's calls on the Windows console API, and the control
// handler, which the system runs on a thread of its own.
#include <array>
#include <atomic>

#include "platform/win32/console_backend.h"
#include "platform/win32/console_host.h"
#include "platform/win32/text.h"
#include "platform/win32/windows_api.h"

namespace platform::win32 {
namespace {

// These are globals because the system hands OnControl nothing but an event code. The value is
// atomic since the handler's thread stores it while the program reads it through PendingControl.
std::atomic<ConsoleControl> gControl{ConsoleControl::None};
HANDLE gWake = nullptr;       // signalled when gControl is set
HANDLE gGivenBack = nullptr;  // signalled once the console is given back

// The exchange succeeds only while gControl is still None, so a Close that follows a Break leaves
// Break in place. The value is stored before the event is set, so whoever gWake wakes finds it
// there.
void Request(ConsoleControl control) {
  ConsoleControl none = ConsoleControl::None;
  gControl.compare_exchange_strong(none, control);
  SetEvent(gWake);
}

// Returning TRUE keeps the system's default handler, which would end the process at once, from
// running. Break can return immediately; Close cannot, as the wait below explains.
BOOL WINAPI OnControl(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      Request(ConsoleControl::Break);
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      Request(ConsoleControl::Close);
      // The process ends when this returns: wait (the system allows about
      // five seconds) until the program has ended its file work and given
      // the console back, then a little longer, so that it ends by itself
      // with its own exit code.
      if (WaitForSingleObject(gGivenBack, 4000) == WAIT_OBJECT_0) Sleep(500);
      return TRUE;
    default:
      return FALSE;
  }
}

class RealConsole final : public ConsoleHost {
 public:
  // Both events are manual-reset and start unsignalled: a request that comes before anyone waits
  // still ends the next wait, and once set they stay set. They must exist before
  // WatchControl(true) lets OnControl run. Until OpenScreen, screen_ is the standard output
  // handle.
  RealConsole(HANDLE in, HANDLE out) : in_(in), out_(out), screen_(out) {
    gWake = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    gGivenBack = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    gControl = ConsoleControl::None;
  }

  // Call this before any mode is changed; otherwise RestoreState would put back the program's own
  // settings.
  void SaveState() override {
    GetConsoleMode(in_, &savedInMode_);
    GetConsoleMode(out_, &savedOutMode_);
    GetConsoleCursorInfo(out_, &savedCursor_);
  }

  void OpenScreen() override {
    // Read access is needed as well as write access, because Window() queries this buffer.
    HANDLE screen = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                              nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
    // Without a buffer of its own the program draws on standard output's; CloseScreen compares the
    // two handles so as not to close that one.
    screen_ = screen == INVALID_HANDLE_VALUE ? out_ : screen;
    SetConsoleActiveScreenBuffer(screen_);
  }

  // The mode belongs to screen_, so OpenScreen comes first. A console that knows the sequences but
  // refuses DISABLE_NEWLINE_AUTO_RETURN rejects the whole call, hence the second try without that
  // flag. Wrapping at the line end is not requested in either mode.
  bool SetOutputMode(bool vt) override {
    if (!vt) return SetConsoleMode(screen_, ENABLE_PROCESSED_OUTPUT) != 0;
    return SetConsoleMode(screen_, ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING |
                                       DISABLE_NEWLINE_AUTO_RETURN) != 0 ||
           SetConsoleMode(screen_, ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
  }

  void SetInputMode(bool mouse) override {
    // Extended flags given without the quick-edit bit switch quick edit off, and leaving out
    // ENABLE_PROCESSED_INPUT is what makes Ctrl+C arrive as a key.
    SetConsoleMode(in_, ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS | (mouse ? ENABLE_MOUSE_INPUT : 0));
  }

  void WatchControl(bool on) override { SetConsoleCtrlHandler(OnControl, on ? TRUE : FALSE); }

  bool IsWine() override {
    // Wine's ntdll exports this function and Windows' does not. The module is loaded in every
    // process, so the handle is only looked up and needs no release.
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
  }

  std::optional<ConsoleWindow> Window() override {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(screen_, &info)) return std::nullopt;
    ConsoleWindow window;
    // The window's edges are inclusive: Left 0 and Right 79 make 80 columns.
    window.columns = info.srWindow.Right - info.srWindow.Left + 1;
    window.rows = info.srWindow.Bottom - info.srWindow.Top + 1;
    window.top = info.srWindow.Top;
    window.bufferColumns = info.dwSize.X;
    window.bufferRows = info.dwSize.Y;
    return window;
  }

  void SetBufferSize(int columns, int rows) override {
    SetConsoleScreenBufferSize(screen_, COORD{static_cast<SHORT>(columns), static_cast<SHORT>(rows)});
  }

  bool WriteText(std::string_view utf8) override {
    std::wstring text = WideFromUtf8(utf8);
    DWORD written = 0;
    return WriteConsoleW(screen_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != 0;
  }

  // The cells must number columns x rows, since the API reads that many from the block whatever
  // the vector's size.
  void WriteCells(const std::vector<ConsoleCell>& cells, int columns, int rows, int top) override {
    std::vector<CHAR_INFO> out(cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
      out[i].Char.UnicodeChar = static_cast<wchar_t>(cells[i].ch);
      out[i].Attributes = cells[i].attributes;
    }
    // Inclusive edges again: 80 x 25 cells at top 10 cover columns 0 to 79 and rows 10 to 34. The
    // call writes the area it really filled back into this variable, so it cannot be const.
    SMALL_RECT area{0, static_cast<SHORT>(top), static_cast<SHORT>(columns - 1), static_cast<SHORT>(top + rows - 1)};
    WriteConsoleOutputW(screen_, out.data(), COORD{static_cast<SHORT>(columns), static_cast<SHORT>(rows)},
                        COORD{0, 0}, &area);
  }

  void SetCursor(bool visible, bool block) override {
    // The size is the percentage of the cell that the cursor fills.
    CONSOLE_CURSOR_INFO cursor{static_cast<DWORD>(block ? 100 : 15), visible ? TRUE : FALSE};
    SetConsoleCursorInfo(screen_, &cursor);
  }

  // The row counts from the top of the buffer, not of the visible window, so a scrolled window's
  // top must already be added.
  void MoveCursor(int column, int row) override {
    SetConsoleCursorPosition(screen_, COORD{static_cast<SHORT>(column), static_cast<SHORT>(row)});
  }

  // ReadConsoleInputW blocks on an empty queue, so the count is asked first. With 100 records
  // waiting, the loop takes 64, then 36, then sees 0 and returns.
  bool ReadInput(std::vector<ConsoleInput>& into) override {
    for (;;) {
      DWORD count = 0;
      if (!GetNumberOfConsoleInputEvents(in_, &count)) return false;
      if (count == 0) return true;
      std::array<INPUT_RECORD, 64> records;
      DWORD got = 0;
      // Only a failing count reports the console as gone; a failed read just ends this round, and
      // records already appended stay.
      if (!ReadConsoleInputW(in_, records.data(), static_cast<DWORD>(records.size()), &got) || got == 0) return true;
      for (DWORD i = 0; i < got; ++i) Take(records[i], into);
    }
  }

  ConsoleWake WaitForInput(std::uint32_t ms) override {
    // When both handles are signalled the lower index wins, so input hides a control request here;
    // PendingControl still shows it. Input may also mean only records that Take drops.
    HANDLE handles[2] = {in_, gWake};
    switch (WaitForMultipleObjects(2, handles, FALSE, ms)) {
      case WAIT_OBJECT_0:
        return ConsoleWake::Input;
      case WAIT_OBJECT_0 + 1:
        return ConsoleWake::Control;
      case WAIT_TIMEOUT:
        return ConsoleWake::Timeout;
      default:
        return ConsoleWake::Failed;
    }
  }

  ConsoleControl PendingControl() override { return gControl.load(); }

  std::uint64_t NowMs() override { return GetTickCount64(); }

  // The standard buffer is made active before the other is closed. Resetting screen_ means a
  // second call closes nothing.
  void CloseScreen() override {
    SetConsoleActiveScreenBuffer(out_);
    if (screen_ != out_) CloseHandle(screen_);
    screen_ = out_;
  }

  void RestoreState() override {
    SetConsoleMode(in_, savedInMode_);
    SetConsoleMode(out_, savedOutMode_);
    SetConsoleCursorInfo(out_, &savedCursor_);
  }

  void DiscardInput() override { FlushConsoleInputBuffer(in_); }

  void WriteStandard(bool error, std::string_view cp437) override {
    // The qualifier is essential: the bare name would find this method, the handle number would
    // convert to bool, and the call would recurse without end.
    win32::WriteStandard(error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE, cp437);
  }

  // Ends OnControl's wait on closing, so call it only when the file work and the restoring are
  // done.
  void GivenBack() override { SetEvent(gGivenBack); }

 private:
  static void Take(const INPUT_RECORD& record, std::vector<ConsoleInput>& into) {
    ConsoleInput input;
    if (record.EventType == KEY_EVENT) {
      const KEY_EVENT_RECORD& k = record.Event.KeyEvent;
      input.kind = ConsoleInput::Kind::Key;
      input.key = {k.bKeyDown != 0, k.wVirtualKeyCode, static_cast<std::uint16_t>(k.uChar.UnicodeChar),
                   k.dwControlKeyState};
      // One record may stand for several presses of a held key; the count is passed on, not
      // expanded.
      input.repeat = k.wRepeatCount;
    } else if (record.EventType == MOUSE_EVENT) {
      const MOUSE_EVENT_RECORD& m = record.Event.MouseEvent;
      input.kind = ConsoleInput::Kind::Mouse;
      // The position is in buffer cells, so its row includes the window's top.
      input.mouse = {m.dwButtonState, m.dwMousePosition.X, m.dwMousePosition.Y, m.dwControlKeyState,
                     m.dwEventFlags};
    } else if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
      // No size is taken along: the record holds the buffer's size, while Window() gives the
      // visible one.
      input.kind = ConsoleInput::Kind::Resize;
    } else {
      return;
    }
    into.push_back(input);
  }

  HANDLE in_, out_, screen_;
  DWORD savedInMode_ = 0, savedOutMode_ = 0;
  CONSOLE_CURSOR_INFO savedCursor_{};
};

}  // namespace

// GetConsoleMode fails on a file or pipe, which makes it the test for a console; the mode it
// returns is not used.
std::unique_ptr<Backend> StartConsole(const ConsoleSettings& settings, std::string& error) {
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (!GetConsoleMode(in, &mode) || !GetConsoleMode(out, &mode)) {
    error = "standard input and output must be a console";
    return nullptr;
  }
  return MakeConsoleBackend(std::make_unique<RealConsole>(in, out), settings);
}

}  // namespace platform::win32

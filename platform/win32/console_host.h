// The console calls the Windows console back end makes, in types of its
// own: console_host_win32.cpp passes each to the Windows API, and a test's
// fake console records them. No Windows header here, so that the back end's
// logic (console_backend.cpp) builds and is tested on every host.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/console_events.h"

namespace platform::win32 {

// The visible window and the screen buffer behind it, in cells.
struct ConsoleWindow {
  int columns = 0, rows = 0;
  int top = 0;  // the window's first row in the buffer
  int bufferColumns = 0, bufferRows = 0;
};

struct ConsoleCell {
  char16_t ch = u' ';
  std::uint16_t attributes = 0x07;  // the console's own attribute bits
};

struct ConsoleInput {
  enum class Kind { Key, Mouse, Resize } kind = Kind::Key;
  console_events::KeyEvent key;
  int repeat = 1;
  console_events::MouseEvent mouse;
};

// What the console asked for through its control handler, first one kept.
enum class ConsoleControl { None, Break, Close };

enum class ConsoleWake { Input, Control, Timeout, Failed };

class ConsoleHost {
 public:
  virtual ~ConsoleHost() = default;

  // ---- Taking the console ----
  // Remembers the input and output modes and the cursor, to give back.
  virtual void SaveState() = 0;
  // A screen buffer of the program's own becomes the active one.
  virtual void OpenScreen() = 0;
  // Virtual-terminal output on the program's screen buffer when vt (false
  // when the console refuses it); plain processed output otherwise.
  virtual bool SetOutputMode(bool vt) = 0;
  // Window and mouse events, Ctrl+C as a key, no quick-edit selection.
  virtual void SetInputMode(bool mouse) = 0;
  virtual void WatchControl(bool on) = 0;
  // Wine's console takes the virtual-terminal mode but acts on only part
  // of the sequences.
  virtual bool IsWine() = 0;

  // ---- Showing ----
  virtual std::optional<ConsoleWindow> Window() = 0;
  virtual void SetBufferSize(int columns, int rows) = 0;
  // Text through the console (UTF-8 here); false when the console is gone.
  virtual bool WriteText(std::string_view utf8) = 0;
  // A block of columns x rows cells, row by row, at column 0 of buffer row top.
  virtual void WriteCells(const std::vector<ConsoleCell>& cells, int columns, int rows, int top) = 0;
  virtual void SetCursor(bool visible, bool block) = 0;
  virtual void MoveCursor(int column, int row) = 0;

  // ---- Input and time ----
  // Appends the records already there, without waiting; false when the
  // console is gone.
  virtual bool ReadInput(std::vector<ConsoleInput>& into) = 0;
  // Blocks for up to ms for input or a control event.
  virtual ConsoleWake WaitForInput(std::uint32_t ms) = 0;
  virtual ConsoleControl PendingControl() = 0;
  virtual std::uint64_t NowMs() = 0;

  // ---- Giving the console back ----
  // The console's own screen buffer is active again; the program's is closed.
  virtual void CloseScreen() = 0;
  virtual void RestoreState() = 0;
  virtual void DiscardInput() = 0;
  // Code page 437 text to standard output or error, after the console is
  // given back.
  virtual void WriteStandard(bool error, std::string_view cp437) = 0;
  // Lets a control handler that waits for the program's end return.
  virtual void GivenBack() = 0;
};

}  // namespace platform::win32

// A console for the console back end's tests: it records every call in
// order, keeps the cells written into its buffer and the text written
// through it, plays scripted input and control events, and keeps a
// virtual clock that a wait advances at once.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/win32/console_host.h"

namespace wintest {

using platform::win32::ConsoleCell;
using platform::win32::ConsoleControl;
using platform::win32::ConsoleInput;
using platform::win32::ConsoleWake;
using platform::win32::ConsoleWindow;

struct FakeConsoleState {
  bool acceptsVt = true;
  bool wine = false;
  ConsoleWindow window{80, 25, 0, 80, 25};
  std::vector<std::string> calls;
  std::string text;                      // what went through WriteText
  std::vector<ConsoleCell> buffer;       // bufferColumns x bufferRows
  std::string standardOutput, standardError;
  std::deque<ConsoleInput> input;        // read on the next ReadInput
  // Played one per wait: each is either input or a control event.
  struct Step {
    std::vector<ConsoleInput> input;
    ConsoleControl control = ConsoleControl::None;
  };
  std::deque<Step> steps;
  ConsoleControl control = ConsoleControl::None;
  std::uint64_t now = 1000;
  int waits = 0;

  // The buffer's row as text (ASCII cells only), trailing blanks cut.
  std::string Row(int row) const;
};

class FakeConsole final : public platform::win32::ConsoleHost {
 public:
  explicit FakeConsole(FakeConsoleState& state) : s_(state) { Resize(); }

  void SaveState() override { s_.calls.push_back("SaveState"); }
  void OpenScreen() override { s_.calls.push_back("OpenScreen"); }
  bool SetOutputMode(bool vt) override;
  void SetInputMode(bool mouse) override { s_.calls.push_back(mouse ? "SetInputMode mouse" : "SetInputMode"); }
  void WatchControl(bool on) override { s_.calls.push_back(on ? "WatchControl on" : "WatchControl off"); }
  bool IsWine() override { return s_.wine; }
  std::optional<ConsoleWindow> Window() override { return s_.window; }
  void SetBufferSize(int columns, int rows) override;
  bool WriteText(std::string_view utf8) override;
  void WriteCells(const std::vector<ConsoleCell>& cells, int columns, int rows, int top) override;
  void SetCursor(bool, bool) override {}
  void MoveCursor(int, int) override {}
  bool ReadInput(std::vector<ConsoleInput>& into) override;
  ConsoleWake WaitForInput(std::uint32_t ms) override;
  ConsoleControl PendingControl() override { return s_.control; }
  std::uint64_t NowMs() override { return s_.now; }
  void CloseScreen() override { s_.calls.push_back("CloseScreen"); }
  void RestoreState() override { s_.calls.push_back("RestoreState"); }
  void DiscardInput() override { s_.calls.push_back("DiscardInput"); }
  void WriteStandard(bool error, std::string_view cp437) override;
  void GivenBack() override { s_.calls.push_back("GivenBack"); }

 private:
  void Resize();
  FakeConsoleState& s_;
};

// Input records for the scripts.
ConsoleInput KeyInput(char ch);
ConsoleInput ResizeInput();
ConsoleInput ClickInput(int x, int y, bool down);

}  // namespace wintest

/*
 * Simulates a console in memory on a state object that the test owns, so the state must outlive
 * the console. Output is recorded as call names, text and cells for the test to inspect. Input
 * takes two stages: a wait plays the next scripted step and queues its records, and a read then
 * drains the queue. Time is a counter that only waits advance, so no test sleeps.
 */
#include "tests/platform/win32/fake_console.h"

#include <algorithm>

namespace wintest {

std::string FakeConsoleState::Row(int row) const {
  std::string line;
  for (int col = 0; col < window.bufferColumns; ++col) {
    char16_t ch = buffer[static_cast<std::size_t>(row * window.bufferColumns + col)].ch;
    line += ch < 0x80 ? static_cast<char>(ch) : '#';
  }
  // For a row of blanks the search returns npos, and adding 1 wraps it to 0, which gives an empty
  // string.
  return line.substr(0, line.find_last_not_of(' ') + 1);
}

bool FakeConsole::SetOutputMode(bool vt) {
  s_.calls.push_back(vt ? "SetOutputMode vt" : "SetOutputMode cells");
  return !vt || s_.acceptsVt;
}

void FakeConsole::SetBufferSize(int columns, int rows) {
  s_.calls.push_back("SetBufferSize " + std::to_string(columns) + "x" + std::to_string(rows));
  s_.window.bufferColumns = columns;
  s_.window.bufferRows = rows;
  Resize();
}

// The dots make cells never written visible in Row, which cuts only trailing blanks.
void FakeConsole::Resize() {
  // Resizing keeps nothing: a test looks only at what was written since.
  s_.buffer.assign(static_cast<std::size_t>(s_.window.bufferColumns * s_.window.bufferRows), ConsoleCell{u'.', 0});
}

bool FakeConsole::WriteText(std::string_view utf8) {
  // Successive writes count as one call, so a test of the order does not depend on how many pieces
  // the text was sent in.
  if (s_.calls.empty() || s_.calls.back() != "WriteText") s_.calls.push_back("WriteText");
  s_.text += utf8;
  return true;
}

// The top row shifts only the destination; the source is still read from its first row.
void FakeConsole::WriteCells(const std::vector<ConsoleCell>& cells, int columns, int rows, int top) {
  s_.calls.push_back("WriteCells " + std::to_string(columns) + "x" + std::to_string(rows));
  // Clipped to the buffer, as the console clips.
  for (int row = 0; row < rows && top + row < s_.window.bufferRows; ++row)
    for (int col = 0; col < columns && col < s_.window.bufferColumns; ++col)
      s_.buffer[static_cast<std::size_t>((top + row) * s_.window.bufferColumns + col)] =
          cells[static_cast<std::size_t>(row * columns + col)];
}

bool FakeConsole::ReadInput(std::vector<ConsoleInput>& into) {
  while (!s_.input.empty()) {
    ConsoleInput input = s_.input.front();
    s_.input.pop_front();
    // A resize takes effect as the record is read, as on the console.
    into.push_back(input);
  }
  return true;
}

ConsoleWake FakeConsole::WaitForInput(std::uint32_t ms) {
  ++s_.waits;
  if (s_.steps.empty()) {
    s_.now += ms;
    return ConsoleWake::Timeout;
  }
  FakeConsoleState::Step step = s_.steps.front();
  s_.steps.pop_front();
  // A scripted step arrives after 1 ms whatever the timeout, so a test can tell from the clock
  // whether a wait was cut short.
  s_.now += 1;
  if (step.control != ConsoleControl::None) {
    s_.control = step.control;
    return ConsoleWake::Control;
  }
  for (const ConsoleInput& input : step.input) s_.input.push_back(input);
  return ConsoleWake::Input;
}

void FakeConsole::WriteStandard(bool error, std::string_view cp437) {
  s_.calls.push_back(error ? "WriteStandard error" : "WriteStandard output");
  (error ? s_.standardError : s_.standardOutput) += cp437;
}

ConsoleInput KeyInput(char ch) {
  ConsoleInput input;
  input.kind = ConsoleInput::Kind::Key;
  input.key.down = true;
  // Windows' virtual key codes for letters are the capitals' ASCII codes: q, 113, becomes 81.
  auto upper = static_cast<std::uint16_t>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
  input.key.virtualKey = upper;
  input.key.unicodeChar = static_cast<std::uint16_t>(ch);
  return input;
}

ConsoleInput ResizeInput() {
  ConsoleInput input;
  input.kind = ConsoleInput::Kind::Resize;
  return input;
}

ConsoleInput ClickInput(int x, int y, bool down) {
  ConsoleInput input;
  input.kind = ConsoleInput::Kind::Mouse;
  input.mouse.buttonState = down ? 1 : 0;
  input.mouse.x = x;
  input.mouse.y = y;
  return input;
}

}  // namespace wintest

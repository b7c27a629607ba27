// Starts a fresh headless machine with the whole toolkit in its start-up
// order, and records the screen at every event a modal loop reads, so that a
// test can look at a dialog while it was open.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "toolkit/forms/toolkit_startup.h"
#include "platform/pc.h"
#include "toolkit/forms/button_field.h"
#include "toolkit/forms/prompts.h"
#include "toolkit/forms/form_manager.h"
#include "toolkit/screen/colours.h"
#include "toolkit/screen/compositor.h"
#include "toolkit/screen/keyboard.h"
#include "toolkit/screen/strings.h"
#include "toolkit/screen/support.h"
#include "toolkit/screen/video.h"
#include "toolkit/screen/virtual_screens.h"
#include "toolkit/screen/writer.h"
#include "toolkit/windows/windows.h"

namespace prompt_test {

inline void StartToolkit(headless::Options options = {}) {
  headless::Start(options);
  toolkit::InitToolkit();
}

// As the editor runs the toolkit: no help procedure, so no Help button, and
// no close icon.
inline void StartAsTheEditor(headless::Options options = {}) {
  StartToolkit(options);
  toolkit::PromptHelpHook = nullptr;
  toolkit::HideCloseIcon = true;
}

// The screen and cursor as they were when an event was read.
struct Shot {
  std::vector<platform::Cell> cells;
  int cursorColumn = 0;
  int cursorRow = 0;
  std::uint16_t key = 0;

  std::uint8_t Char(int column, int row) const {
    return static_cast<std::uint8_t>(cells[(row - 1) * platform::kScreenCols + column - 1] & 0xFF);
  }
  std::uint8_t Attr(int column, int row) const {
    return static_cast<std::uint8_t>(cells[(row - 1) * platform::kScreenCols + column - 1] >> 8);
  }
  std::string Text(int row, int first, int last) const {
    std::string text;
    for (int c = first; c <= last; ++c) text.push_back(static_cast<char>(Char(c, row)));
    return text;
  }
  // The attributes of columns first..last, one byte each.
  std::string Attrs(int row, int first, int last) const {
    std::string attrs;
    for (int c = first; c <= last; ++c) attrs.push_back(static_cast<char>(Attr(c, row)));
    return attrs;
  }
};

inline Shot CaptureScreen() {
  Shot shot;
  shot.cells.assign(platform::VideoMemory(), platform::VideoMemory() + platform::kScreenCells);
  shot.cursorColumn = headless::CursorColumn();
  shot.cursorRow = headless::CursorRow();
  return shot;
}

inline std::vector<Shot>& Shots() {
  static std::vector<Shot> shots;
  return shots;
}

inline void TakeShot(std::uint16_t& key, std::uint8_t&, std::uint8_t&) {
  Shot shot = CaptureScreen();
  shot.key = key;
  Shots().push_back(std::move(shot));
}

// From now on every event that GetKey delivers first records the screen.
inline void ShootEveryEvent() {
  Shots().clear();
  toolkit::KeyHook = TakeShot;
}

// Fills page 0 with a pattern so that what a dialog leaves behind shows.
inline void PaintPattern() {
  platform::Cell* cells = platform::VideoMemory();
  for (int i = 0; i < platform::kScreenCells; ++i)
    cells[i] = static_cast<platform::Cell>(((0x10 + i % 7) << 8) | ('a' + i % 26));
}

inline std::vector<platform::Cell> ScreenCells() {
  return {platform::VideoMemory(), platform::VideoMemory() + platform::kScreenCells};
}

// Interior cell of a prompt window (style 7: the interior starts at the
// window's third column and second row) as a screen column and row.
inline int ScreenColumn(int interiorColumn) {
  return toolkit::PromptWork.X1 + 2 + interiorColumn - 1;
}
inline int ScreenRow(int interiorRow) { return toolkit::PromptWork.Y1 + 1 + interiorRow - 1; }

}  // namespace prompt_test

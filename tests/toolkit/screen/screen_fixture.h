// Starts a fresh headless machine and the screen layer's modules in their
// start-up order, as the program does.
#pragma once

#include <string>

#include "platform/headless.h"
#include "toolkit/screen/colours.h"
#include "toolkit/screen/mouse_state.h"
#include "toolkit/screen/strings.h"
#include "toolkit/screen/support.h"
#include "toolkit/screen/video.h"
#include "toolkit/screen/writer.h"

namespace screen_test {

inline void StartScreen(headless::Options options = {}) {
  headless::Start(options);
  toolkit::InitStrings();
  toolkit::InitSupport();
  toolkit::DetectVideo();
  toolkit::SetColorScheme();
  toolkit::InitScreen();
  toolkit::MousePresent = false;
  toolkit::MouseShown = false;
}

// Fills page 0 with one character and attribute, so untouched cells show.
inline void PaintScreen(char ch, std::uint8_t attr) {
  platform::Cell* cells = platform::VideoMemory();
  for (int i = 0; i < platform::kScreenCells; ++i)
    cells[i] = static_cast<platform::Cell>((attr << 8) | static_cast<std::uint8_t>(ch));
}

// Attributes of columns first..last of a row, one byte each.
inline std::string RowAttrs(int row, int first, int last) {
  std::string out;
  for (int c = first; c <= last; ++c) out += static_cast<char>(headless::AttrAt(c, row));
  return out;
}

}  // namespace screen_test

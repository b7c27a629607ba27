// A fresh headless machine with the toolkit's modules up to the windows in
// their start-up order, and ways to look at the screen while a modal loop
// runs.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/headless.h"
#include "toolkit/forms/toolkit_startup.h"
#include "platform/keys.h"
#include "platform/pc.h"
#include "toolkit/screen/colours.h"
#include "toolkit/screen/compositor.h"
#include "toolkit/screen/keyboard.h"
#include "toolkit/screen/strings.h"
#include "toolkit/screen/support.h"
#include "toolkit/screen/video.h"
#include "toolkit/screen/virtual_screens.h"
#include "toolkit/screen/writer.h"
#include "toolkit/windows/windows.h"

namespace windows_test {

inline void StartWindows(headless::Options options = {}) {
  headless::Start(options);
  platform::console::InitConsole();
  toolkit::InitToolkit();
}

using Page = std::array<platform::Cell, platform::kScreenCells>;

inline Page CopyPage() {
  Page page;
  const platform::Cell* video = platform::VideoMemory();
  std::copy(video, video + platform::kScreenCells, page.begin());
  return page;
}

// A screen where every cell differs from its neighbours in character and
// attribute, so that any cell put back wrongly shows.
inline void PaintPattern() {
  platform::Cell* video = platform::VideoMemory();
  for (int i = 0; i < platform::kScreenCells; ++i) {
    auto ch = static_cast<std::uint8_t>('A' + i % 26);
    auto attr = static_cast<std::uint8_t>(1 + i % 127);
    video[i] = static_cast<platform::Cell>((attr << 8) | ch);
  }
}

inline std::uint8_t CharOf(const Page& page, int column, int row) {
  return static_cast<std::uint8_t>(page[(row - 1) * 80 + column - 1] & 0xFF);
}
inline std::uint8_t AttrOf(const Page& page, int column, int row) {
  return static_cast<std::uint8_t>(page[(row - 1) * 80 + column - 1] >> 8);
}
inline std::string TextOf(const Page& page, int row, int first, int last) {
  std::string text;
  for (int c = first; c <= last; ++c) text.push_back(static_cast<char>(CharOf(page, c, row)));
  return text;
}

// The screen as it was each time the program took the marker key (F10) from
// the keyboard: the picture a user saw while the loop waited.
inline std::vector<Page>& Snapshots() {
  static std::vector<Page> pages;
  return pages;
}

inline void SnapshotOnMarker(std::uint16_t& code, std::uint8_t&, std::uint8_t&) {
  if (code == 324) Snapshots().push_back(CopyPage());
}

inline void TakeSnapshotsOnMarker() {
  Snapshots().clear();
  toolkit::KeyHook = SnapshotOnMarker;
}

inline void Marker() { headless::Key(platform::Key::F10); }

// A window's cell, window-relative, 1-based.
inline platform::Cell WindowCell(const toolkit::WindowRec& w, int column, int row) {
  return w.Buffer[(row - 1) * w.Width + column - 1];
}
inline std::uint8_t WindowChar(const toolkit::WindowRec& w, int column, int row) {
  return static_cast<std::uint8_t>(WindowCell(w, column, row) & 0xFF);
}
inline std::uint8_t WindowAttr(const toolkit::WindowRec& w, int column, int row) {
  return static_cast<std::uint8_t>(WindowCell(w, column, row) >> 8);
}
inline std::string WindowText(const toolkit::WindowRec& w, int row, int first, int last) {
  std::string text;
  for (int c = first; c <= last; ++c) text.push_back(static_cast<char>(WindowChar(w, c, row)));
  return text;
}

}  // namespace windows_test

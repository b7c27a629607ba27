// A picture of the PC text screen: page 0's characters in their code page
// 437 glyphs and the sixteen PC colours, 80 x 25 cells, as SVG. Frame lines
// and blocks are drawn as shapes, so they join up whatever font the viewer
// has; all other glyphs are text in a monospace font.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc.h"

namespace svg {

constexpr int kCellWidth = 10;
constexpr int kCellHeight = 20;

// The VGA palette, "#rrggbb", colour numbers 0-15.
extern const std::array<const char*, 16> kPcColours;

struct ScreenImage {
  std::array<platform::Cell, platform::kScreenCells> cells{};
  bool cursorVisible = false;
  int cursorColumn = 1;  // 1-based
  int cursorRow = 1;
  std::uint8_t cursorStart = 13;  // scan lines of a 16-line character
  std::uint8_t cursorEnd = 14;
};

// Page 0 and the cursor of the machine as they are now.
ScreenImage CaptureScreen();

// What the picture is made of, in drawing order: backgrounds, then shapes
// and glyphs, then the cursor. Coordinates in pixels.
struct Rect {
  double x, y, width, height;
  std::uint8_t colour;
  double opacity = 1.0;
};
struct Glyphs {
  int column, row;             // 1-based, of the first glyph
  std::uint8_t colour;
  std::vector<std::uint8_t> bytes;  // consecutive cells of one colour
};
struct Picture {
  std::vector<Rect> backgrounds;
  std::vector<Rect> shapes;
  std::vector<Glyphs> text;
  std::vector<Rect> cursor;
};

Picture Paint(const ScreenImage& screen);

// The whole SVG document; the title names it for screen readers.
std::string RenderSvg(const ScreenImage& screen, const std::string& title);

}  // namespace svg

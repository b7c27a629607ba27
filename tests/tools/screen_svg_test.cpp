// The screen picture: a few known cells give the glyphs, colours, shapes and
// cursor they should, and the SVG holds them where they belong.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>

#include "platform/headless.h"
#include "platform/pc.h"
#include "tools/svg/screen_svg.h"

namespace {

using svg::Glyphs;
using svg::Rect;

platform::Cell MakeCell(std::uint8_t ch, std::uint8_t attr) { return static_cast<platform::Cell>(attr << 8 | ch); }

svg::ScreenImage BlankScreen() {
  svg::ScreenImage s;
  s.cells.fill(MakeCell(' ', 0x07));
  return s;
}

void Put(svg::ScreenImage& s, int column, int row, std::uint8_t ch, std::uint8_t attr) {
  s.cells[(row - 1) * platform::kScreenCols + (column - 1)] = MakeCell(ch, attr);
}

TEST(ScreenSvg, TextRunsKeepTheirColoursAndBreakAtBlanks) {
  svg::ScreenImage s = BlankScreen();
  Put(s, 1, 1, 'A', 0x1E);  // Yellow on Blue
  Put(s, 2, 1, 'B', 0x1E);
  Put(s, 3, 1, 'C', 0x1F);  // White on Blue: a new run
  Put(s, 5, 1, 'D', 0x1F);  // after a blank: a new run
  Put(s, 80, 25, 0x01, 0x9C);  // blinking LightRed on Blue: blink ignored
  svg::Picture p = svg::Paint(s);
  ASSERT_EQ(p.text.size(), 4u);
  EXPECT_EQ(p.text[0].column, 1);
  EXPECT_EQ(p.text[0].colour, 14);
  EXPECT_EQ(p.text[0].bytes, (std::vector<std::uint8_t>{'A', 'B'}));
  EXPECT_EQ(p.text[1].column, 3);
  EXPECT_EQ(p.text[1].colour, 15);
  EXPECT_EQ(p.text[2].column, 5);
  EXPECT_EQ(p.text[3].row, 25);
  EXPECT_EQ(p.text[3].colour, 12);

  // Backgrounds: Blue under columns 1-3 and 5 of row 1 (column 4 is a
  // blank on Black) and under the blinking cell; black is the page.
  ASSERT_EQ(p.backgrounds.size(), 3u);
  EXPECT_EQ(p.backgrounds[0].colour, 1);
  EXPECT_DOUBLE_EQ(p.backgrounds[0].x, 0);
  EXPECT_DOUBLE_EQ(p.backgrounds[0].width, 3 * svg::kCellWidth);
  EXPECT_DOUBLE_EQ(p.backgrounds[1].x, 4 * svg::kCellWidth);
  EXPECT_DOUBLE_EQ(p.backgrounds[1].width, svg::kCellWidth);
  EXPECT_EQ(p.backgrounds[2].colour, 1);
  EXPECT_DOUBLE_EQ(p.backgrounds[2].x, 79 * svg::kCellWidth);
  EXPECT_DOUBLE_EQ(p.backgrounds[2].y, 24 * svg::kCellHeight);
}

TEST(ScreenSvg, BlankCellsDrawNothing) {
  svg::ScreenImage s = BlankScreen();
  for (std::uint8_t blank : {std::uint8_t{0x00}, std::uint8_t{0x20}, std::uint8_t{0xFF}}) Put(s, 10, 3, blank, 0x0F);
  svg::Picture p = svg::Paint(s);
  EXPECT_TRUE(p.text.empty());
  EXPECT_TRUE(p.shapes.empty());
  EXPECT_TRUE(p.backgrounds.empty());
}

// Bounding box of the shapes drawn for one cell.
struct Box {
  double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
};
Box Bounds(const std::vector<Rect>& shapes) {
  Box b;
  for (const Rect& r : shapes) {
    b.left = std::min(b.left, r.x);
    b.top = std::min(b.top, r.y);
    b.right = std::max(b.right, r.x + r.width);
    b.bottom = std::max(b.bottom, r.y + r.height);
  }
  return b;
}

TEST(ScreenSvg, FrameLinesAndBlocksAreShapesThatReachTheCellEdges) {
  struct Case {
    std::uint8_t ch;
    std::size_t rects;
    bool left, top, right, bottom;  // which edges the shape touches
  };
  // Counts after the halves of a straight line have been joined.
  const Case cases[] = {
      {0xC4, 1, true, false, true, false},   // ─
      {0xCD, 2, true, false, true, false},   // ═
      {0xB3, 1, false, true, false, true},   // │
      {0xBA, 2, false, true, false, true},   // ║
      {0xC9, 4, false, false, true, true},   // ╔
      {0xBC, 4, true, true, false, false},   // ╝
      {0xC5, 2, true, true, true, true},     // ┼
      {0xCE, 8, true, true, true, true},     // ╬: four corners, nothing joins
      {0xDB, 1, true, true, true, true},     // █
      {0xDF, 1, true, true, true, false},    // ▀
      {0xDC, 1, true, false, true, true},    // ▄
      {0xB1, 1, true, true, true, true},     // ▒
  };
  for (const Case& c : cases) {
    svg::ScreenImage s = BlankScreen();
    Put(s, 2, 2, c.ch, 0x1F);
    svg::Picture p = svg::Paint(s);
    EXPECT_TRUE(p.text.empty()) << int(c.ch);
    ASSERT_EQ(p.shapes.size(), c.rects) << int(c.ch);
    for (const Rect& r : p.shapes) EXPECT_EQ(r.colour, 15) << int(c.ch);
    Box b = Bounds(p.shapes);
    const double x = svg::kCellWidth, y = svg::kCellHeight;
    EXPECT_EQ(b.left <= x, c.left) << int(c.ch);
    EXPECT_EQ(b.top <= y, c.top) << int(c.ch);
    EXPECT_EQ(b.right >= 2 * x, c.right) << int(c.ch);
    EXPECT_EQ(b.bottom >= 2 * y, c.bottom) << int(c.ch);
    // Never outside the cell.
    EXPECT_GE(b.left, x - 1e-9);
    EXPECT_GE(b.top, y - 1e-9);
    EXPECT_LE(b.right, 2 * x + 1e-9);
    EXPECT_LE(b.bottom, 2 * y + 1e-9);
  }
  // The shades differ only in how much of the colour shows.
  svg::ScreenImage s = BlankScreen();
  Put(s, 1, 1, 0xB0, 0x07);
  Put(s, 2, 1, 0xB2, 0x07);
  svg::Picture p = svg::Paint(s);
  ASSERT_EQ(p.shapes.size(), 2u);
  EXPECT_LT(p.shapes[0].opacity, p.shapes[1].opacity);
}

TEST(ScreenSvg, DoubleCornerLinesMeet) {
  // ╔: the outer lines meet at one corner, the inner ones at another.
  svg::ScreenImage s = BlankScreen();
  Put(s, 1, 1, 0xC9, 0x0F);
  svg::Picture p = svg::Paint(s);
  ASSERT_EQ(p.shapes.size(), 4u);
  std::vector<Rect> across, down;
  for (const Rect& r : p.shapes) (r.width > r.height ? across : down).push_back(r);
  ASSERT_EQ(across.size(), 2u);
  ASSERT_EQ(down.size(), 2u);
  auto byPosition = [](const Rect& a, const Rect& b) { return a.x + a.y < b.x + b.y; };
  std::sort(across.begin(), across.end(), byPosition);
  std::sort(down.begin(), down.end(), byPosition);
  const Rect &outerH = across[0], &innerH = across[1], &outerV = down[0], &innerV = down[1];
  EXPECT_DOUBLE_EQ(outerH.x, outerV.x) << "outer lines start at the same column";
  EXPECT_DOUBLE_EQ(outerV.y, outerH.y);
  EXPECT_DOUBLE_EQ(innerH.x, innerV.x);
  EXPECT_DOUBLE_EQ(innerV.y, innerH.y);
  EXPECT_LT(outerH.y, innerH.y);
  EXPECT_LT(outerV.x, innerV.x);
  EXPECT_DOUBLE_EQ(outerH.x + outerH.width, svg::kCellWidth);
  EXPECT_DOUBLE_EQ(outerV.y + outerV.height, svg::kCellHeight);
}

TEST(ScreenSvg, NeighbouringLinesBecomeOneShape) {
  // A frame's top edge: ╔══════╗ gives two long lines, not a piece a cell.
  svg::ScreenImage s = BlankScreen();
  Put(s, 1, 1, 0xC9, 0x1F);
  for (int c = 2; c <= 7; ++c) Put(s, c, 1, 0xCD, 0x1F);
  Put(s, 8, 1, 0xBB, 0x1F);
  svg::Picture p = svg::Paint(s);
  std::size_t longLines = 0;
  for (const Rect& r : p.shapes)
    if (r.width > 6 * svg::kCellWidth) ++longLines;
  EXPECT_EQ(longLines, 2u);
  EXPECT_EQ(p.shapes.size(), 6u);  // the two lines and the corners' four downward strokes
}

TEST(ScreenSvg, CursorFollowsItsShapeAndOnlyWhenShown) {
  svg::ScreenImage s = BlankScreen();
  Put(s, 7, 4, 'x', 0x0E);
  s.cursorColumn = 7;
  s.cursorRow = 4;
  s.cursorVisible = false;
  EXPECT_TRUE(svg::Paint(s).cursor.empty());
  s.cursorVisible = true;
  s.cursorStart = 13;
  s.cursorEnd = 14;
  svg::Picture p = svg::Paint(s);
  ASSERT_EQ(p.cursor.size(), 1u);
  EXPECT_DOUBLE_EQ(p.cursor[0].x, 6 * svg::kCellWidth);
  EXPECT_DOUBLE_EQ(p.cursor[0].y, 3 * svg::kCellHeight + 13 * svg::kCellHeight / 16.0);
  EXPECT_DOUBLE_EQ(p.cursor[0].height, 2 * svg::kCellHeight / 16.0);
  EXPECT_EQ(p.cursor[0].colour, 14);
  s.cursorStart = 0x20;  // the hidden shape
  s.cursorEnd = 0;
  EXPECT_TRUE(svg::Paint(s).cursor.empty());
}

TEST(ScreenSvg, DocumentHoldsGlyphsColoursAndEscapes) {
  headless::Start();
  platform::Cell* page = platform::VideoMemory();
  const std::string text = "<Tom & \"Jerry\">";
  for (std::size_t i = 0; i < text.size(); ++i) page[i] = MakeCell(static_cast<std::uint8_t>(text[i]), 0x0B);
  page[80] = MakeCell(0x01, 0x4F);  // ☺ White on Red, row 2
  page[81] = MakeCell(0x82, 0x4F);  // é
  page[82] = MakeCell(0xE3, 0x4F);  // π
  platform::SetCursorShape(0x20, 0);
  std::string doc = svg::RenderSvg(svg::CaptureScreen(), "Tom & Jerry");

  EXPECT_EQ(doc.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"800\" height=\"500\"", 0), 0u);
  EXPECT_NE(doc.find("<title>Tom &amp; Jerry</title>"), std::string::npos);
  // Blanks break the runs; each glyph has its own cell's column.
  EXPECT_NE(doc.find("<text x=\"0 10 20 30\" y=\"15\" fill=\"#55ffff\">&lt;Tom</text>"), std::string::npos);
  EXPECT_NE(doc.find("<text x=\"50\" y=\"15\" fill=\"#55ffff\">&amp;</text>"), std::string::npos);
  EXPECT_NE(doc.find("fill=\"#55ffff\">&quot;Jerry&quot;&gt;</text>"), std::string::npos) << doc;
  EXPECT_NE(doc.find("<text x=\"0 10 20\" y=\"35\" fill=\"#ffffff\">☺éπ</text>"), std::string::npos) << doc;
  EXPECT_NE(doc.find("<rect x=\"0\" y=\"20\" width=\"30\" height=\"20\" fill=\"#aa0000\"/>"), std::string::npos)
      << doc;
  // The page, the red run, and no cursor: it was hidden.
  std::size_t rects = 0;
  for (std::size_t at = doc.find("<rect"); at != std::string::npos; at = doc.find("<rect", at + 1)) ++rects;
  EXPECT_EQ(rects, 2u);
  EXPECT_EQ(doc.substr(doc.size() - 7), "</svg>\n");
  // Every element is closed and nothing is left raw that XML forbids.
  for (char c : doc) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << int(c);
  EXPECT_EQ(std::regex_search(doc, std::regex("&(?!amp;|lt;|gt;|quot;)")), false);
}

}  // namespace

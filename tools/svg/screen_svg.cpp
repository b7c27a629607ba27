/*
 * Copies the text screen out of video memory and draws it as a standalone SVG. CaptureScreen takes
 * the snapshot, and Paint sorts its cells into background runs, line and block shapes, text runs
 * and a cursor. RenderSvg writes these in that order, because later elements cover earlier ones.
 * Box-drawing and block characters become rectangles instead of font glyphs, so that they meet
 * exactly whatever font the viewer has.
 */
#include "tools/svg/screen_svg.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "platform/backend.h"
#include "platform/terminal/glyphs.h"

namespace svg {

// Indexed by the four-bit colour of a cell's attribute. Entry 6 is brown, not the dark yellow
// #aaaa00 that the pattern of the others would give, as on PC colour displays.
const std::array<const char*, 16> kPcColours = {
    "#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
    "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff",
};

namespace {

constexpr double kStroke = 1.5;
// With the stroke of 1.5, each line of a pair covers the distance from 1.75 to 3.25 from the
// centre.
constexpr double kDoubleGap = 2.5;  // distance of each double line from the centre

// Lines of a box-drawing glyph towards up, down, left and right: 0 none,
// 1 single, 2 double. Bytes 0xB3 to 0xDA.
struct Arms {
  std::uint8_t up, down, left, right;
};
// Indexed by the byte minus kFirstBox, in character set order. 0xC9, the double corner open to the
// right and below, is entry 22: {0, 2, 0, 2}. The assertion below checks the number of entries,
// not their order.
constexpr Arms kBoxArms[] = {
    {1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 2, 0}, {2, 2, 1, 0}, {0, 2, 1, 0}, {0, 1, 2, 0}, {2, 2, 2, 0},
    {2, 2, 0, 0}, {0, 2, 2, 0}, {2, 0, 2, 0}, {2, 0, 1, 0}, {1, 0, 2, 0}, {0, 1, 1, 0}, {1, 0, 0, 1},
    {1, 0, 1, 1}, {0, 1, 1, 1}, {1, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}, {1, 1, 0, 2}, {2, 2, 0, 1},
    {2, 0, 0, 2}, {0, 2, 0, 2}, {2, 0, 2, 2}, {0, 2, 2, 2}, {2, 2, 0, 2}, {0, 0, 2, 2}, {2, 2, 2, 2},
    {1, 0, 2, 2}, {2, 0, 1, 1}, {0, 1, 2, 2}, {0, 2, 1, 1}, {2, 0, 0, 1}, {1, 0, 0, 2}, {0, 1, 0, 2},
    {0, 2, 0, 1}, {2, 2, 1, 1}, {1, 1, 2, 2}, {1, 0, 1, 0}, {0, 1, 0, 1},
};
constexpr std::uint8_t kFirstBox = 0xB3;
constexpr std::uint8_t kLastBox = 0xDA;
static_assert(sizeof kBoxArms / sizeof kBoxArms[0] == kLastBox - kFirstBox + 1);

bool IsBlank(std::uint8_t ch) { return ch == 0x00 || ch == 0x20 || ch == 0xFF; }

// Covers the shades 0xB0 to 0xB2, the box characters 0xB3 to 0xDA and the solid blocks 0xDB to
// 0xDF. BlockShape passes whatever it has no case for to BoxShape, so a wider range here would
// index outside kBoxArms.
bool IsShape(std::uint8_t ch) { return (ch >= 0xB0 && ch <= 0xDF); }

// Where a line of an arm begins near the centre, as a distance from the
// centre towards the arm's own edge (negative: it reaches past the centre).
// Lines start at the outer side of the line they meet, so corners close.
double DoubleLineStart(std::uint8_t sameSide, std::uint8_t otherSide) {
  // sameSide is the weight of the crossing arm on the side where this line lies, otherSide that of
  // the arm across the centre. For the right arm of 0xC9 the upper line gets (0, 2) and starts at
  // -3.25, the outer side of the corner; the lower line gets (2, 0) and starts at 1.75, the inner
  // side.
  if (sameSide == 2) return kDoubleGap - kStroke / 2;  // stops at the crossing double line
  if (sameSide == 1) return -kStroke / 2;              // meets the single line
  if (otherSide == 2) return -kDoubleGap - kStroke / 2;  // outer line of a corner
  return -kStroke / 2;
}

// across1 and across2 are the weights of the two arms at right angles, opposite that of the arm
// straight across. For 0xC7 the single right arm gets (2, 2, 0) and starts at 1.75, on the near
// line. For 0xD5 the single arm down gets (0, 2, 0) and starts at -3.25, so it reaches the upper
// of the two lines.
double SingleLineStart(std::uint8_t across1, std::uint8_t across2, std::uint8_t opposite) {
  if (opposite == 0) {
    // A tee on a double line stops at its near line; a corner with a double
    // line reaches its far one.
    if (across1 == 2 && across2 == 2) return kDoubleGap - kStroke / 2;
    if ((across1 == 2 && across2 == 0) || (across1 == 0 && across2 == 2)) return -kDoubleGap - kStroke / 2;
  }
  // Reaches half a stroke past the centre, so the two halves of a straight line overlap and
  // MergeRuns can join them.
  return -kStroke / 2;
}

// ch must lie between kFirstBox and kLastBox, as it indexes the table unchecked.
void BoxShape(std::vector<Rect>& out, double x, double y, std::uint8_t ch, std::uint8_t colour) {
  const Arms a = kBoxArms[ch - kFirstBox];
  const double cx = x + kCellWidth / 2.0, cy = y + kCellHeight / 2.0;
  const double right = x + kCellWidth, bottom = y + kCellHeight;
  // For a left arm the start lies to the right of the edge; swapping keeps the width positive.
  auto horizontal = [&](double from, double to, double lineY) {
    if (to < from) std::swap(from, to);
    out.push_back({from, lineY - kStroke / 2, to - from, kStroke, colour});
  };
  auto vertical = [&](double from, double to, double lineX) {
    if (to < from) std::swap(from, to);
    out.push_back({lineX - kStroke / 2, from, kStroke, to - from, colour});
  };
  // Right and left arms: lines above and below the centre line.
  for (int side : {+1, -1}) {
    std::uint8_t weight = side > 0 ? a.right : a.left;
    std::uint8_t opposite = side > 0 ? a.left : a.right;
    double edge = side > 0 ? right : x;
    if (weight == 1) {
      horizontal(cx + side * SingleLineStart(a.up, a.down, opposite), edge, cy);
    } else if (weight == 2) {
      // The upper line has the arm going up on its own side, the lower line the arm going down, so
      // the arguments change places. Multiplying by side mirrors the distance for the left arm.
      horizontal(cx + side * DoubleLineStart(a.up, a.down), edge, cy - kDoubleGap);
      horizontal(cx + side * DoubleLineStart(a.down, a.up), edge, cy + kDoubleGap);
    }
  }
  // The same for the arms down and up, with left and right as the crossing arms.
  for (int side : {+1, -1}) {
    std::uint8_t weight = side > 0 ? a.down : a.up;
    std::uint8_t opposite = side > 0 ? a.up : a.down;
    double edge = side > 0 ? bottom : y;
    if (weight == 1) {
      vertical(cy + side * SingleLineStart(a.left, a.right, opposite), edge, cx);
    } else if (weight == 2) {
      vertical(cy + side * DoubleLineStart(a.left, a.right), edge, cx - kDoubleGap);
      vertical(cy + side * DoubleLineStart(a.right, a.left), edge, cx + kDoubleGap);
    }
  }
}

void BlockShape(std::vector<Rect>& out, double x, double y, std::uint8_t ch, std::uint8_t colour) {
  const double w = kCellWidth, h = kCellHeight;
  switch (ch) {
    // The shades are drawn as a whole cell at a quarter, half and three quarters of the opacity,
    // not as dot patterns, which would flicker when scaled.
    case 0xB0: out.push_back({x, y, w, h, colour, 0.25}); break;
    case 0xB1: out.push_back({x, y, w, h, colour, 0.5}); break;
    case 0xB2: out.push_back({x, y, w, h, colour, 0.75}); break;
    case 0xDB: out.push_back({x, y, w, h, colour}); break;
    case 0xDC: out.push_back({x, y + h / 2, w, h / 2, colour}); break;
    case 0xDD: out.push_back({x, y, w / 2, h, colour}); break;
    case 0xDE: out.push_back({x + w / 2, y, w / 2, h, colour}); break;
    case 0xDF: out.push_back({x, y, w, h / 2, colour}); break;
    default: BoxShape(out, x, y, ch, colour); break;
  }
}

// Lines and blocks of neighbouring cells joined into one shape each, so no
// seam shows between cells when the picture is scaled.
std::vector<Rect> MergeRuns(std::vector<Rect> rects, bool horizontal) {
  // The position across the run, the thickness and the look come first and the position along the
  // run last. Sorting thus puts pieces that can be joined next to each other, and comparing with
  // the last output alone is enough.
  auto key = [horizontal](const Rect& r) {
    return horizontal ? std::tuple(r.y, r.height, r.colour, r.opacity, r.x)
                      : std::tuple(r.x, r.width, r.colour, r.opacity, r.y);
  };
  std::stable_sort(rects.begin(), rects.end(), [&](const Rect& a, const Rect& b) { return key(a) < key(b); });
  std::vector<Rect> out;
  for (const Rect& r : rects) {
    if (!out.empty()) {
      Rect& l = out.back();
      bool sameLine = horizontal ? (l.y == r.y && l.height == r.height) : (l.x == r.x && l.width == r.width);
      bool sameLook = l.colour == r.colour && l.opacity == r.opacity;
      double end = horizontal ? l.x + l.width : l.y + l.height;
      double start = horizontal ? r.x : r.y;
      // Pieces join when they touch or overlap; the small allowance absorbs rounding in the sums.
      // The exact comparisons above work because pieces in one row or column get their coordinates
      // from the same arithmetic.
      if (sameLine && sameLook && start <= end + 1e-9) {
        // The larger end is kept, so a piece lying inside the previous one does not shorten it.
        double newEnd = std::max(end, horizontal ? r.x + r.width : r.y + r.height);
        if (horizontal)
          l.width = newEnd - l.x;
        else
          l.height = newEnd - l.y;
        continue;
      }
    }
    out.push_back(r);
  }
  return out;
}

std::string Number(double v) {
  char text[32];
  // Keeps up to six significant digits and drops trailing zeros: 12.0 is written as 12 and 12.25
  // stays as it is.
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

void AppendRect(std::string& out, const Rect& r) {
  out += "<rect x=\"" + Number(r.x) + "\" y=\"" + Number(r.y) + "\" width=\"" + Number(r.width) +
         "\" height=\"" + Number(r.height) + "\" fill=\"" + kPcColours[r.colour & 0x0F] + "\"";
  if (r.opacity < 1.0) out += " fill-opacity=\"" + Number(r.opacity) + "\"";
  out += "/>\n";
}

// Works byte by byte, which leaves UTF-8 intact: the bytes of a longer character are all 0x80 or
// above and match none of the cases.
std::string XmlText(std::string_view utf8) {
  std::string out;
  for (char c : utf8) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

ScreenImage CaptureScreen() {
  ScreenImage s;
  const platform::Cell* page = platform::VideoMemory();
  std::copy(page, page + platform::kScreenCells, s.cells.begin());
  s.cursorVisible = !platform::CursorHidden();
  // The platform counts columns and rows from 0, the snapshot from 1.
  s.cursorColumn = platform::CursorColumn0() + 1;
  s.cursorRow = platform::CursorRow0() + 1;
  s.cursorStart = platform::CursorStartLine();
  s.cursorEnd = platform::CursorEndLine();
  return s;
}

// A cell holds the character in its low byte, the foreground in bits 8 to 11 and the background in
// bits 12 to 14. 0x1F41 is an "A" in colour 15 on colour 1.
Picture Paint(const ScreenImage& screen) {
  Picture p;
  for (int row = 1; row <= platform::kScreenRows; ++row) {
    const double y = (row - 1) * kCellHeight;
    // Runs of one background colour; black is the page itself. The blink
    // bit is ignored: the background is bits 4-6 only.
    for (int column = 1; column <= platform::kScreenCols;) {
      auto bg = [&](int c) {
        return static_cast<std::uint8_t>((screen.cells[(row - 1) * platform::kScreenCols + (c - 1)] >> 12) & 0x07);
      };
      std::uint8_t colour = bg(column);
      int end = column;
      while (end < platform::kScreenCols && bg(end + 1) == colour) ++end;
      if (colour != 0)
        p.backgrounds.push_back({(column - 1) * double(kCellWidth), y, (end - column + 1) * double(kCellWidth),
                                 double(kCellHeight), colour});
      column = end + 1;
    }
    for (int column = 1; column <= platform::kScreenCols; ++column) {
      platform::Cell cell = screen.cells[(row - 1) * platform::kScreenCols + (column - 1)];
      auto ch = static_cast<std::uint8_t>(cell & 0xFF);
      auto fg = static_cast<std::uint8_t>((cell >> 8) & 0x0F);
      const double x = (column - 1) * kCellWidth;
      // A skipped blank leaves a gap in the columns, so the next glyph starts a new text run.
      if (IsBlank(ch)) continue;
      if (IsShape(ch)) {
        BlockShape(p.shapes, x, y, ch, fg);
        continue;
      }
      // A run goes on only in the same row and colour and at the very next column: one that starts
      // at column 5 with three bytes takes a glyph at column 8.
      Glyphs* last = p.text.empty() ? nullptr : &p.text.back();
      if (last && last->row == row && last->colour == fg &&
          last->column + static_cast<int>(last->bytes.size()) == column)
        last->bytes.push_back(ch);
      else
        p.text.push_back({column, row, fg, {ch}});
    }
  }
  // Rows are joined first, then bars of equal position and width are stacked, so a filled area of
  // several rows ends as one rectangle.
  p.shapes = MergeRuns(MergeRuns(std::move(p.shapes), true), false);
  // A cursor whose start line lies below its end line is not drawn, nor is one outside the screen.
  if (screen.cursorVisible && screen.cursorColumn >= 1 && screen.cursorColumn <= platform::kScreenCols &&
      screen.cursorRow >= 1 && screen.cursorRow <= platform::kScreenRows && screen.cursorStart <= screen.cursorEnd) {
    platform::Cell cell =
        screen.cells[(screen.cursorRow - 1) * platform::kScreenCols + (screen.cursorColumn - 1)];
    // Cursor lines count as sixteenths of the cell and are capped at 15. The end line is included,
    // hence the + 1: start 14 and end 15 fill the lowest eighth.
    const double line = kCellHeight / 16.0;
    double top = std::min<int>(screen.cursorStart, 15) * line;
    double bottom = (std::min<int>(screen.cursorEnd, 15) + 1) * line;
    p.cursor.push_back({(screen.cursorColumn - 1) * double(kCellWidth), (screen.cursorRow - 1) * kCellHeight + top,
                        double(kCellWidth), bottom - top, static_cast<std::uint8_t>((cell >> 8) & 0x0F)});
  }
  return p;
}

std::string RenderSvg(const ScreenImage& screen, const std::string& title) {
  const int width = platform::kScreenCols * kCellWidth, height = platform::kScreenRows * kCellHeight;
  Picture p = Paint(screen);
  std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) +
                    "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(width) + " " +
                    std::to_string(height) + "\" role=\"img\" shape-rendering=\"crispEdges\">\n";
  out += "<title>" + XmlText(title) + "</title>\n";
  out += "<style>text{font-family:'DejaVu Sans Mono','Menlo','Consolas','Liberation Mono',monospace;"
         "font-size:16px;white-space:pre}</style>\n";
  // Paint leaves out black backgrounds, so this rectangle supplies them.
  out += "<rect width=\"100%\" height=\"100%\" fill=\"" + std::string(kPcColours[0]) + "\"/>\n";
  for (const Rect& r : p.backgrounds) AppendRect(out, r);
  for (const Rect& r : p.shapes) AppendRect(out, r);
  for (const Glyphs& g : p.text) {
    // Every glyph at its own cell, whatever the font's advance.
    std::string xs, chars;
    for (std::size_t i = 0; i < g.bytes.size(); ++i) {
      // SVG takes a list of x positions, one per character, so every glyph gets the left edge of
      // its own cell.
      xs += (i ? " " : "") + std::to_string((g.column - 1 + static_cast<int>(i)) * kCellWidth + 0);
      chars += XmlText(platform::terminal::Cp437Glyph(g.bytes[i]));
    }
    // y is the baseline of the text, 15 units below the top of the cell.
    out += "<text x=\"" + xs + "\" y=\"" + std::to_string((g.row - 1) * kCellHeight + 15) + "\" fill=\"" +
           kPcColours[g.colour] + "\">" + chars + "</text>\n";
  }
  for (const Rect& r : p.cursor) AppendRect(out, r);
  out += "</svg>\n";
  return out;
}

}  // namespace svg

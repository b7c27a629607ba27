#include "toolkit/screen/frames.h"

#include <algorithm>

#include "toolkit/screen/strings.h"
#include "toolkit/screen/video.h"
#include "toolkit/screen/writer.h"

namespace toolkit {

std::uint8_t ScrollUpChar = 24;
std::uint8_t ScrollDownChar = 25;
std::uint8_t ScrollLeftChar = 27;
std::uint8_t ScrollRightChar = 26;
std::uint8_t ScrollThumbChar = 8;
std::uint8_t ScrollTrackChar = 176;

// Repeats the initial values above, so a changed default has to be changed in both places.
void ScrollBarDefaults() {
  ScrollUpChar = 24;
  ScrollDownChar = 25;
  ScrollLeftChar = 27;
  ScrollRightChar = 26;
  ScrollThumbChar = 8;
  ScrollTrackChar = 176;
}

namespace {

using namespace border;

// 3-D sets: top-left, horizontal, top-right, vertical, bottom-right, bottom-left.
constexpr char k3DSets[2][7] = {"\xDA\xC4\xBF\xB3\xD9\xC0", "\xC9\xCD\xBB\xBA\xBC\xC8"};

std::string One(char ch) { return std::string(1, ch); }
std::string One(std::uint8_t ch) { return std::string(1, static_cast<char>(ch)); }

// A run of n characters; none for n below 1.
std::string Run(int n, char ch) { return Replicate(static_cast<std::uint8_t>(std::clamp(n, 0, 255)), ch); }

using B = std::uint8_t;
// Narrows modulo 256, so a position of 256 becomes 0.
B Byte(int v) { return static_cast<B>(v); }

// Draws only the rows strictly between y1 and y2, leaving the corners to the caller; with y2 = y1
// + 1 nothing is written.
void Sides(B x1, B y1, B x2, B y2, B attr, const char* set) {
  for (int row = y1 + 1; row <= y2 - 1; ++row) {
    WriteAt(x1, Byte(row), attr, One(set[kLeft]));
    WriteAt(x2, Byte(row), attr, One(set[kRight]));
  }
}

// The run fills the cells between the corners: x1 = 5 and x2 = 10 give 10 - 5 - 1 = 4 characters
// in columns 6 to 9. Adjacent corners give an empty run.
void BottomLine(B x1, B x2, B y2, B attr, const char* set) {
  WriteAt(x1, y2, attr, One(set[kBottomLeft]));
  WriteAt(Byte(x1 + 1), y2, attr, Run(x2 - x1 - 1, set[kBottom]));
  WriteAt(x2, y2, attr, One(set[kBottomRight]));
}

// Writes the border cells only, so whatever stands inside the frame stays there.
void LineFrame(B x1, B y1, B x2, B y2, B attr, const char* set) {
  WriteAt(x1, y1, attr, One(set[kTopLeft]));
  WriteAt(Byte(x1 + 1), y1, attr, Run(x2 - x1 - 1, set[kTop]));
  WriteAt(x2, y1, attr, One(set[kTopRight]));
  Sides(x1, y1, x2, y2, attr, set);
  BottomLine(x1, x2, y2, attr, set);
}

}  // namespace

// Styles 0 to 9 are fixed looks, and a higher value is itself the character the frame is made of.
// Only styles 5, 7, 8 and 9 clear the inside.
void DrawBox(B x1, B y1, B x2, B y2, B attr, B style) {
  int w = x2 - x1 + 1;
  switch (style) {
    case 0:
    case 1:
    case 2: LineFrame(x1, y1, x2, y2, attr, kBorderSets[style]); break;
    case 3: WriteAt(x1, y1, attr, Run(w, ' ')); break;
    case 4: LineFrame(x1, y1, x2, y2, attr, kBorderSets[1]); break;
    case 5:
      ClearArea(x1, y1, x2, y2, attr);
      WriteAt(x1, y1, attr, Run(w, '\xDF'));
      WriteAt(x1, Byte(y1 + 2), attr, Run(w, '\xC4'));
      break;
    // A full-width blank row in attr takes the place of the top edge, and the single-line sides
    // start just below it.
    case 6:
      WriteAt(x1, y1, attr, Run(w, ' '));
      Sides(x1, y1, x2, y2, attr, kBorderSets[1]);
      BottomLine(x1, x2, y2, attr, kBorderSets[1]);
      break;
    // Styles 7 and 8 differ only in swapped light and dark colours, which reverses the relief;
    // both keep the background of attr.
    case 7: Draw3DFrame(x1, y1, x2, y2, MakeAttr(15, BackOf(attr)), MakeAttr(0, BackOf(attr)), 1); break;
    case 8: Draw3DFrame(x1, y1, x2, y2, MakeAttr(0, BackOf(attr)), MakeAttr(15, BackOf(attr)), 1); break;
    case 9: {
      ClearArea(x1, y1, x2, y2, attr);
      B dash = MakeAttr(0, BackOf(attr));
      for (int column = x1; column <= x2; ++column) {
        // The pattern follows the parity of the screen column, not the distance from x1: columns 2
        // to 5 give line, bracket, line, bracket.
        if (column % 2 == 1)
          WriteAt(Byte(column), Byte(y1 + 3), 0x0F, "(");
        else
          WriteAt(Byte(column), Byte(y1 + 3), dash, One('\xC4'));
      }
      break;
    }
    // The top and bottom rows include the corners, so the loop covers only the rows between. Style
    // 42, for example, frames the area with asterisks.
    default: {
      char ch = static_cast<char>(style);
      WriteAt(x1, y1, attr, Run(w, ch));
      WriteAt(x1, y2, attr, Run(w, ch));
      for (int row = y1 + 1; row <= y2 - 1; ++row) {
        WriteAt(x1, Byte(row), attr, One(ch));
        WriteAt(x2, Byte(row), attr, One(ch));
      }
      break;
    }
  }
}

// The frame is inset by one column on each side, standing in columns x1 + 1 and x2 - 1, while the
// outer columns stay blank as a margin.
void Draw3DFrame(B x1, B y1, B x2, B y2, B light, B dark, B lines) {
  ClearArea(x1, y1, x2, y2, light);
  // Below six columns or three rows there is no room for the inset frame, and the area is left
  // merely cleared.
  if (x2 - x1 <= 4 || y2 - y1 <= 1) return;
  const char* set = k3DSets[lines == 2 ? 1 : 0];
  enum { kTL, kH, kTR, kV, kBR, kBL };
  // Cells between the inset corners: x1 = 1 and x2 = 10 put the corners at 2 and 9 and leave 10 -
  // 1 - 3 = 6 cells, columns 3 to 8.
  int edge = x2 - x1 - 3;
  // The light parts keep the light colour of the clear, so only characters.
  WriteChars(Byte(x1 + 1), y1, One(set[kTL]));
  WriteChars(Byte(x1 + 2), y1, Run(edge, set[kH]));
  WriteChars(Byte(x1 + 1), y2, One(set[kBL]));
  for (int row = y1 + 1; row <= y2 - 1; ++row) WriteChars(Byte(x1 + 1), Byte(row), One(set[kV]));
  // The top-right corner, right side and bottom edge need WriteAt because their colour differs
  // from the one the clear left behind.
  WriteAt(Byte(x2 - 1), y1, dark, One(set[kTR]));
  for (int row = y1 + 1; row <= y2 - 1; ++row) WriteAt(Byte(x2 - 1), Byte(row), dark, One(set[kV]));
  WriteAt(Byte(x2 - 1), y2, dark, One(set[kBR]));
  WriteAt(Byte(x1 + 2), y2, dark, Run(edge, set[kH]));
}

// Scales current into the cells between the arrows. With lo = 1, hi = 12, current = 50 and total =
// 100, span is 10, p is 5 and the thumb lands on 7. Capping current first also makes a total of
// zero or less return 0 before the division.
B ThumbPos(B lo, B hi, std::int32_t current, std::int32_t total) {
  current = std::min(current, total);
  if (current <= 0) return 0;
  int span = hi - lo - 1;
  if (span <= 0) return 0;
  // Only the full total reaches the last track cell by this path, and it is tested before current
  // == 1, so 1 of 1 shows the end.
  if (current >= total) return Byte(hi - 1);
  // 64-bit: span times a large position would overflow 32 bits.
  std::int64_t p = static_cast<std::int64_t>(span) * current / total;
  // Position 1 is pinned to the first track cell even on a short list: 1 of 5 over a span of 10
  // would otherwise start two cells further on.
  if (p <= 0 || current == 1) return Byte(lo + 1);
  return Byte(lo + 1 + p);
}

void DrawVScrollBar(B x, B y1, B y2, B attr, std::int32_t current, std::int32_t total) {
  WriteAt(x, y1, attr, One(ScrollUpChar));
  WriteAt(x, y2, attr, One(ScrollDownChar));
  for (int row = y1 + 1; row <= y2 - 1; ++row) WriteAt(x, Byte(row), attr, One(ScrollTrackChar));
  // Drawn after the track because it overwrites one of its cells; a result of 0 leaves the track
  // bare.
  if (B thumb = ThumbPos(y1, y2, current, total)) WriteAt(x, thumb, attr, One(ScrollThumbChar));
}

void DrawHScrollBar(B x1, B x2, B y, B attr, std::int32_t current, std::int32_t total) {
  WriteAt(x1, y, attr, One(ScrollLeftChar));
  WriteAt(x2, y, attr, One(ScrollRightChar));
  WriteAt(Byte(x1 + 1), y, attr, Run(x2 - x1 - 1, static_cast<char>(ScrollTrackChar)));
  if (B thumb = ThumbPos(x1, x2, current, total)) WriteAt(thumb, y, attr, One(ScrollThumbChar));
}

// Uses one column and one row beyond x2 and y for the shadow, so the caller must leave room for
// them.
void DrawButton(B x1, B x2, B y, B hot, B normal, const std::string& caption) {
  int w = x2 - x1 + 1;
  WriteAt(x1, y, normal, Run(w, ' '));
  WriteHot(x1, y, hot, normal, caption);
  // The shadow takes the background of what lies under it.
  B shadow = MakeAttr(ColorInUse() ? 0 : 8, BackOf(ReadAttr(Byte(x1 + 1), Byte(y + 1))));
  // Shifted one column right, this row covers x1 + 1 to x2 + 1 and meets the half-height cell
  // beside the face at the corner.
  WriteAt(Byte(x1 + 1), Byte(y + 1), shadow, Run(w, '\xDF'));
  WriteAt(Byte(x2 + 1), y, shadow, One('\xDC'));
}

void DrawButtonDown(B x1, B x2, B y, B hot, B normal, const std::string& caption) {
  int w = x2 - x1 + 1;
  WriteAt(Byte(x1 + 1), y, normal, Run(w, ' '));
  // Markers take no cell, so the caption is centred by its visible length. With x1 = 10, x2 = 19
  // and a two-character caption, it starts at 10 + 1 + (10 - 2) / 2 = 15.
  int len = static_cast<int>(RemoveChars(caption, 'A', HotKeyMarker).size());
  WriteHot(Byte(x1 + 1 + (w - len) / 2), y, hot, normal, caption);
  // The attribute found below is used to blank the shadow row and the column the face has moved
  // out of. The shadow cell at x2 + 1 needs no wiping, as the moved face covers it.
  B under = ReadAttr(Byte(x1 + 1), Byte(y + 1));
  WriteAt(Byte(x1 + 1), Byte(y + 1), under, Run(w, ' '));
  WriteAt(x1, y, under, " ");
}

}  // namespace toolkit

// Frame-style facts and extent arithmetic shared by the window module's
// drawing and its interactive actions.
#pragma once

#include <cstdint>

#include "toolkit/screen/window_rec.h"

namespace toolkit {

// The screen kept as the background while windows are open.
constexpr std::uint8_t kBackgroundSlot = 7;
// What a window record costs the heap check besides its cells.
constexpr std::int64_t kWindowRecordBytes = sizeof(WindowRec);

// Column of the close glyph in a framed top line; the icon covers 3 to 5.
constexpr std::uint8_t kFramedCloseColumn = 4;
inline constexpr char kTitleBarCloseIcon[] = " - ";
inline constexpr char kTitleBarZoomIcon[] = " \x12 ";

// Box styles with "[ ]" or "< >" icons.
constexpr bool IsFramedStyle(std::uint8_t style) {
  return style == 1 || style == 2 || style == 4 || style == 7 || style == 8;
}
// Styles whose top row is a title bar with " - " and zoom icons.
constexpr bool IsTitleBarStyle(std::uint8_t style) { return style == 3 || style == 6; }
constexpr bool Is3DStyle(std::uint8_t style) { return style == 7 || style == 8; }

// The window's outer extent in screen cells.
inline SignedRect ExtentOf(const WindowRec& w) {
  return SignedRect{w.X, w.Y, static_cast<std::int8_t>(w.X + w.Width - 1),
                    static_cast<std::int8_t>(w.Y + w.Height - 1)};
}

// Compared in whole numbers, so an edge past 127 cannot wrap into a match.
inline bool ExtentEquals(const WindowRec& w, const SignedRect& r) {
  return w.X == r.X1 && w.Y == r.Y1 && w.X + w.Width - 1 == r.X2 && w.Y + w.Height - 1 == r.Y2;
}

// The interior rectangle that the frame style leaves.
void SetInterior(WindowRec& w);

// Gives the window a new extent and a new (unpainted) buffer of that size.
void SetExtent(WindowRec& w, int x1, int y1, int x2, int y2);

}  // namespace toolkit

// A window: a record with its own cell buffer, chained bottom to top. The
// window module creates, fills and frees these; the screen writer (a window
// as write target, its cursor) and the compositor read them, which is why
// the record is declared at the screen layer, below both.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc.h"

namespace toolkit {

// Called while a window is stretched, with the outline's screen extent.
using ResizeProc = void (*)(std::uint16_t x1, std::uint16_t y1, std::uint16_t x2,
                            std::uint16_t y2);
inline void NoResize(std::uint16_t, std::uint16_t, std::uint16_t, std::uint16_t) {}

struct ByteRect {
  std::uint8_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};
struct SignedRect {
  std::int8_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

struct WindowRec {
  // Bit numbers in Flags (for TestBit / SetBit); bits 4 and 7 mean nothing.
  static constexpr std::uint8_t Closable = 0;        // close icon, close key and click
  static constexpr std::uint8_t Movable = 1;         // move key, dragging the top line
  static constexpr std::uint8_t ShowNumber = 2;      // number drawn in the top line
  static constexpr std::uint8_t Stretchable = 3;     // zoom icon, stretch corner
  static constexpr std::uint8_t Zoomed = 5;          // the window covers its bounds
  static constexpr std::uint8_t ClipToInterior = 6;  // writes are relative to and clipped to Interior

  // Width x Height cells, row by row from the top: character low, attribute high.
  std::vector<platform::Cell> Buffer;
  std::uint8_t Width = 0;   // outer extent, frame included
  std::uint8_t Height = 0;
  std::int8_t X = 1;  // screen column of the left edge; below 1 after a move off screen
  std::int8_t Y = 1;  // screen row of the top edge
  // The window directly above this one; null for the top window.
  WindowRec* Next = nullptr;
  std::uint8_t FrameStyle = 0;  // 0-9
  std::uint8_t Flags = 0;
  std::string Title;  // at most 80 characters
  // Colour slots 4 to 14 (Colours[0] is slot 4); use Colour(slot).
  std::array<std::uint8_t, 11> Colours{};
  std::uint8_t Number = 0;
  // Window-relative interior; the window's viewport as a write target.
  ByteRect Interior;
  // Screen area for moving, zooming and stretching.
  SignedRect Bounds;
  std::uint8_t MinWidth = 0;
  std::uint8_t MinHeight = 0;
  ResizeProc OnResize = NoResize;
  // The window's own cursor, relative to Interior when ClipToInterior is set,
  // else to the window.
  std::uint8_t CursorX = 1;
  std::uint8_t CursorY = 1;
  std::uint8_t CursorStart = 0;
  std::uint8_t CursorEnd = 0;
  // Screen extent before a zoom, when HasSavedExtent. A flag of its own: a
  // window moved to column 0 saves a left edge of 0.
  SignedRect SavedExtent;
  bool HasSavedExtent = false;
  bool Painted = false;  // set by the first paint

  std::uint8_t& Colour(std::uint8_t slot) { return Colours[slot - 4]; }
  std::uint8_t Colour(std::uint8_t slot) const { return Colours[slot - 4]; }
  bool IsTop() const { return Next == nullptr; }
  bool Flag(std::uint8_t bit) const { return (Flags >> bit) & 1; }
};

}  // namespace toolkit

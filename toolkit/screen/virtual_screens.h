// Virtual screens (slots 1-8: heap copies of the whole text screen with its
// cursor and viewport), the background buffer the compositor builds from,
// and the rectangle copies between cell buffers.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/pc.h"

namespace toolkit {

// The saved background (slot 7's cells) while windows are open, else null;
// the window code sets and clears it.
extern platform::Cell* BackgroundBuffer;

// Start-up: no background.
void InitVirtualScreens();

// Makes sure the slot has a descriptor (and, for slots 1-8, a cell buffer)
// for a Cols x Rows screen; records 1001 or 1002 when the heap is short.
void AllocVirtual(std::uint8_t slot, std::uint8_t cols, std::uint8_t rows);
// The physical screen and the current cursor into the slot.
void SaveScreen(std::uint8_t slot);
// The slot back onto the physical screen, with its cursor and viewport.
void RestoreScreen(std::uint8_t slot);
void FreeVirtual(std::uint8_t slot);
void SelectVirtual(std::uint8_t slot);
// Makes BackgroundBuffer the write target, so that writes change what the
// compositor shows under the windows.
void SelectBackground();

// A rectangle of the current target, in its absolute cells (the viewport is
// not applied), to Buffer (resized to width x height) and back.
void SaveRect(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2,
              std::vector<platform::Cell>& buffer);
void RestoreRect(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2,
                 const std::vector<platform::Cell>& buffer);

// The rectangle of a Width-column cell buffer to contiguous cells. Cells that
// would lie outside either span are skipped.
void CopyRectOut(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2,
                 std::uint8_t width, std::span<const platform::Cell> source,
                 std::span<platform::Cell> dest);
// A rectangle of one cell buffer into another at (DX, DY); each side has its
// own width. Cells that would lie outside either span are skipped.
void CopyRect(std::uint8_t sx1, std::uint8_t sy1, std::uint8_t sx2, std::uint8_t sy2,
              std::uint8_t sourceWidth, std::span<const platform::Cell> source, std::uint8_t dx,
              std::uint8_t dy, std::uint8_t destWidth, std::span<platform::Cell> dest);
// Value stored Count times (at most the span's size).
void FillWords(std::span<platform::Cell> dest, std::uint16_t count, std::uint16_t value);

}  // namespace toolkit

/*
 * Keeps copies of the text screen in numbered slots and moves rectangles of cells between buffers.
 * SaveScreen gets a slot through AllocVirtual and copies the physical cells into it with the
 * cursor and viewport; RestoreScreen copies them back and makes slot 0 the target again. The
 * slots, the active slot number and the write target belong to the screen writer, so releasing a
 * slot must also clear what still points at its cells. The copies go through CopyRect and
 * CopyRectOut, which check cell indexes against the spans they are given.
 */
#include "toolkit/screen/virtual_screens.h"

#include <algorithm>

#include "toolkit/screen/mouse_state.h"
#include "toolkit/screen/support.h"
#include "toolkit/screen/video.h"
#include "toolkit/screen/writer.h"

namespace toolkit {

platform::Cell* BackgroundBuffer = nullptr;

namespace {

constexpr std::uint16_t kInsufficientMemory = 1001;
constexpr std::uint16_t kPageAllocationError = 1002;
constexpr platform::Cell kBlank = 0x0720;

std::span<platform::Cell> PhysicalScreen() {
  if (VideoBuffer == nullptr) return {};
  return {VideoBuffer, static_cast<std::size_t>(platform::kScreenCells)};
}

// A missing buffer gives an empty span, which the copy routines treat as nothing to copy, so
// callers need no null test of their own.
std::span<platform::Cell> CellsOf(ScreenDescriptor& d) {
  if (d.Buffer == nullptr) return {};
  return {d.Buffer, static_cast<std::size_t>(d.Cols) * d.Rows};
}

std::span<platform::Cell> TargetCells() {
  if (Target.TargetBuffer == nullptr) return {};
  return {Target.TargetBuffer, static_cast<std::size_t>(Target.TargetCols) * Target.TargetRows};
}

bool ValidSlot(std::uint8_t slot) { return slot < kScreenSlotCount; }

}  // namespace

void InitVirtualScreens() { BackgroundBuffer = nullptr; }

void AllocVirtual(std::uint8_t slot, std::uint8_t cols, std::uint8_t rows) {
  if (!ValidSlot(slot)) return;
  std::unique_ptr<ScreenDescriptor>& held = ScreenSlots[slot];
  if (held && held->Cols * held->Rows != cols * rows) FreeVirtual(slot);
  // The reference sees the release made through FreeVirtual. A slot still held here either has the
  // right cell count or is slot 0, which is not released.
  if (held) return;
  if (FreeHeap() <= kScreenDescriptorBytes) {
    ScreenErrorCode = kInsufficientMemory;
    return;
  }
  // What is left once the descriptor has taken its share.
  std::int64_t left = static_cast<std::int64_t>(FreeHeap()) - kScreenDescriptorBytes;
  // Two bytes a cell: an 80 x 25 screen needs 4000 bytes beyond the descriptor. FreeHeap has
  // already taken off the reserve.
  if (left < static_cast<std::int64_t>(cols) * rows * 2) {
    ScreenErrorCode = kPageAllocationError;
    return;
  }
  auto d = std::make_unique<ScreenDescriptor>();
  // A fresh slot is a blank screen of its size with the viewport in force
  // over all of it, so that selecting it before it is filled is harmless.
  d->Cols = cols;
  d->Rows = rows;
  d->ViewX1 = 1;
  d->ViewY1 = 1;
  d->ViewX2 = cols;
  d->ViewY2 = rows;
  d->ViewportOff = 0;
  if (slot == 0) {
    d->Buffer = VideoBuffer;
  } else {
    d->Cells.assign(static_cast<std::size_t>(cols) * rows, kBlank);
    d->Buffer = d->Cells.data();
  }
  // The slot is filled only once the descriptor is complete; the error returns above leave it
  // empty, which SaveScreen tests for.
  held = std::move(d);
}

void SaveScreen(std::uint8_t slot) {
  if (!ValidSlot(slot) || !ScreenSlots[0]) return;
  const ScreenDescriptor& screen = *ScreenSlots[0];
  AllocVirtual(slot, screen.Cols, screen.Rows);
  if (!ScreenSlots[slot]) return;
  ScreenDescriptor& d = *ScreenSlots[slot];
  // Reads the cursor of the current write target. A target without a cursor of its own, such as
  // the background, leaves the slot's earlier values in place.
  GetCursorInfo(d.CursorX, d.CursorY, d.CursorStart, d.CursorEnd);
  d.ViewX1 = screen.ViewX1;
  d.ViewY1 = screen.ViewY1;
  d.ViewX2 = screen.ViewX2;
  d.ViewY2 = screen.ViewY2;
  d.ViewportOff = screen.ViewportOff;
  d.Rows = ScreenRows;
  d.Cols = ScreenCols;
  PointerHidden hidden;
  CopyRectOut(1, 1, d.Cols, d.Rows, d.Cols, PhysicalScreen(), CellsOf(d));
}

void RestoreScreen(std::uint8_t slot) {
  // Slot 0 is the physical screen itself, so there is nothing to bring back from it.
  if (slot == 0 || !ValidSlot(slot) || !ScreenSlots[slot] || !ScreenSlots[0]) return;
  ScreenDescriptor& d = *ScreenSlots[slot];
  {
    PointerHidden hidden;
    CopyRect(1, 1, d.Cols, d.Rows, d.Cols, CellsOf(d), 1, 1, ScreenSlots[0]->Cols,
             PhysicalScreen());
  }
  // Must come before the shape and viewport calls, which act on the current target and would
  // otherwise change a window or another slot.
  SelectScreen();
  // The saved place is absolute on the screen: no viewport offset.
  platform::SetCursorPosition(static_cast<std::uint8_t>(d.CursorX - 1),
                              static_cast<std::uint8_t>(d.CursorY - 1));
  SetCursorShape(d.CursorStart, d.CursorEnd);
  SetViewport(d.ViewX1, d.ViewY1, d.ViewX2, d.ViewY2);
}

void FreeVirtual(std::uint8_t slot) {
  // Every write of the program can fall back on slot 0, so it stays.
  if (slot == 0 || !ValidSlot(slot) || !ScreenSlots[slot]) return;
  // The address is taken before the reset because both comparisons need it afterwards.
  platform::Cell* cells = ScreenSlots[slot]->Buffer;
  bool wasTarget = Target.TargetBuffer == cells;
  // Nothing may go on writing into, or composing from, freed cells.
  if (BackgroundBuffer == cells) BackgroundBuffer = nullptr;
  ScreenSlots[slot].reset();
  // Target keeps raw pointers to the descriptor and its cells, so a released slot must not stay
  // selected. The active number also counts while a window is the target, since selecting a window
  // leaves it unchanged.
  if (slot == ActiveScreen || wasTarget) SelectScreen();
}

void SelectVirtual(std::uint8_t slot) { SelectSlot(slot); }

void SelectBackground() {
  if (BackgroundBuffer == nullptr) return;
  Target.TargetBuffer = BackgroundBuffer;
  Target.TargetCols = ScreenCols;
  Target.TargetRows = ScreenRows;
  // ViewportOn keeps its earlier value; with the view covering the whole buffer, both settings
  // give the same write area.
  Target.ViewX1 = 1;
  Target.ViewY1 = 1;
  Target.ViewX2 = ScreenCols;
  Target.ViewY2 = ScreenRows;
  Target.TargetIsScreen = true;
  Target.TargetSlot = nullptr;
  Target.TargetWindow = nullptr;
  Target.TargetIsPhysical = false;
}

void SaveRect(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2,
              std::vector<platform::Cell>& buffer) {
  int width = x2 - x1 + 1, height = y2 - y1 + 1;
  if (width <= 0 || height <= 0) {
    buffer.clear();
    return;
  }
  // Cells that the copy skips because they lie outside the target stay 0 in the buffer.
  buffer.assign(static_cast<std::size_t>(width) * height, 0);
  PointerHidden hidden;
  CopyRectOut(x1, y1, x2, y2, Target.TargetCols, TargetCells(), buffer);
}

void RestoreRect(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2,
                 const std::vector<platform::Cell>& buffer) {
  int width = x2 - x1 + 1, height = y2 - y1 + 1;
  if (width <= 0 || height <= 0) return;
  PointerHidden hidden;
  CopyRect(1, 1, static_cast<std::uint8_t>(width), static_cast<std::uint8_t>(height),
           static_cast<std::uint8_t>(width), buffer, x1, y1, Target.TargetCols, TargetCells());
}

// The output index advances for skipped cells too, so the others keep their place in the
// rectangle. With width 80, column 3 of row 2 is index 82.
void CopyRectOut(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2,
                 std::uint8_t width, std::span<const platform::Cell> source,
                 std::span<platform::Cell> dest) {
  int columns = x2 - x1 + 1;
  std::size_t out = 0;
  for (int row = y1; columns > 0 && row <= y2; ++row) {
    long first = static_cast<long>(row - 1) * width + (x1 - 1);
    for (int i = 0; i < columns; ++i, ++out) {
      long from = first + i;
      if (from >= 0 && static_cast<std::size_t>(from) < source.size() && out < dest.size())
        dest[out] = source[static_cast<std::size_t>(from)];
    }
  }
}

void CopyRect(std::uint8_t sx1, std::uint8_t sy1, std::uint8_t sx2, std::uint8_t sy2,
              std::uint8_t sourceWidth, std::span<const platform::Cell> source, std::uint8_t dx,
              std::uint8_t dy, std::uint8_t destWidth, std::span<platform::Cell> dest) {
  // The machines we run on have no snow: no retrace wait before the copy.
  int columns = sx2 - sx1 + 1;
  for (int r = 0; columns > 0 && sy1 + r <= sy2; ++r) {
    // Signed indexes let a coordinate of 0 show up as negative and be skipped: dx 0 in row 1
    // starts at -1. Cells are copied in ascending order, which matters if the two spans overlap.
    long from = static_cast<long>(sy1 + r - 1) * sourceWidth + (sx1 - 1);
    long to = static_cast<long>(dy + r - 1) * destWidth + (dx - 1);
    for (int i = 0; i < columns; ++i) {
      long s = from + i, t = to + i;
      if (s >= 0 && t >= 0 && static_cast<std::size_t>(s) < source.size() &&
          static_cast<std::size_t>(t) < dest.size())
        dest[static_cast<std::size_t>(t)] = source[static_cast<std::size_t>(s)];
    }
  }
}

void FillWords(std::span<platform::Cell> dest, std::uint16_t count, std::uint16_t value) {
  std::fill_n(dest.begin(), std::min<std::size_t>(count, dest.size()), value);
}

}  // namespace toolkit

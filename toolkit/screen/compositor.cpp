/*
 * Builds the screen in WorkPage and copies it to video memory in one go. ComposeWorkPage lays down
 * the background, then each window and its shadow from the list head to the tail, so the tail is
 * on top. The reserved rows are copied from the background last, which takes off whatever windows
 * left there. RefreshScreen takes a shorter way once Composed is set.
 */
#include "toolkit/screen/compositor.h"

#include <algorithm>

#include "toolkit/screen/mouse_state.h"
#include "toolkit/screen/virtual_screens.h"
#include "toolkit/screen/window_rec.h"

namespace toolkit {

WindowRec* WindowListHead = nullptr;
platform::Cell* WorkPage = nullptr;
std::uint8_t ComposeRows = 25;
std::uint8_t ShadowAttr = 7;
std::uint8_t ShadowMode = 3;
std::uint8_t ReservedTop = 0;
std::uint8_t ReservedBottom = 0;
bool Composed = false;

namespace {

constexpr int kCols = platform::kScreenCols;
constexpr std::uint8_t kShadowRight = 0x01;
constexpr std::uint8_t kShadowBelow = 0x02;
constexpr std::uint8_t kNoShadow = 0x04;

// The pages hold 25 rows whatever the setting says.
int Rows() { return std::min<int>(ComposeRows, platform::kScreenRows); }

platform::Cell& WorkCell(int column, int row) { return WorkPage[(row - 1) * kCols + column - 1]; }

void CopyBackgroundRows(int first, int last) {
  // An empty range copies nothing: ReservedBottom 0 asks for rows 26 to 25 on a 25-row screen,
  // while 2 asks for 24 to 25.
  if (BackgroundBuffer == nullptr) return;
  first = std::max(first, 1);
  last = std::min(last, Rows());
  for (int row = first; row <= last; ++row)
    std::copy_n(BackgroundBuffer + (row - 1) * kCols, kCols, &WorkCell(1, row));
}

void DrawWindow(const WindowRec& w) {
  int left = w.X, top = w.Y, width = w.Width, height = w.Height;
  if (left > kCols || top > Rows()) return;
  int x1 = std::max(left, 1), x2 = std::min(left + width - 1, kCols);
  int y1 = std::max(top, 1), y2 = std::min(top + height - 1, Rows());
  if (x1 > x2 || y1 > y2) return;
  // A buffer smaller than the extent shows only the rows it holds.
  std::size_t cells = w.Buffer.size();
  for (int row = y1; row <= y2; ++row) {
    // Skips the cells cut off at the left and top: a window at column 0 starts at cell 1 of its
    // first row.
    std::size_t from = static_cast<std::size_t>(row - top) * width + (x1 - left);
    std::size_t count = static_cast<std::size_t>(x2 - x1 + 1);
    if (from + count > cells) break;
    std::copy_n(w.Buffer.data() + from, count, &WorkCell(x1, row));
  }
}

void ShadeCell(int column, int row) {
  if (column < 1 || column > kCols || row < 1 || row > Rows()) return;
  platform::Cell& cell = WorkCell(column, row);
  // The low byte holds the character and the high byte the attribute: 0x1F41 under ShadowAttr 7
  // becomes 0x0741.
  cell = static_cast<platform::Cell>((cell & 0x00FF) | (ShadowAttr << 8));
}

// Only attributes change, so what lies under the shadow stays readable.
void DrawShadow(const WindowRec& w) {
  if (ShadowMode & kNoShadow) return;
  int left = w.X, top = w.Y, width = w.Width, height = w.Height;
  bool right = ShadowMode & kShadowRight, below = ShadowMode & kShadowBelow;
  // A 20 by 6 window at column 10, row 5 with mode 3 shades columns 30 and 31 in rows 6 to 11,
  // then columns 12 to 31 in row 11.
  int sideColumn = right ? left + width : left - 2;
  int sideRow = below ? top + 1 : top - 1;
  for (int row = sideRow; row < sideRow + height; ++row) {
    ShadeCell(sideColumn, row);
    ShadeCell(sideColumn + 1, row);
  }
  int bottomRow = below ? top + height : top - 1;
  int bottomColumn = right ? left + 2 : left - 2;
  for (int column = bottomColumn; column < bottomColumn + width; ++column)
    ShadeCell(column, bottomRow);
}

void CopyReservedRows() {
  CopyBackgroundRows(1, ReservedTop);
  CopyBackgroundRows(Rows() - ReservedBottom + 1, Rows());
}

void FinishAndPresent() {
  CopyReservedRows();
  std::copy_n(WorkPage, Rows() * kCols, platform::VideoMemory());
}

}  // namespace

void InitCompositor() {
  WindowListHead = nullptr;
  WorkPage = platform::WorkPage();
  ComposeRows = 25;
  ShadowAttr = 7;
  ShadowMode = 3;
  ReservedTop = 0;
  ReservedBottom = 0;
  Composed = false;
}

void ComposeWorkPage() {
  if (WindowListHead == nullptr || WorkPage == nullptr) return;
  CopyBackgroundRows(1, Rows());
  for (const WindowRec* w = WindowListHead; w != nullptr; w = w->Next) {
    DrawWindow(*w);
    DrawShadow(*w);
  }
  CopyReservedRows();
}

void ComposeScreen() {
  if (WindowListHead == nullptr || WorkPage == nullptr) return;
  PointerHidden hidden;
  ComposeWorkPage();
  std::copy_n(WorkPage, Rows() * kCols, platform::VideoMemory());
  Composed = true;
}

// Redraws only the top window over the existing work page. After a change to a lower window, or
// when the top one moved or shrank, ComposeScreen is needed, or old cells remain.
void RefreshScreen() {
  if (!Composed) {
    ComposeScreen();
    return;
  }
  if (WindowListHead == nullptr || WorkPage == nullptr) return;
  PointerHidden hidden;
  const WindowRec* top = WindowListHead;
  while (top->Next != nullptr) top = top->Next;
  DrawWindow(*top);
  DrawShadow(*top);
  FinishAndPresent();
}

}  // namespace toolkit

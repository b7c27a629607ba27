/*
 * Writes text into the cells of whatever Target describes: the physical screen, a virtual screen
 * or a window. SelectSlot and SelectWindowTarget copy buffer, size and viewport into Target, so a
 * change to the source needs a new selection to take effect. Text passes through WriteProtected,
 * which takes the mouse pointer out of the way, to PutText, which clips it to the area from
 * WriteArea. InitScreen must run first, and after DetectVideo, whose adapter type, buffer and row
 * count it uses.
 */
#include "toolkit/screen/writer.h"

#include <algorithm>

#include "platform/console.h"
#include "toolkit/screen/frames.h"
#include "toolkit/screen/mouse_state.h"
#include "toolkit/screen/strings.h"
#include "toolkit/screen/support.h"
#include "toolkit/screen/video.h"
#include "toolkit/screen/window_rec.h"
#include "toolkit/screen/writer_parts.h"

namespace toolkit {

std::array<std::unique_ptr<ScreenDescriptor>, kScreenSlotCount> ScreenSlots;
std::uint8_t ActiveScreen = 0;
WriteTarget Target;
std::uint16_t ScreenErrorCode = 0;

namespace {

// Placeholders until InitScreen stores the start-up mode and cursor shape, which RestoreVideoState
// puts back.
std::uint8_t gSavedMode = platform::kColourTextMode;
std::uint8_t gSavedCursorStart = 13;
std::uint8_t gSavedCursorEnd = 14;

constexpr platform::Cell kSpace = ' ';

// Inclusive rectangle in absolute cells of the target.
struct Area {
  int x1, y1, x2, y2;
  int Width() const { return x2 - x1 + 1; }
  int Height() const { return y2 - y1 + 1; }
};

// The area writes go to: the viewport when it is in force, else the whole
// target. False when it does not lie inside the target, so no write can
// reach past the buffer.
bool WriteArea(Area& area) {
  const WriteTarget& t = Target;
  // SelectWindowTarget leaves a null buffer for a window whose cells do not match its extent;
  // writes then do nothing.
  if (t.TargetBuffer == nullptr) return false;
  area = t.ViewportOn ? Area{t.ViewX1, t.ViewY1, t.ViewX2, t.ViewY2}
                      : Area{1, 1, t.TargetCols, t.TargetRows};
  return area.x1 >= 1 && area.y1 >= 1 && area.x2 <= t.TargetCols && area.y2 <= t.TargetRows &&
         area.x1 <= area.x2 && area.y1 <= area.y2;
}

// Takes 1-based absolute cells and checks nothing, so callers must have tested the bounds. In 80
// columns, column 5 of row 3 is index 2 * 80 + 4 = 164.
platform::Cell& CellOf(int column, int row) {
  return Target.TargetBuffer[(row - 1) * Target.TargetCols + (column - 1)];
}

// Both flags are needed: a top window sets TargetIsPhysical too, but its writes go to its own
// buffer, where no pointer is drawn.
bool OnPhysicalScreen() { return Target.TargetIsScreen && Target.TargetIsPhysical; }

// Rows 2..n of the area move up one row within its columns; the bottom row
// keeps its attributes and gets blanks.
void ScrollUp(const Area& a) {
  // Goes from the top down, so each row is copied before it is overwritten. An area of one row
  // skips the loop and is only blanked.
  for (int row = a.y1; row < a.y2; ++row)
    std::copy_n(&CellOf(a.x1, row + 1), a.Width(), &CellOf(a.x1, row));
  for (int column = a.x1; column <= a.x2; ++column) {
    platform::Cell& cell = CellOf(column, a.y2);
    cell = static_cast<platform::Cell>((cell & 0xFF00) | kSpace);
  }
}

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// The write itself: characters from (x, y) of the area, the rest of a line
// past the right edge dropped, CR and LF ending a line unless they are
// shown as glyphs.
void PutText(std::uint8_t x, std::uint8_t y, std::uint8_t attr, const std::string& s,
             bool charsOnly, bool lineEnds = true) {
  Area a{};
  if (s.empty() || !WriteArea(a)) return;
  // A start outside the area drops the whole text, even if a later line would fall inside.
  if (x < 1 || y < 1 || x > a.Width() || y > a.Height()) return;
  auto put = [&](int column, int row, char ch) {
    platform::Cell& cell = CellOf(column, row);
    auto c = static_cast<std::uint8_t>(ch);
    cell = charsOnly ? static_cast<platform::Cell>((cell & 0xFF00) | c)
                     : static_cast<platform::Cell>((attr << 8) | c);
  };
  int column = a.x1 + x - 1;
  int row = a.y1 + y - 1;
  for (std::size_t i = 0; i < s.size();) {
    char c = s[i];
    if (!lineEnds || !IsLineEnd(c)) {
      // The column goes on counting past the right edge, so the clipped rest is skipped up to the
      // next line end.
      if (column <= a.x2) put(column, row, c);
      ++column;
      ++i;
      continue;
    }
    // CR LF and LF CR are one line end.
    ++i;
    // Only two different characters pair up; two LFs in a row are two line ends.
    if (i < s.size() && IsLineEnd(s[i]) && s[i] != c) ++i;
    // A line end blanks the rest of its row up to the area's right edge, so older text there
    // disappears.
    for (; column <= a.x2; ++column) put(column, row, ' ');
    if (i == s.size()) break;  // a trailing line end does not scroll
    column = a.x1;
    // On the bottom row the contents move up and the row number stays, so the next line lands on
    // the row just blanked.
    if (row == a.y2)
      ScrollUp(a);
    else
      ++row;
  }
}

// Keeps the mouse pointer off the cells being written: it is hidden only
// when the write passes under it.
void WriteProtected(std::uint8_t x, std::uint8_t y, std::uint8_t attr, const std::string& s,
                    bool charsOnly, bool lineEnds = true) {
  // Stays false when the pointer is already hidden, so the write does not bring back a pointer
  // that the caller hid.
  bool hide = false;
  if (OnPhysicalScreen() && MouseShown && !s.empty()) {
    // MouseInArea compares absolute screen cells, while x and y count from the viewport's corner.
    int dx = Target.ViewportOn ? Target.ViewX1 - 1 : 0;
    int dy = Target.ViewportOn ? Target.ViewY1 - 1 : 0;
    int x1 = x + dx, y1 = y + dy;
    int x2 = x1 + static_cast<int>(s.size());
    int y2 = y1;
    if (lineEnds && s.find_first_of("\r\n") != std::string::npos) {
      // A line end can reach every row below and scroll the whole area.
      x1 = dx + 1;
      x2 = 255;
      y1 = dy + 1;
      y2 = 255;
    }
    // Clamps instead of wrapping: a right edge of 260 becomes 255, not 4, which would miss the
    // pointer.
    auto b = [](int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); };
    hide = MouseInArea(b(x1), b(y1), b(x2), b(y2));
  }
  if (hide) ShowMouse(false);
  PutText(x, y, attr, s, charsOnly, lineEnds);
  if (hide) ShowMouse(true);
}

int AvailableWidth() {
  return Target.ViewportOn ? Target.ViewX2 - Target.ViewX1 + 1 : Target.TargetCols;
}

// Centring rule shared by WriteCentred and WriteHotCentred.
std::uint8_t CentredColumn(std::size_t length) {
  int width = AvailableWidth();
  int len = static_cast<int>(std::min<std::size_t>(length, kMaxString));
  // In 80 columns a text of 10 starts at 36 and ends at 45. Longer texts start at 1. The result is
  // at least 1, which WriteCentred relies on.
  int x = (width - len) / 2 + 1;
  if (len > width || x > Target.ViewX2 || x < 1) x = 1;
  return static_cast<std::uint8_t>(x);
}

}  // namespace

std::string ScreenErrorText(std::uint16_t code) {
  switch (code) {
    case 1001: return "Insufficient memory to initialize program";
    case 1002: return "Virtual page allocation error";
    default: return "Internal Fast error";
  }
}

void InitScreen() {
  SnowCheck = AdapterType == 2;
  for (auto& slot : ScreenSlots) slot.reset();
  ActiveScreen = 0;
  ScreenErrorCode = 0;
  // The old target may point to a descriptor that the loop above has just freed.
  Target = WriteTarget{};
  if (VideoBuffer == nullptr) VideoBuffer = platform::VideoMemory();
  // Slot 0 costs no cell buffer. Short heap is recorded, but the slot is made
  // anyway: every write of the program goes through it.
  if (FreeHeap() <= kScreenDescriptorBytes) ScreenErrorCode = 1001;
  ScreenSlots[0] = std::make_unique<ScreenDescriptor>();
  gSavedMode = platform::console::StartupMode();
  SelectSlot(0);
  gSavedCursorStart = ScanLine(platform::CursorStartLine());
  gSavedCursorEnd = ScanLine(platform::CursorEndLine());
  ScreenDescriptor& screen = *ScreenSlots[0];
  screen.Buffer = VideoBuffer;
  screen.Cols = 80;
  screen.Rows = ScreenRows;
  screen.CursorX = 1;
  screen.CursorY = 1;
  screen.ViewX1 = 1;
  screen.ViewY1 = 1;
  screen.ViewX2 = 80;
  screen.ViewY2 = ScreenRows;
  // The flag is inverted: 0 puts the viewport in force, here covering the whole screen.
  screen.ViewportOff = 0;
  // Target holds copies, so the slot is selected again now that its buffer, size and viewport are
  // filled in.
  SelectSlot(0);
  ScrollBarDefaults();
}

bool SelectSlot(std::uint8_t slot) {
  // On failure the previous target stays in force.
  if (slot >= kScreenSlotCount || !ScreenSlots[slot]) return false;
  ScreenDescriptor& d = *ScreenSlots[slot];
  Target.TargetBuffer = d.Buffer;
  Target.TargetCols = d.Cols;
  Target.TargetRows = d.Rows;
  Target.ViewX1 = d.ViewX1;
  Target.ViewY1 = d.ViewY1;
  Target.ViewX2 = d.ViewX2;
  Target.ViewY2 = d.ViewY2;
  Target.ViewportOn = d.ViewportOff == 0;
  Target.TargetIsScreen = true;
  // Target borrows the descriptor; the slot has to outlive its selection.
  Target.TargetSlot = &d;
  Target.TargetWindow = nullptr;
  Target.TargetIsPhysical = slot == 0;
  ActiveScreen = slot;
  return true;
}

void SelectScreen() { SelectSlot(0); }

// Speaks of the last selected slot. Selecting a window leaves ActiveScreen alone, so this can be
// true while writes go to a window.
bool IsPhysicalScreen() { return ActiveScreen == 0; }

void SelectWindowTarget(WindowRec& window) {
  std::size_t cells = static_cast<std::size_t>(window.Width) * window.Height;
  // A buffer smaller than the extent takes no writes rather than overrunning.
  Target.TargetBuffer = window.Buffer.size() >= cells ? window.Buffer.data() : nullptr;
  // The buffer pointer above comes from the window's vector, so the window must be selected again
  // after that vector is reallocated.
  Target.TargetCols = window.Width;
  Target.TargetRows = window.Height;
  Target.ViewX1 = window.Interior.X1;
  Target.ViewY1 = window.Interior.Y1;
  Target.ViewX2 = window.Interior.X2;
  Target.ViewY2 = window.Interior.Y2;
  Target.ViewportOn = window.Flag(WindowRec::ClipToInterior);
  Target.TargetIsScreen = false;
  Target.TargetSlot = nullptr;
  Target.TargetWindow = &window;
  Target.TargetIsPhysical = window.IsTop();
}

// ---- Writing --------------------------------------------------------------

void WriteAt(std::uint8_t x, std::uint8_t y, std::uint8_t attr, const std::string& s) {
  // Zero is a request, not a coordinate: x 0 centres, y 0 takes the middle row, and attr 0 keeps
  // the colours already in the cells. With x and y both 0, WriteCentred settles the column and
  // comes back here for the row.
  if (x == 0)
    WriteCentred(y, attr, s);
  else if (y == 0)
    WriteMiddle(x, attr, s);
  else if (attr == 0)
    WriteChars(x, y, s);
  else
    WriteProtected(x, y, attr, s, false);
}

void WriteChars(std::uint8_t x, std::uint8_t y, const std::string& s) {
  // Zero coordinates become 1 here, so they do not ask for centring as in WriteAt.
  WriteProtected(std::max<std::uint8_t>(x, 1), std::max<std::uint8_t>(y, 1), 0, s, true);
}

void WriteGlyphs(std::uint8_t x, std::uint8_t y, std::uint8_t attr, const std::string& s) {
  // Zeros have no special meaning here and write nothing. CR and LF are stored as characters
  // instead of ending a line.
  if (x == 0 || y == 0 || attr == 0) return;
  WriteProtected(x, y, attr, s, false, false);
}

void WriteCentred(std::uint8_t y, std::uint8_t attr, const std::string& s) {
  WriteAt(CentredColumn(s.size()), y, attr, s);
}

void WriteMiddle(std::uint8_t x, std::uint8_t attr, const std::string& s) {
  int height = Target.ViewportOn ? Target.ViewY2 - Target.ViewY1 + 1 : Target.TargetRows;
  // At least 1, because row 0 would send WriteAt straight back here. A height of 25 gives row 12.
  WriteAt(x, static_cast<std::uint8_t>(std::max(height / 2, 1)), attr, s);
}

void WriteRight(std::uint8_t xRight, std::uint8_t y, std::uint8_t attr, const std::string& s) {
  // The last character lands on xRight: 4 characters ending at 10 start at 7. With 12 characters
  // the start would be -1, so only the last 10 are written, from column 1.
  int start = xRight - static_cast<int>(s.size()) + 1;
  if (start < 1)
    WriteAt(1, y, attr, RightPart(s, xRight));
  else if (start <= 255)
    WriteAt(static_cast<std::uint8_t>(start), y, attr, s);
}

void WriteHot(std::uint8_t x, std::uint8_t y, std::uint8_t hotAttr, std::uint8_t normalAttr,
              const std::string& s) {
  std::string rest = s;
  bool hot = false;
  int column = x;
  for (std::size_t p = rest.find(HotKeyMarker); p != std::string::npos;
       p = rest.find(HotKeyMarker)) {
    // Each marker ends a piece and switches the colour. "~F~ile" at column 3 has an empty first
    // piece, then a hot "F" at 3 and a normal "ile" at 4.
    if (p > 0) WriteAt(static_cast<std::uint8_t>(column), y, hot ? hotAttr : normalAttr,
                       rest.substr(0, p));
    rest.erase(0, p + 1);
    column += static_cast<int>(p);
    // Past 255 the cast to a byte would wrap and continue the text at the left edge.
    if (column > 255) return;
    hot = !hot;
  }
  WriteAt(static_cast<std::uint8_t>(column), y, hot ? hotAttr : normalAttr, rest);
}

void WriteHotCentred(std::uint8_t y, std::uint8_t hotAttr, std::uint8_t normalAttr,
                     const std::string& s) {
  // Measured without the markers, so the visible text is what gets centred.
  std::uint8_t x = CentredColumn(RemoveChars(s, 'A', HotKeyMarker).size());
  WriteHot(x, y, hotAttr, normalAttr, s);
}

void FillArea(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2,
              std::uint8_t attr, char ch) {
  if (x2 < x1) return;
  std::string run = Replicate(static_cast<std::uint8_t>(std::min(x2 - x1 + 1, 255)), ch);
  // The counter is an int because a byte could not pass a y2 of 255 and the loop would not end.
  for (int row = y1; row <= y2; ++row) WriteAt(x1, static_cast<std::uint8_t>(row), attr, run);
}

void ClearArea(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2,
               std::uint8_t attr) {
  FillArea(x1, y1, x2, y2, attr, ' ');
}

void ReadCell(std::uint8_t x, std::uint8_t y, std::uint8_t& attr, std::uint8_t& ch) {
  int column = x, row = y;
  if (Target.ViewportOn) {
    column += Target.ViewX1 - 1;
    row += Target.ViewY1 - 1;
  }
  // Tests against the whole target, not the viewport, so cells beyond the viewport can be read.
  // Outside the target both outputs stay unchanged.
  if (Target.TargetBuffer == nullptr || column < 1 || row < 1 || column > Target.TargetCols ||
      row > Target.TargetRows)
    return;
  auto b = [](int v) { return static_cast<std::uint8_t>(std::min(v, 255)); };
  bool hide = OnPhysicalScreen() && MouseShown &&
              MouseInArea(b(column), b(row), b(column), b(row));
  if (hide) ShowMouse(false);
  platform::Cell cell = CellOf(column, row);
  if (hide) ShowMouse(true);
  ch = static_cast<std::uint8_t>(cell & 0xFF);
  attr = static_cast<std::uint8_t>(cell >> 8);
}

std::uint8_t ReadAttr(std::uint8_t x, std::uint8_t y) {
  // ReadCell leaves these alone for a cell outside the target, so the answer is then 0.
  std::uint8_t attr = 0, ch = 0;
  ReadCell(x, y, attr, ch);
  return attr;
}

void RestoreVideoState() {
  // The mode comes first, since setting it can change the cursor shape restored next.
  platform::console::SetTextMode(gSavedMode);
  // The shape belongs to the physical screen whatever the target is now.
  HardwareShape(gSavedCursorStart, gSavedCursorEnd);
}

}  // namespace toolkit

/*
 * Scrolls through text lines in a modal window. ShowTextList sizes and opens the window, then
 * loops: Draw repaints the rows and the hint from the index of the first line shown, and the next
 * key changes that index or ends the loop. The index stays between 0 and the last full page.
 */
#include "toolkit/windows/text_list.h"

#include <algorithm>

#include "toolkit/screen/colours.h"
#include "toolkit/screen/compositor.h"
#include "toolkit/screen/key_codes.h"
#include "toolkit/screen/keyboard.h"
#include "toolkit/screen/support.h"
#include "toolkit/screen/video.h"
#include "toolkit/screen/writer.h"
#include "toolkit/windows/dialogs.h"
#include "toolkit/windows/window_actions.h"
#include "toolkit/windows/windows.h"

namespace toolkit {
namespace {

// The message dialogs' colour entries for the lines and the hint, so the
// list looks like one of them.
constexpr int kTextEntry = 19;
constexpr int kHighlightEntry = 20;

// A margin of one column each side leaves room for the shadow.
constexpr int kMargin = 1;
// Frame rows and the hint row.
constexpr int kChromeRows = 3;

int InteriorWidth(const WindowRec& w) { return w.Interior.X2 - w.Interior.X1 + 1; }

// Cuts or pads to exactly width characters, so a row written over an older one leaves none of it
// behind. The width must not be negative.
std::string Fitted(const std::string& line, int width) {
  std::string shown = line.substr(0, static_cast<std::size_t>(width));
  shown.resize(static_cast<std::size_t>(width), ' ');
  return shown;
}

void Draw(std::uint16_t window, const std::vector<std::string>& lines, std::size_t top, int rows) {
  SelectWindow(window);
  const WindowRec& w = *FindWindow(window);
  const int width = InteriorWidth(w);
  const auto text = ColorScheme[kTextEntry];
  for (int i = 0; i < rows; ++i) {
    const std::size_t at = top + static_cast<std::size_t>(i);
    WriteGlyphs(1, static_cast<std::uint8_t>(i + 1), text, Fitted(at < lines.size() ? lines[at] : "", width));
  }
  const std::string keys = "\x18\x19 PgUp PgDn Home End   Esc closes";
  const std::string where = std::to_string(top + 1) + "-" +
                            std::to_string(std::min(lines.size(), top + static_cast<std::size_t>(rows))) + " of " +
                            std::to_string(lines.size());
  std::string hint = Fitted(keys, width);
  // The position covers the right end of the hint, and only when it is shorter, or the subtraction
  // would wrap. With 30 lines, 20 rows and top 10 it reads 11-30 of 30.
  if (where.size() < hint.size()) hint.replace(hint.size() - where.size(), where.size(), where);
  WriteGlyphs(1, static_cast<std::uint8_t>(rows + 1), ColorScheme[kHighlightEntry], hint);
  RefreshScreen();
}

}  // namespace

std::uint8_t TextListWidth() {
  // Columns the frame style takes from the window's width.
  const int frame = DialogFrameStyle == 0 ? 0 : (DialogFrameStyle == 7 || DialogFrameStyle == 8) ? 4 : 2;
  return static_cast<std::uint8_t>(std::max(1, ScreenCols - 2 * kMargin - frame));
}

void ShowTextList(const std::string& title, const std::vector<std::string>& lines) {
  const int screenRows = ScreenRows;
  // Room for the frame, the hint, and the shadow's row below.
  const int rows = std::max(1, std::min(static_cast<int>(lines.size()), screenRows - kChromeRows - 2));
  // On a 25-row screen 100 lines get 20 rows, so the height is 23 and the window runs from row 2
  // to 24. An empty list still gets one row.
  const int height = rows + kChromeRows;
  const int y1 = (screenRows - height) / 2 + 1;
  const std::uint16_t window =
      CreateWindow(static_cast<std::uint8_t>(1 + kMargin), static_cast<std::uint8_t>(y1),
                   static_cast<std::uint8_t>(ScreenCols - kMargin), static_cast<std::uint8_t>(y1 + height - 1),
                   DialogFrameStyle);
  if (window == 0) {
    ErrorTone();
    return;
  }
  StyleAsDialog(window, title);
  ActivateWindow(window);

  const std::size_t page = static_cast<std::size_t>(rows);
  const std::size_t last = lines.size() > page ? lines.size() - page : 0;
  std::size_t top = 0;
  for (;;) {
    Draw(window, lines, top, rows);
    GetKeyTimed(0);
    // The handler may rewrite LastKey in place, so it runs before the switch.
    if (IsWindowEvent(LastKey, LastKeyX, LastKeyY)) HandleWindowEvent(LastKey, LastKeyX, LastKeyY);
    switch (LastKey) {
      case kEsc:
      case kEnter: CloseWindow(window); return;
      case kUp: top = top > 0 ? top - 1 : 0; break;
      case kDown: top = std::min(top + 1, last); break;
      case kPgUp: top = top > page ? top - page : 0; break;
      case kPgDn: top = std::min(top + page, last); break;
      case kHome: top = 0; break;
      case kEnd: top = last; break;
      default: break;
    }
  }
}

}  // namespace toolkit

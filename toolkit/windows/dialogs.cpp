/*
 * Runs a modal dialog in a window of its own and returns the number of the button chosen. The
 * public calls turn their text into lines and their labels into a button list, then hand both to
 * RunDialog, which sizes and opens the window, writes the text, places the buttons and loops over
 * input until a choice is made. Input arrives through the globals LastKey, LastKeyX and LastKeyY;
 * window events are handled first, then the Dialog object turns keys and clicks into a selection
 * or a result. Drawing goes to the current write target, so the dialog's window must be selected
 * before anything is written.
 */
#include "toolkit/windows/dialogs.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/pc.h"
#include "toolkit/screen/colours.h"
#include "toolkit/screen/compositor.h"
#include "toolkit/screen/frames.h"
#include "toolkit/screen/key_codes.h"
#include "toolkit/screen/keyboard.h"
#include "toolkit/screen/mouse.h"
#include "toolkit/screen/mouse_state.h"
#include "toolkit/screen/strings.h"
#include "toolkit/screen/support.h"
#include "toolkit/screen/video.h"
#include "toolkit/screen/writer.h"
#include "toolkit/windows/window_actions.h"
#include "toolkit/windows/windows.h"

namespace toolkit {

// The labels stay empty until DialogDefaults has run, while the keys have their values from the
// start. Until then AskYesNo would show a single OK button, because an empty first label is
// replaced and an empty second one ends the list.
std::string OKButtonText;
std::uint16_t OKButtonKey = 280;
std::string CancelButtonText;
std::uint16_t CancelButtonKey = 302;
std::string YesButtonText;
std::uint16_t YesButtonKey = 277;
std::string NoButtonText;
std::uint16_t NoButtonKey = 305;
std::string HelpButtonText;
std::uint16_t HelpButtonKey = 291;

void DialogDefaults() {
  OKButtonText = "   ~O~K   ";
  OKButtonKey = 280;
  CancelButtonText = " ~C~ancel ";
  CancelButtonKey = 302;
  YesButtonText = "   ~Y~es   ";
  YesButtonKey = 277;
  NoButtonText = "   ~N~o   ";
  NoButtonKey = 305;
  HelpButtonText = "  ~H~elp  ";
  HelpButtonKey = 291;
}

namespace {

// Counts the highlight marks too, so a label with one marked letter has 18 visible characters at
// most.
constexpr std::size_t kLabelCapacity = 20;
// What an empty first label stands for.
constexpr char kPlainOKLabel[] = "  ~O~K  ";

// Colour scheme entries of the dialog.
constexpr int kFrameEntry = 15;
constexpr int kDarkEdgeEntry = 16;
constexpr int kTitleEntry = 17;
constexpr int kTextEntry = 19;
constexpr int kHighlightEntry = 20;
constexpr int kButtonEntry = 26;
constexpr int kButtonHotEntry = 27;
constexpr int kSelectedEntry = 28;
constexpr int kSelectedHotEntry = 29;

// Columns a button label takes on screen: "   ~Y~es   " is stored as 11 characters and shows as 9.
std::size_t VisibleLength(const std::string& s) {
  return RemoveChars(s, 'A', HotKeyMarker).size();
}

// A line as WriteHot writes markup: runs between highlight switches, each
// after the one before; literal characters go on the run they stand in and
// are written as their glyphs.
void WriteLine(int column, std::uint8_t row, const DialogText::Line& line) {
  bool hot = false;
  std::size_t i = line.Centred() ? 1 : 0;
  // The column is kept as an int and tested here because the writer takes a byte: 256 would wrap
  // to 0, which WriteAt takes as a request to centre.
  while (i < line.chars.size() && column <= 255) {
    if (line.IsMarkup(i, HotKeyMarker)) {
      hot = !hot;
      ++i;
      continue;
    }
    // A run ends at a highlight switch or where literal and markup text meet. A literal "~"
    // therefore stays in its run and is shown. For "a~b~c" at column 4, "a" goes to 4, "b"
    // highlighted to 5 and "c" to 6; the switches take no column.
    std::size_t end = i;
    while (end < line.chars.size() && line.literal[end] == line.literal[i] &&
           !line.IsMarkup(end, HotKeyMarker))
      ++end;
    std::string run = line.chars.substr(i, end - i);
    std::uint8_t attr = ColorScheme[hot ? kHighlightEntry : kTextEntry];
    auto x = static_cast<std::uint8_t>(column);
    if (line.literal[i])
      WriteGlyphs(x, row, attr, run);
    else
      WriteAt(x, row, attr, run);
    column += static_cast<int>(run.size());
    i = end;
  }
}

// Gives the heap reserve back however the dialog ends.
class ReserveSuspended {
 public:
  // Nested dialogs unwind correctly: the inner one saves 0 and puts 0 back, and the outer one then
  // restores the real value.
  ReserveSuspended() : saved_(HeapReserve) { HeapReserve = 0; }
  ~ReserveSuspended() { HeapReserve = saved_; }
  // A copy would restore the reserve when it is destroyed, while the first object still needs it
  // at 0.
  ReserveSuspended(const ReserveSuspended&) = delete;
  ReserveSuspended& operator=(const ReserveSuspended&) = delete;

 private:
  std::int32_t saved_;
};

struct Button {
  std::string label;
  std::uint16_t key = 0;
  int first = 0;  // interior columns
  int last = 0;
};

// One running dialog: its window, its buttons and which is selected.
class Dialog {
 public:
  // The row counts from the top of the window's interior. The selected number is 1-based and must
  // name an existing button, since Enter returns it as it is.
  Dialog(std::uint16_t window, std::vector<Button> buttons, int row, int selected)
      : window_(window), buttons_(std::move(buttons)), row_(row), selected_(selected) {}

  // Every button in its resting look.
  void DrawAll() {
    // Forced, because no button is marked as pressed yet and an unforced draw of the raised look
    // would be skipped.
    for (int i = 1; i <= Count(); ++i) DrawButton(i, false, true);
  }

  // The chosen button's number, or 0 when the event chose nothing.
  int HandleEvent(std::uint8_t escResult) {
    std::uint16_t key = LastKey;
    switch (key) {
      case kWindowMoved: return 0;
      case kTab:
      case kRight:
      case kDown:
        // Selection wraps at both ends; with a single button these keys do nothing.
        if (Count() >= 2) Select(selected_ == Count() ? 1 : selected_ + 1);
        return 0;
      case kShiftTab:
      case kLeft:
      case kUp:
        if (Count() >= 2) Select(selected_ == 1 ? Count() : selected_ - 1);
        return 0;
      case kEnter: return selected_;
      case kEsc:
        if (escResult == 0) return 0;
        // This may be a number that no button has, as the caller is free to pick any non-zero
        // result for Esc. It is returned at once, so no button is drawn from it.
        selected_ = escResult;
        return selected_;
      case kLeftClick: return Click();
      default: return HotKey(key);
    }
  }

  int Selected() const { return selected_; }

 private:
  int Count() const { return static_cast<int>(buttons_.size()); }

  // The looks of a button: pressed, raised and selected, raised.
  void DrawButton(int number, bool pressed, bool forced) {
    // Lets Click call this on every poll while the mouse button is held, with a redraw only when
    // the look changes.
    if (!forced && pressed == pressed_) return;
    const Button& b = buttons_[number - 1];
    // Selected again for each draw, since window events handled between draws may leave another
    // target current.
    SelectWindow(window_);
    auto first = static_cast<std::uint8_t>(b.first);
    auto last = static_cast<std::uint8_t>(b.last);
    auto row = static_cast<std::uint8_t>(row_);
    if (pressed)
      DrawButtonDown(first, last, row, ColorScheme[kSelectedHotEntry], ColorScheme[kSelectedEntry],
                     b.label);
    else if (number == selected_ && Count() >= 2)
      toolkit::DrawButton(first, last, row, ColorScheme[kSelectedHotEntry],
                          ColorScheme[kSelectedEntry], b.label);
    else
      toolkit::DrawButton(first, last, row, ColorScheme[kButtonHotEntry], ColorScheme[kButtonEntry],
                          b.label);
    pressed_ = pressed;
    // Only the selected button moves the cursor, so it stays there whatever order the buttons are
    // drawn in. With columns 4 to 11 it stands at 7, or at 8 while pressed.
    if (number == selected_)
      SetCursorPos(static_cast<std::uint8_t>(b.first + (b.last - b.first) / 2 + (pressed ? 1 : 0)),
                   row);
    RefreshScreen();
  }

  void Select(int number) {
    int previous = selected_;
    // Changed before drawing, because DrawButton compares against it: the previous button then
    // gets its resting look and the new one the selected look.
    selected_ = number;
    if (previous >= 1 && previous <= Count()) DrawButton(previous, false, true);
    DrawButton(number, false, true);
  }

  // Columns between two buttons belong to neither, so a click there gives 0.
  int ButtonAt(int column, int row) const {
    if (row != row_) return 0;
    for (int i = 1; i <= Count(); ++i)
      if (column >= buttons_[i - 1].first && column <= buttons_[i - 1].last) return i;
    return 0;
  }

  // The pointer on the button's span: one further right while it shows
  // pressed, as the pressed face moves onto the shadow.
  bool OnButton(int number, std::uint8_t x, std::uint8_t y) const {
    const Button& b = buttons_[number - 1];
    int column = InteriorColumn(window_, x);
    int row = InteriorRow(window_, y);
    return row == row_ && column >= b.first && column <= b.last + (pressed_ ? 1 : 0);
  }

  // Follows the pointer from press to release, and the position at release decides. Sliding off
  // raises the button and sliding back presses it again; letting go outside chooses nothing but
  // leaves the button selected. A click that hits no button is waited out and ignored.
  int Click() {
    int number = ButtonAt(InteriorColumn(window_, LastKeyX), InteriorRow(window_, LastKeyY));
    if (number == 0) {
      WaitMouseRelease();
      return 0;
    }
    Select(number);
    bool inside = false;
    for (;;) {
      bool left = false, middle = false, right = false;
      std::uint8_t x = 0, y = 0;
      MouseState(left, middle, right, x, y);
      inside = OnButton(number, x, y);
      DrawButton(number, inside, false);
      if (!left) break;
      platform::IdleWait();
    }
    if (inside) return number;  // it stays pressed until the window closes
    DrawButton(number, false, false);
    return 0;
  }

  int HotKey(std::uint16_t key) {
    // Typed characters are compared as capitals, so a button's letter key has to be given as a
    // capital. Codes above 255, such as 280 for Alt+O, are compared unchanged.
    if (key >= 33 && key <= 255)
      key = static_cast<std::uint8_t>(UpChar(static_cast<char>(key)));
    // A button without a hot key holds 0 and would otherwise match when there is no key.
    if (key == 0) return 0;
    for (int i = 1; i <= Count(); ++i) {
      if (buttons_[i - 1].key == key) {
        Select(i);
        return i;
      }
    }
    return 0;
  }

  std::uint16_t window_;
  std::vector<Button> buttons_;
  int row_;
  int selected_;
  // Shared by all buttons: the last button drawn was drawn pressed.
  bool pressed_ = false;
};

}  // namespace

// The colours are read from ColorScheme at the moment of the call, and the window must already
// exist.
void StyleAsDialog(std::uint16_t window, const std::string& title) {
  SetWindowKind(window, 3);
  SetWindowTitle(window, title);
  SetWindowColour(window, 6, ColorScheme[kFrameEntry]);
  SetWindowColour(window, 5, ColorScheme[kDarkEdgeEntry]);
  SetWindowColour(window, 4, ColorScheme[kFrameEntry]);
  SetWindowColour(window, 8, ColorScheme[kTextEntry]);
  SetWindowColour(window, 7, ColorScheme[kTitleEntry]);
  SetWindowColour(window, 10, ColorScheme[kTitleEntry]);
  ShowWindowNumber(window, false);
}

std::uint8_t ButtonDialog(const std::string& title, const std::string& text,
                          const std::string& label1, const std::string& label2,
                          const std::string& label3, std::uint16_t key1, std::uint16_t key2,
                          std::uint16_t key3, std::uint8_t defaultButton,
                          std::uint8_t escResult) {
  // The whole text becomes markup here. A caller passing on a stored name that may contain "|" or
  // "~" needs the DialogText form with a literal part.
  return ButtonDialog(title, DialogText(text), label1, label2, label3, key1, key2, key3,
                      defaultButton, escResult);
}

namespace {

// The dialog itself. With anyKey every key or click ends it as button 1
// does, the click's release waited for so that nothing under the box gets it.
std::uint8_t RunDialog(const std::string& title, const std::vector<DialogText::Line>& lines,
                       std::vector<Button> buttons, std::uint8_t defaultButton, std::uint8_t escResult,
                       bool anyKey) {
  ReserveSuspended reserve;
  std::string shownTitle = title.substr(0, kMaxString);

  int columns = ScreenCols;
  int rows = ScreenRows;
  int width = 0;
  for (const DialogText::Line& line : lines)
    width = std::max(width, static_cast<int>(line.VisibleLength()));
  if (static_cast<int>(shownTitle.size()) > width) width = static_cast<int>(shownTitle.size());
  int bar = 0;
  for (const Button& b : buttons) bar += static_cast<int>(VisibleLength(b.label));
  // Five columns are reckoned for each gap: Yes and No at 9 and 8 columns give 9 + 8 + 5 = 22.
  bar += 5 * (static_cast<int>(buttons.size()) - 1);
  if (bar > width) width = bar;
  // The window is width + 9 by height + 6: limited so, it stays on the screen.
  if (width + 9 > columns) width = columns - 9;
  int height = static_cast<int>(lines.size());
  if (height + 6 > rows) height = rows - 6;

  // Centres the window. On an 80 by 25 screen, a width of 30 and 2 lines give columns 22 to 60 and
  // rows 10 to 17, which is 39 by 8.
  int x1 = (columns - width - 8) / 2 + 1;
  int x2 = x1 + width + 8;
  int y1 = (rows - height - 5) / 2 + 1;
  int y2 = y1 + height + 5;

  std::uint16_t window =
      CreateWindow(static_cast<std::uint8_t>(x1), static_cast<std::uint8_t>(y1),
                   static_cast<std::uint8_t>(x2), static_cast<std::uint8_t>(y2), DialogFrameStyle);
  if (window == 0) {
    // No memory even without the reserve: the caller gets the safe answer
    // (Esc's) rather than a dialog drawn over whatever is selected.
    ErrorTone();
    if (escResult != 0) return escResult;
    return defaultButton >= 1 && defaultButton <= buttons.size() ? defaultButton : 1;
  }
  StyleAsDialog(window, shownTitle);

  bool pointerWasShown = MouseShown;
  if (!MouseShown) ShowMouse(true);
  ActivateWindow(window);

  const WindowRec& rec = *FindWindow(window);
  int interiorWidth = rec.Interior.X2 - rec.Interior.X1 + 1;
  for (int i = 1; i <= height; ++i) {
    const DialogText::Line& line = lines[i - 1];
    // Text starts on interior row 2, leaving row 1 blank. Lines beyond the limited height are not
    // written.
    auto row = static_cast<std::uint8_t>(i + 1);
    int column = 4;
    if (line.Centred()) {
      // The mark is not shown but still counted in the window's width.
      int visible = static_cast<int>(line.VisibleLength()) - 1;
      // Ten visible characters in an interior of 30 start at column 11; a line too wide to centre
      // starts at column 1.
      column = visible > interiorWidth ? 1 : (interiorWidth - visible) / 2 + 1;
    }
    WriteLine(column, row, line);
  }

  int selected = defaultButton >= 1 && defaultButton <= buttons.size() ? defaultButton : 1;
  // Centres the button bar. In a window from column 22 to 60 with a bar of 22, Yes takes columns 8
  // to 16 and No 21 to 28.
  int column = (x2 - x1 - bar) / 2;
  for (Button& b : buttons) {
    b.first = column;
    b.last = column + static_cast<int>(VisibleLength(b.label)) - 1;
    column = b.last + 5;
  }
  // The button row equals height + 3, one blank row below the last text line.
  Dialog dialog(window, std::move(buttons), y2 - y1 - 2, selected);
  dialog.DrawAll();
  RefreshScreen();
  if (!MouseShown) ShowMouse(true);

  int chosen = 0;
  while (chosen == 0) {
    GetKeyTimed(0);
    // Tested before the window events, so a click on the frame closes such a box too instead of
    // acting on the window.
    if (anyKey && LastKey != 0) {
      if (LastKey >= kMouseLeft && LastKey < kWindowMoved) WaitMouseRelease();
      chosen = 1;
      break;
    }
    if (IsWindowEvent(LastKey, LastKeyX, LastKeyY))
      HandleWindowEvent(LastKey, LastKeyX, LastKeyY);
    // HandleEvent reads LastKey afresh, so it sees whatever value the window handling has left
    // there.
    chosen = dialog.HandleEvent(escResult);
  }
  CloseWindow(window);
  // The pointer goes back to how the caller had it.
  if (!pointerWasShown) ShowMouse(false);
  return static_cast<std::uint8_t>(chosen);
}

std::vector<Button> Buttons(const std::string& label1, const std::string& label2, const std::string& label3,
                            std::uint16_t key1, std::uint16_t key2, std::uint16_t key3) {
  std::vector<Button> buttons;
  // Position fields stay 0 until RunDialog places the buttons. A third label is ignored when the
  // second is empty, so numbers run without gaps.
  buttons.push_back({label1.empty() ? kPlainOKLabel : label1.substr(0, kLabelCapacity), key1});
  if (!label2.empty()) {
    buttons.push_back({label2.substr(0, kLabelCapacity), key2});
    if (!label3.empty()) buttons.push_back({label3.substr(0, kLabelCapacity), key3});
  }
  return buttons;
}

}  // namespace

std::uint8_t ButtonDialog(const std::string& title, const DialogText& text,
                          const std::string& label1, const std::string& label2,
                          const std::string& label3, std::uint16_t key1, std::uint16_t key2,
                          std::uint16_t key3, std::uint8_t defaultButton,
                          std::uint8_t escResult) {
  // The cut comes before the split, so marks and line breaks count towards the limit.
  return RunDialog(title, text.Cut(kMaxString).Lines(), Buttons(label1, label2, label3, key1, key2, key3),
                   defaultButton, escResult, false);
}

void AnyKeyBox(const std::string& title, const DialogText& text) {
  RunDialog(title, text.Lines(), Buttons(OKButtonText, "", "", OKButtonKey, 0, 0), 1, 1, true);
}

void MessageBox(const std::string& title, const std::string& text) {
  MessageBox(title, DialogText(text));
}

void MessageBox(const std::string& title, const DialogText& text) {
  ButtonDialog(title, text, OKButtonText, "", "", OKButtonKey, 0, 0, 1, 1);
}

std::uint8_t AskYesNo(const std::string& title, const std::string& text) {
  return AskYesNo(title, DialogText(text));
}

std::uint8_t AskYesNo(const std::string& title, const DialogText& text) {
  // Yes is selected at first, so Enter alone answers 1, while Esc answers 2.
  return ButtonDialog(title, text, YesButtonText, NoButtonText, "", YesButtonKey, NoButtonKey, 0,
                      1, 2);
}

}  // namespace toolkit

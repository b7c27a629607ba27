/*
 * Edits a text through a window of Width columns that slides over it, with one column at each side
 * for a mark. ScrollStringField turns an existing field into this kind and binds it to the
 * caller's string; Load and Store copy between that string and Text. HandleKey sends keys to the
 * editing steps, which share CursorIndex, Side.First and CursorColumn: the first two are positions
 * in the text, counted from 1, and the column follows from them. Whoever changes either must bring
 * the column into line before the cursor is placed. Drawing needs an active form.
 */
#include "toolkit/forms/scroll_string_field.h"

#include <algorithm>

#include "platform/pc.h"
#include "toolkit/forms/input_fields.h"
#include "toolkit/screen/compositor.h"
#include "toolkit/screen/key_codes.h"
#include "toolkit/screen/keyboard.h"
#include "toolkit/screen/mouse.h"
#include "toolkit/screen/strings.h"
#include "toolkit/screen/support.h"
#include "toolkit/screen/writer.h"

namespace toolkit {

namespace {

// One mark column at each end and at least one text column.
constexpr std::uint8_t kNarrowestField = 3;
// The cursor index is a byte: it never goes past the longest counted string.
constexpr int kLastIndex = 255;

// The mouse loops keep control while the button is down, so they call this to make their drawing
// visible in a form that has a window.
void BringScreenUpToDate() {
  if (ActiveForm != nullptr && ActiveForm->Window != 0) RefreshScreen();
}

struct MouseNow {
  bool left = false;
  std::uint8_t x = 0;
  std::uint8_t y = 0;
};

// Button and position come from one reading, so a caller's tests on them belong to the same
// moment.
MouseNow ReadMouse() {
  MouseNow now;
  bool middle = false, right = false;
  MouseStateLocal(now.left, middle, right, now.x, now.y);
  return now;
}

}  // namespace

// The field keeps the address of s, so s must live as long as the field is in use. Capacity limits
// typing only: a longer string is loaded uncut, up to kMaxString.
void ScrollStringField(std::uint8_t fieldID, std::string& s, std::uint8_t visibleWidth,
                       std::uint8_t capacity) {
  FieldNode* node = FindFieldNode(fieldID);
  if (node == nullptr || node->Field == nullptr) return;
  visibleWidth = std::max(visibleWidth, kNarrowestField);
  ScrollingStringField& field = *ChangeFieldKind<ScrollingStringField>(*node);
  field.Text = s.substr(0, kMaxString);
  field.Picture.clear();
  // With X 10 and visibleWidth 12 the marks are at columns 10 and 21 and the text has the 10
  // columns from 11 to 20.
  field.Width = static_cast<std::uint8_t>(visibleWidth - 2);
  field.X2 = static_cast<std::uint8_t>(field.X + visibleWidth - 1);
  field.Y2 = field.Y;
  field.CursorIndex = 1;
  field.CursorColumn = static_cast<std::uint8_t>(field.X + 1);
  field.Kind = kStringKind;
  field.ReturnCode = 1;
  field.KeepUpDown = false;
  field.Variable = &s;
  field.Side = {capacity, 1, kCaseAsTyped};
  field.Limits.SideBlockSize = ScrollingStringField::kSideBlockSize;
}

// ---- Operations ------------------------------------------------------------

void ScrollingStringField::Load() {
  if (auto* s = std::get_if<std::string*>(&Variable); s != nullptr && *s != nullptr)
    Text = (*s)->substr(0, kMaxString);
  Side.First = 1;
  CursorIndex = 1;
  SyncCursorColumn();
}

void ScrollingStringField::Store() {
  if (auto* s = std::get_if<std::string*>(&Variable); s != nullptr && *s != nullptr) **s = Text;
}

bool ScrollingStringField::Validate() {
  if (!Text.empty() || HasOption(Options, EmptyOK)) return true;
  EmptyError();
  return false;
}

// Reads the pad character from the active form without a test, so there must be one.
std::string ScrollingStringField::Visible() const {
  return SubPad(Text, Side.First, Width, static_cast<char>(ActiveForm->PadChar));
}

// A text of 30 characters shown from index 25 fills 30 - 25 + 1 = 6 columns. The limits cover a
// window that starts just after the text, and one with more text than it can show.
int ScrollingStringField::FilledColumns() const {
  return std::clamp(static_cast<int>(Text.size()) - Side.First + 1, 0, static_cast<int>(Width));
}

// Without focus, or with no more text on that side, a blank is written, which also wipes a mark
// drawn earlier.
void ScrollingStringField::DrawMarks(bool focused, std::uint8_t attr) const {
  const char left = focused && MoreLeft() ? static_cast<char>(kScrollLeftMark) : ' ';
  const char right = focused && MoreRight() ? static_cast<char>(kScrollRightMark) : ' ';
  WriteAt(X, Y, attr, std::string(1, left));
  WriteAt(X2, Y, attr, std::string(1, right));
}

// With the focus it also sets the cursor, as the last step after all writing; without it the
// cursor is left alone.
void ScrollingStringField::Draw(std::uint8_t mode) {
  const FormRec& form = *ActiveForm;
  const std::string visible = Visible();
  const auto textColumn = static_cast<std::uint8_t>(X + 1);
  if (mode == kDrawArrived || mode == kDrawFocused) {
    NormalCursor();
    if (FirstKey && !Text.empty() && HasOption(Options, EraseFirst)) {
      // Mark what the first typed character will replace.
      DrawMarks(true, form.Colour(79));
      const int filled = FilledColumns();
      WriteAt(textColumn, Y, form.Colour(49), visible.substr(0, filled));
      if (filled < Width)
        WriteAt(static_cast<std::uint8_t>(textColumn + filled), Y, form.Colour(51),
                visible.substr(filled));
    } else {
      WriteAt(textColumn, Y, form.Colour(51), visible);
      DrawMarks(true, form.Colour(79));
    }
    PlaceCursor();
    return;
  }
  const std::uint8_t attr = Enabled() ? form.Colour(50) : form.Colour(52);
  WriteAt(textColumn, Y, attr, visible);
  DrawMarks(false, attr);
}

// Character keys insert or overwrite by the form's insert mode, the rest move or delete. The steps
// themselves redraw only when the window slides.
std::uint8_t ScrollingStringField::HandleKey(std::uint16_t key, std::uint8_t, std::uint8_t) {
  const std::uint8_t ch = KeyChar(key);
  if (IsRestricted(Allowed) && !Allowed.test(ch)) {
    if (ch != 0) ErrorTone();
    return 0;
  }
  if (key >= 32 && key <= 255) {
    if (IsRestricted(Refused) && Refused.test(ch)) {
      ErrorTone();
      return 0;
    }
    // Comes after the Allowed and Refused tests, so a rejected character leaves the old text in
    // place. Cursor keys do not reset FirstKey here.
    if (FirstKey) {
      if (HasOption(Options, EraseFirst)) ScrollClear();
      FirstKey = false;
    }
    if (ActiveForm->InsertMode)
      ScrollInsert(ch);
    else
      ScrollOverwrite(ch);
    return 0;
  }
  switch (key) {
    case kDel: ScrollDelete(); break;
    case kLeft: ScrollLeft(); break;
    case kRight: ScrollRight(); break;
    case kIns:
      ActiveForm->InsertMode = !ActiveForm->InsertMode;
      if (ActiveForm->InsertModeHook) ActiveForm->InsertModeHook(ActiveForm->InsertMode);
      break;
    case kHome: ScrollHome(); break;
    case kEnd: ScrollEnd(); break;
    case kBackspace: ScrollBackspace(); break;
    case kLeftClick: ScrollClick(); break;
    default:
      if (key < kFirstWindowEvent || key > kLastWindowEvent) ErrorTone();
      break;
  }
  return 0;
}

// ---- Cursor and editing steps ------------------------------------------------

void ScrollingStringField::SyncCursorColumn() {
  CursorColumn = static_cast<std::uint8_t>(X + 1 + CursorIndex - Side.First);
}

void ScrollingStringField::PlaceCursor() const { SetCursorPos(CursorColumn, Y); }

void ScrollingStringField::Redraw() { Draw(kDrawFocused); }

// On the first shown character the window slides along by one, so the column stays the same and
// the text moves under it.
void ScrollingStringField::ScrollLeft() {
  if (CursorIndex <= 1) return;
  const bool scrolls = CursorIndex == Side.First;
  if (scrolls) --Side.First;
  --CursorIndex;
  SyncCursorColumn();
  if (scrolls) Redraw();
}

void ScrollingStringField::ScrollRight() {
  // The cursor may stand one place after the text, where typing appends, but no further.
  if (CursorIndex > Text.size() || CursorIndex > Side.Capacity || CursorIndex >= kLastIndex) return;
  // At this distance the cursor is on the right mark's column: with First 1 and Width 10, index 11
  // is shown at X + 11, which is X2. Only the step after that slides the window.
  const bool scrolls = CursorIndex - Side.First == Width;
  if (scrolls) ++Side.First;
  ++CursorIndex;
  SyncCursorColumn();
  if (scrolls) Redraw();
}

void ScrollingStringField::ScrollHome() {
  CursorIndex = 1;
  Side.First = 1;
  SyncCursorColumn();
}

// Slides the window just far enough: for 30 characters and Width 10 the index becomes 31 and First
// 21, so the last ten characters show and the cursor stands on the right mark's column.
void ScrollingStringField::ScrollEnd() {
  if (CursorIndex > Text.size()) return;
  CursorIndex = static_cast<std::uint8_t>(std::min<int>(Text.size() + 1, kLastIndex));
  if (CursorIndex - Side.First > Width) Side.First = static_cast<std::uint8_t>(CursorIndex - Width);
  SyncCursorColumn();
}

// The cursor keeps its index and the following text closes up, so the column needs no update.
// After the text there is nothing to delete.
void ScrollingStringField::ScrollDelete() {
  if (CursorIndex >= 1 && CursorIndex <= Text.size()) Text.erase(CursorIndex - 1, 1);
}

void ScrollingStringField::ScrollBackspace() {
  // Without this test ScrollLeft would stay at index 1 and ScrollDelete would remove the first
  // character.
  if (CursorIndex <= 1) return;
  ScrollLeft();
  ScrollDelete();
}

void ScrollingStringField::ScrollInsert(std::uint8_t ch) {
  if (Text.size() >= Side.Capacity) {
    FieldFull();
    return;
  }
  Text.insert(Text.begin() + (CursorIndex - 1), static_cast<char>(ch));
  // Comes after the insertion, because ScrollRight stops at the end of the text and the new
  // character makes room for the step.
  ScrollRight();
}

void ScrollingStringField::ScrollOverwrite(std::uint8_t ch) {
  if (CursorIndex <= Text.size()) {
    Text[CursorIndex - 1] = static_cast<char>(ch);
  } else if (Text.size() < Side.Capacity) {
    Text.push_back(static_cast<char>(ch));
  } else {
    // Appending would make the text longer than the caller can keep.
    ErrorTone();
    return;
  }
  ScrollRight();
}

void ScrollingStringField::ScrollClear() {
  Text.clear();
  CursorIndex = 1;
  Side.First = 1;
  SyncCursorColumn();
}

// ---- Mouse ---------------------------------------------------------------------

void ScrollingStringField::ScrollClick() {
  const MouseNow at = ReadMouse();
  if (at.y == Y && at.x == X && MoreLeft()) {
    // The cursor goes to the edge of the window first, so that ScrollLeft slides the window at its
    // first step.
    CursorIndex = Side.First;
    SyncCursorColumn();
    RepeatWhileHeldOnMark(X, false);
  } else if (at.y == Y && at.x == X2 && MoreRight()) {
    CursorIndex = static_cast<std::uint8_t>(Side.First + Width - 1);
    SyncCursorColumn();
    RepeatWhileHeldOnMark(X2, true);
  } else if (at.x >= X && at.x <= X2) {
    FollowMouseInText();
  }
}

bool ScrollingStringField::HeldOn(std::uint8_t column) const {
  const MouseNow at = ReadMouse();
  return at.left && at.x == column && at.y == Y;
}

// Steps once, waits RepeatDelay, then repeats at RepeatRate. To the right it ends when no more
// text is hidden there; to the left ScrollLeft does nothing at index 1 and the loop waits for the
// release.
void ScrollingStringField::RepeatWhileHeldOnMark(std::uint8_t column, bool toRight) {
  // The click itself takes one step, so that a quick click is not lost.
  for (bool firstPause = true;; firstPause = false) {
    if (toRight && !MoreRight()) return;
    if (toRight)
      ScrollRight();
    else
      ScrollLeft();
    Redraw();
    BringScreenUpToDate();
    if (!HeldOn(column)) return;
    platform::Delay(firstPause ? RepeatDelay : RepeatRate);
    // Tested again after the pause, so a button released during it does not cause another step.
    if (!HeldOn(column)) return;
  }
}

void ScrollingStringField::FollowMouseInText() {
  // From the first text column to the first column after the text.
  const int filled = FilledColumns();
  // With X 10, Width 10 and four characters shown, the last column is 15, the place after the
  // text; a full window ends at X2 - 1, before the mark.
  const int lastColumn = filled < Width ? X + 1 + filled : X2 - 1;
  bool followed = false;
  for (;;) {
    // The reading that finds the button up counts too: a quick click places
    // the cursor where it was released.
    const MouseNow at = ReadMouse();
    if (at.y == Y && at.x >= X + 1 && at.x <= lastColumn) {
      CursorColumn = at.x;
      PlaceCursor();
      if (!followed) {
        followed = true;
        // The user has chosen a place in the text, so the next character must edit it rather than
        // erase it.
        FirstKey = false;
        Redraw();
        BringScreenUpToDate();
      }
    }
    if (!at.left) break;
    platform::IdleWait();
  }
  // Only the column was moved in the loop. Column 15 with X 10 and First 1 gives index 5; if the
  // mouse never reached the text, the old index results again.
  CursorIndex = static_cast<std::uint8_t>(CursorColumn - (X + 1) + Side.First);
}

}  // namespace toolkit

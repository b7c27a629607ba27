// The masked field's editing: the cursor through the picture, typing,
// deleting, a click, drawing, and loading, storing and validating its
// variable through the conversions of field_values.h.
#include "toolkit/forms/input_fields.h"

#include <algorithm>

#include "toolkit/forms/field_values.h"
#include "toolkit/screen/compositor.h"
#include "toolkit/screen/key_codes.h"
#include "toolkit/screen/keyboard.h"
#include "toolkit/screen/mouse.h"
#include "toolkit/screen/strings.h"
#include "toolkit/screen/support.h"
#include "toolkit/screen/writer.h"

namespace toolkit {
namespace {

bool PictureChar(std::uint8_t ch) { return IsPictureChar(static_cast<char>(ch)); }

// Cursor columns and indexes are worked out as int, so that limits can be compared without
// wrapping, and narrowed to a byte only when they are kept.
std::uint8_t Byte(int value) { return static_cast<std::uint8_t>(value); }

}  // namespace

// Column X is the first picture position: with X 10, column 12 gives pos 3 and so reads
// Picture[2].
std::uint8_t MaskedField::PictureAt(int column) const {
  int pos = column - X + 1;
  if (pos < 1 || pos > static_cast<int>(Picture.size())) return 0;
  return static_cast<std::uint8_t>(Picture[pos - 1]);
}

void MaskedField::PlaceScreenCursor() const { SetCursorPos(CursorColumn, Y); }

// Draw and ClickInField find the edge of the text by searching this string for the pad character,
// so all three must agree on the pad, including the 250 used without an active form.
std::string MaskedField::ScreenForm() const {
  char pad = static_cast<char>(ActiveForm ? ActiveForm->PadChar : 250);
  return MergePicture(Text, Picture, pad, HasOption(Options, RightEntry));
}

// Moves index and column together: the index counts characters of Text, the column also passes the
// fixed characters of the picture. With picture "##/##", X 10 and text "12", the step from index
// 2, column 11, passes the "/" at 12 and ends at index 3, column 13.
void MaskedField::CursorRight() {
  const bool right = HasOption(Options, RightEntry);
  const int length = static_cast<int>(Text.size());
  // Left entry may go one past the text, where the next character is appended; right entry stops
  // on the last character. Neither lets the index exceed Width.
  const bool canMove = right ? (CursorIndex < length && CursorIndex < Width)
                             : (CursorIndex <= length && CursorIndex < Width);
  if (canMove) {
    ++CursorIndex;
    const int last = X + static_cast<int>(Picture.size()) - 1;
    int column = CursorColumn;
    do {
      ++column;
    } while (column < last && !PictureChar(PictureAt(column)));
    CursorColumn = Byte(column);
  }
  PlaceScreenCursor();
}

// In right entry the index may fall to 0, the blank place before the first character, as long as
// the text leaves room for another one there. Left entry stops at index 1.
void MaskedField::CursorLeft() {
  const bool right = HasOption(Options, RightEntry);
  const bool canMove = CursorIndex > 1 || (right && CursorIndex > 0 && Text.size() < Width);
  if (canMove) {
    --CursorIndex;
    int column = CursorColumn;
    // At least one column is taken, then fixed picture characters are passed over; X ends the
    // search when no input position lies further left.
    do {
      --column;
    } while (column > X && !PictureChar(PictureAt(column)));
    CursorColumn = Byte(std::max<int>(column, X));
  }
  PlaceScreenCursor();
}

// Repeats CursorLeft until the column stays put, so the rules for how far left the cursor may go
// are kept in CursorLeft alone.
void MaskedField::CursorHome() {
  std::uint8_t before;
  do {
    before = CursorColumn;
    CursorLeft();
  } while (CursorColumn != before);
}

// Sets index and column from Text and Picture alone, whatever they were before, which is why Load
// and ClearText finish with it. It does not move the screen cursor; Draw does that through
// PlaceScreenCursor.
void MaskedField::CursorEnd() {
  const int length = static_cast<int>(Text.size());
  const int pictureLength = static_cast<int>(Picture.size());
  if (HasOption(Options, RightEntry)) {
    // Right entry holds the cursor on the last input position while the text grows to its left;
    // the index is that of the last character, 0 for an empty text.
    int last = 0;
    for (int p = 1; p <= pictureLength; ++p)
      if (PictureChar(static_cast<std::uint8_t>(Picture[p - 1]))) last = p;
    CursorColumn = Byte(X - 1 + last);
    CursorIndex = Byte(length);
    return;
  }
  // The place after the text, except that a full field keeps the cursor on its last position: four
  // characters in Width 4 give index 4, not 5.
  CursorIndex = Text.empty() ? 1 : Byte(std::min(length + 1, static_cast<int>(Width)));
  // The picture position of the input position after the text.
  int count = 0;
  // Stops at input position length + 1. For picture "##/##" and text "12" the third "#" is at p 4,
  // so the column is X + 3.
  int p = 1;
  for (; p <= pictureLength; ++p) {
    if (PictureChar(static_cast<std::uint8_t>(Picture[p - 1])) && ++count > length) break;
  }
  // The text fills every input position: go back from the picture's end to the last one, over any
  // closing fixed characters.
  if (p > pictureLength) p = pictureLength;
  while (p > 1 && !PictureChar(static_cast<std::uint8_t>(Picture[p - 1]))) --p;
  CursorColumn = Byte(X - 1 + p);
}

// Left entry inserts before the cursor and steps on; right entry inserts after the character under
// the cursor. A full field reports FieldFull, but a field of Width 1 takes the new character in
// place of the old.
void MaskedField::InsertChar(std::uint8_t ch) {
  const int length = static_cast<int>(Text.size());
  if (length < Width) {
    if (HasOption(Options, RightEntry)) {
      // The column stays, because the characters up to the cursor shift left on the screen. Text
      // "12" with index 2 becomes "123" with index 3, still in the last position.
      ++CursorIndex;
      int at = std::clamp<int>(CursorIndex, 1, length + 1);
      Text.insert(Text.begin() + (at - 1), static_cast<char>(ch));
    } else {
      int at = std::clamp<int>(CursorIndex, 1, length + 1);
      Text.insert(Text.begin() + (at - 1), static_cast<char>(ch));
      // Must follow the insertion: CursorRight compares the index with the new length.
      CursorRight();
    }
  } else if (Width == 1) {
    Text.assign(1, static_cast<char>(ch));
  } else {
    FieldFull();
  }
}

void MaskedField::OverwriteChar(std::uint8_t ch) {
  const int length = static_cast<int>(Text.size());
  // Before the first character there is nothing to replace, so the character goes in front; the
  // column now shows it, which makes the index 1.
  if (HasOption(Options, RightEntry) && CursorIndex == 0) {
    if (length < Width) {
      Text.insert(Text.begin(), static_cast<char>(ch));
      CursorIndex = 1;
    }
    return;
  }
  int at = std::max<int>(CursorIndex, 1);
  // Replacing is possible in a full field too; only appending needs room.
  if (at <= length)
    Text[at - 1] = static_cast<char>(ch);
  else if (length < Width)
    Text.push_back(static_cast<char>(ch));
  CursorRight();
}

// Removes the character under the cursor; on the blank before or after the text it does nothing.
void MaskedField::DeleteChar() {
  if (CursorIndex == 0 || CursorIndex > Text.size()) return;
  Text.erase(CursorIndex - 1, 1);
  // The characters before the gap slide right under the unmoved column. Deleting "2" from "123" at
  // index 2 leaves "13" with the cursor on "1", index 1.
  if (HasOption(Options, RightEntry)) --CursorIndex;
}

// Removes the character before the cursor. Index 1 must be refused here: right entry would erase
// at a position below zero, and left entry would delete the first character itself, since
// CursorLeft would not move.
void MaskedField::BackspaceChar() {
  if (CursorIndex <= 1) return;
  if (HasOption(Options, RightEntry)) {
    if (CursorIndex - 1u <= Text.size()) Text.erase(CursorIndex - 2, 1);
    // The character under the cursor keeps its column but has one fewer before it: "123" at index
    // 3 becomes "13" at index 2.
    --CursorIndex;
  } else {
    CursorLeft();
    if (CursorIndex >= 1 && CursorIndex <= Text.size()) Text.erase(CursorIndex - 1, 1);
  }
}

// Follows the mouse until the button is released, then works out the index from the column
// reached. If no reading falls on a permitted position, the index is computed from the column the
// cursor already had.
void MaskedField::ClickInField() {
  const bool right = HasOption(Options, RightEntry);
  const std::string shown = ScreenForm();
  const char pad = static_cast<char>(ActiveForm ? ActiveForm->PadChar : 250);
  int from, to;
  // The cursor may go onto the text and the one pad character next to it: the first pad after the
  // text in left entry, the last pad before it in right entry.
  if (!right) {
    std::size_t first = shown.find(pad);
    from = X;
    to = first == std::string::npos ? X2 : X + static_cast<int>(first);
  } else {
    std::size_t last = shown.rfind(pad);
    from = last == std::string::npos ? X : X + static_cast<int>(last);
    to = X2;
  }
  bool placed = false;
  for (;;) {
    bool left = false, middle = false, rightButton = false;
    std::uint8_t mx = 0, my = 0;
    MouseStateLocal(left, middle, rightButton, mx, my);
    if (!left) break;
    if (my == Y && mx >= X && mx <= X2 && mx >= from && mx <= to && PictureChar(PictureAt(mx))) {
      CursorColumn = mx;
      PlaceScreenCursor();
      if (!placed) {
        placed = true;
        // Pointing into the text means editing it, so the next typed character must no longer
        // erase it; Draw then shows it in the editing colour.
        FirstKey = false;
        Draw(kDrawFocused);
        if (ActiveForm && ActiveForm->Window != 0) RefreshScreen();
      }
    }
    platform::IdleWait();
  }
  if (!right) {
    // In left entry the index is the number of input positions up to and including the cursor's
    // column.
    int count = 0;
    for (int c = X; c <= CursorColumn; ++c) count += PictureChar(PictureAt(c)) ? 1 : 0;
    CursorIndex = Byte(count);
  } else if (CursorColumn == from) {
    CursorIndex = 0;
  } else {
    // Counted from the right end, where the last character stands. With picture "#####", X 10 and
    // text "123", column 13 has two input positions from there on, so the index is 3 + 1 - 2 = 2.
    int count = 0;
    for (int c = CursorColumn; c < X + static_cast<int>(Picture.size()); ++c)
      count += PictureChar(PictureAt(c)) ? 1 : 0;
    CursorIndex = Byte(static_cast<int>(Text.size()) + 1 - count);
  }
}

// Character keys change Text at the cursor, other keys run the cursor and editing steps. The mouse
// position passed in is not used, as ClickInField reads the mouse itself. The result is 0 on every
// path.
std::uint8_t MaskedField::HandleKey(std::uint16_t key, std::uint8_t, std::uint8_t) {
  std::uint8_t ch = KeyChar(key);
  if (IsRestricted(Allowed) && !Allowed.test(ch)) {
    if (ch != 0) ErrorTone();
    return 0;
  }
  if (key >= 32 && key <= 255) {
    const std::uint8_t p = PictureAt(CursorColumn);
    // Converted before the tests below, so the sets and SuitsPicture judge the character that
    // would be stored: "b" is tested as "B".
    if (p == '!' && ch >= 'a' && ch <= 'z') ch = static_cast<std::uint8_t>(ch - 'a' + 'A');
    if ((IsRestricted(Allowed) && !Allowed.test(ch)) ||
        (IsRestricted(Refused) && Refused.test(ch)))
      return 0;
    if (!SuitsPicture(ch, p)) {
      ErrorTone();
      return 0;
    }
    // Reached only by a character that passed every test, so a rejected key does not erase the old
    // text.
    if (FirstKey) {
      if (HasOption(Options, EraseFirst)) {
        ClearText();
        Store();
      }
      FirstKey = false;
    }
    if (ActiveForm == nullptr || ActiveForm->InsertMode)
      InsertChar(ch);
    else
      OverwriteChar(ch);
    return 0;
  }
  switch (key) {
    case kDel: DeleteChar(); break;
    case kLeft: CursorLeft(); break;
    case kRight: CursorRight(); break;
    case kIns:
      if (ActiveForm) {
        ActiveForm->InsertMode = !ActiveForm->InsertMode;
        ActiveForm->InsertModeHook(ActiveForm->InsertMode);
      }
      break;
    case kHome: CursorHome(); break;
    case kEnd: CursorEnd(); break;
    case kBackspace: BackspaceChar(); break;
    case kLeftClick: ClickInField(); break;
    default:
      // Window events in this range are no typing mistakes and pass without a tone.
      if (key < kFirstWindowEvent || key > kLastWindowEvent) ErrorTone();
      break;
  }
  return 0;
}

// Besides painting, arrival at a field with EraseFirst moves the cursor to where entry starts.
// Does nothing without an active form.
void MaskedField::Draw(std::uint8_t mode) {
  const FormRec* form = ActiveForm;
  if (form == nullptr) return;
  std::string shown = ScreenForm();
  if (mode == kDrawUnfocused || mode == kDrawDisabled) {
    WriteAt(X, Y, form->Colour(Enabled() ? 50 : 52), shown);
    return;
  }
  shown = shown.substr(0, 80);
  const bool right = HasOption(Options, RightEntry);
  const std::uint8_t editing = form->Colour(51);
  const std::uint8_t replaced = form->Colour(49);
  const char pad = static_cast<char>(form->PadChar);
  // While the first key is still awaited, the text it would erase is painted in its own colour;
  // otherwise the whole field has the editing colour.
  if (!FirstKey || Text.empty() || !HasOption(Options, EraseFirst)) {
    WriteAt(X, Y, editing, shown);
  } else if (!right) {
    std::size_t first = shown.find(pad);
    if (first == std::string::npos) {
      WriteAt(X, Y, replaced, shown);
    } else {
      WriteAt(X, Y, replaced, shown.substr(0, first));
      WriteAt(Byte(X + first), Y, editing, shown.substr(first));
    }
  } else {
    std::size_t last = shown.rfind(pad);
    if (last == std::string::npos) {
      WriteAt(X, Y, replaced, shown);
    } else {
      // Fixed characters right after the last pad belong to the unfilled part. With picture
      // "###,###" and the last pad at offset 2, the comma at 3 is passed and the replaced colour
      // starts at 4.
      std::size_t end = last + 1;
      while (end < shown.size() && !PictureChar(static_cast<std::uint8_t>(Picture[end]))) ++end;
      WriteAt(X, Y, editing, shown.substr(0, end));
      WriteAt(Byte(X + end), Y, replaced, shown.substr(end));
    }
  }
  PlaceScreenCursor();
  if (mode == kDrawArrived && HasOption(Options, EraseFirst)) {
    if (right)
      CursorEnd();
    else
      CursorHome();
    // CursorEnd changes only the fields, so the screen cursor has to be set again.
    PlaceScreenCursor();
  }
}

// Turns the bound variable into text. If the variant does not hold the pointer type that Kind
// calls for, Text stays as it was. BlankZero reals of 0 and dates of 0 give an empty text.
void MaskedField::Load() {
  switch (Kind) {
    case kStringKind:
      if (auto s = std::get_if<std::string*>(&Variable)) Text = (*s)->substr(0, kMaxString);
      break;
    case kByteKind:
      if (auto v = std::get_if<std::uint8_t*>(&Variable)) Text = NumberText(**v, Options);
      break;
    case kWordKind:
      if (auto v = std::get_if<std::uint16_t*>(&Variable)) Text = NumberText(**v, Options);
      break;
    case kIntegerKind:
      if (auto v = std::get_if<std::int16_t*>(&Variable)) Text = NumberText(**v, Options);
      break;
    case kLongIntKind:
      if (auto v = std::get_if<std::int32_t*>(&Variable)) Text = NumberText(**v, Options);
      break;
    case kRealKind:
      if (auto v = std::get_if<double*>(&Variable))
        Text = (**v == 0 && HasOption(Options, BlankZero)) ? "" : RealToStr(**v, Decimals);
      break;
    case kDateKind:
      if (auto v = std::get_if<std::int32_t*>(&Variable))
        Text = **v == 0 ? "" : FormatDate(**v, Limits.DateFormat);
      break;
    default:
      break;
  }
  CursorEnd();
}

// The reverse of Load: text that cannot be read as a number or date stores 0. No range is checked
// here; the casts keep the low bits only, so Validate has to come first.
void MaskedField::Store() {
  std::int32_t number = 0;
  if (Kind >= kByteKind && Kind <= kLongIntKind && !ReadWholeNumber(Text, number)) number = 0;
  switch (Kind) {
    case kStringKind:
      if (auto s = std::get_if<std::string*>(&Variable)) **s = Text;
      break;
    case kByteKind:
      if (auto v = std::get_if<std::uint8_t*>(&Variable)) **v = static_cast<std::uint8_t>(number);
      break;
    case kWordKind:
      if (auto v = std::get_if<std::uint16_t*>(&Variable)) **v = static_cast<std::uint16_t>(number);
      break;
    case kIntegerKind:
      if (auto v = std::get_if<std::int16_t*>(&Variable)) **v = static_cast<std::int16_t>(number);
      break;
    case kLongIntKind:
      if (auto v = std::get_if<std::int32_t*>(&Variable)) **v = number;
      break;
    case kRealKind:
      if (auto v = std::get_if<double*>(&Variable)) {
        double real = 0;
        **v = ReadReal(Text, real) ? real : 0;
      }
      break;
    case kDateKind:
      if (auto v = std::get_if<std::int32_t*>(&Variable)) {
        std::int32_t day = 0;
        **v = ParseDate(Text, Limits.DateFormat, day) ? day : 0;
      }
      break;
    default:
      break;
  }
}

// An empty text with EmptyOK passes for every kind, even if 0 would lie outside the limits. On
// failure the user has already been shown a message.
bool MaskedField::Validate() {
  if (Text.empty() && HasOption(Options, EmptyOK)) return true;
  switch (Kind) {
    case kStringKind:
      if (Text.empty()) {
        EmptyError();
        return false;
      }
      return true;
    case kByteKind: return CheckRange(Limits.Min, Limits.Max, 2, "255");
    case kWordKind: return CheckRange(Limits.Min, Limits.Max, 4, "65535");
    case kIntegerKind: return CheckRange(Limits.Min, Limits.Max, 5, "32767");
    case kLongIntKind: return CheckRange(Limits.Min, Limits.Max, 11, "2147483647");
    case kRealKind: {
      double value = 0;
      if (!ReadReal(Text, value)) {
        // An empty BlankZero field is not an invalid number, but it still goes through the range
        // check.
        if (!(Text.empty() && HasOption(Options, BlankZero))) {
          InvalidNumber();
          return false;
        }
      }
      // The limits count only when RealMax is above RealMin, so equal values, such as 0 and 0,
      // mean no limit. Both ends are allowed values.
      if (Limits.RealMax > Limits.RealMin && (value < Limits.RealMin || value > Limits.RealMax)) {
        RangeError(RealToStr(Limits.RealMin, Decimals), RealToStr(Limits.RealMax, Decimals));
        return false;
      }
      return true;
    }
    case kDateKind: {
      std::int32_t day = 0;
      if (!ParseDate(Text, Limits.DateFormat, day)) {
        DateError(Limits.DateFormat);
        return false;
      }
      return true;
    }
    default:
      return true;
  }
}

// Emptying the text leaves the old index pointing past it; CursorEnd sets it to 1 in left entry
// and 0 in right entry.
void MaskedField::ClearText() {
  Text.clear();
  CursorEnd();
}

}  // namespace toolkit

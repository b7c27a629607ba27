// Painting a form: its window, labels and fields, the field messages, and
// what a click hits.
#include "toolkit/forms/form_loop.h"

#include <algorithm>

#include "toolkit/forms/form_loop_parts.h"
#include "toolkit/screen/compositor.h"
#include "toolkit/screen/key_codes.h"
#include "toolkit/screen/keyboard.h"
#include "toolkit/screen/strings.h"
#include "toolkit/screen/virtual_screens.h"
#include "toolkit/screen/writer.h"
#include "toolkit/windows/windows.h"

namespace toolkit {
namespace {

constexpr std::uint16_t kHelpContext = 3000;

// Markers take no screen column, so widths and hit tests are worked out on the label without them.
std::string VisibleLabel(const std::string& label) { return RemoveChars(label, 'A', '~'); }

// The window and label part of DrawForm.
void DrawFormFrame() {
  FormRec& form = Form();
  if (form.Window != 0) {
    if (WindowRec* window = FindWindow(form.Window)) {
      // The window must be painted before it is activated and selected, and one already painted is
      // not painted again.
      if (!window->Painted) PaintWindow(form.Window);
      if (window->Number == 1) ComposeScreen();
      ActivateWindow(form.Window);
      // Fields and labels are written into the form's own window.
      SelectWindow(form.Window);
    }
  }
  for (FieldNode* node = form.Fields.get(); node; node = node->Next.get())
    if (node->Field) DrawLabel(*node, false);
}

// A message is shown on the physical screen while the form's window is the
// write target and the form keeps messages out of its window.
bool MessageOnScreen() { return !Form().MessageInWindow && !Target.TargetIsScreen; }

}  // namespace

// ---- Drawing -----------------------------------------------------------------------

void DrawForm() {
  // The frame is drawn and Drawn set first, so that DisplayAllFields does not draw the frame a
  // second time.
  DrawFormFrame();
  Form().Drawn = true;
  DisplayAllFields();
}

void DisplayAllFields() {
  FormRec& form = Form();
  if (!form.Drawn) {
    DrawFormFrame();
    form.Drawn = true;
  }
  for (FieldNode* node = form.Fields.get(); node; node = node->Next.get()) {
    FormField* field = node->Field.get();
    if (!field) continue;
    // Loading comes before the state test, so a field that is neither enabled nor disabled is
    // still loaded although it is not drawn.
    if (field->ReloadMarker == 255) field->Load();
    if (field->State == kFieldDisabled)
      field->Draw(kDrawDisabled);
    else if (field->State == kFieldEnabled)
      field->Draw(kDrawUnfocused);
  }
}

bool FieldContains(const FieldNode& node, std::uint8_t x, std::uint8_t y) {
  if (!node.Field) return false;
  const FieldRec& f = *node.Field;
  // ExtraWidth counts on the first row only: with X 10, X2 20 and ExtraWidth 3, columns 10 to 23
  // hit on row Y, but only 10 to 20 on the rows below.
  if (x >= f.X && ((x <= f.X2 && y >= f.Y && y <= f.Y2) ||
                   (x <= f.X2 + f.ExtraWidth && y == f.Y)))
    return true;
  if (!f.Label.empty() && y == LabelRow(f.LabelY, f.Y)) {
    int column = LabelColumn(f.LabelX, f.X, f.Label);
    // The extra column closes the gap before the field: "Name" placed automatically for a field at
    // 10 starts in column 5, and columns 5 to 9 all hit.
    int length = static_cast<int>(VisibleLabel(f.Label).size()) + 1;
    if (column != 0) return column <= x && x < column + length;
    return x >= 1 && x <= length;
  }
  return false;
}

std::uint8_t FieldAt(std::uint8_t x, std::uint8_t y, bool enabledOnly) {
  FormRec& form = Form();
  // The current field wins where areas overlap, and it is returned without the tab stop and
  // enabled tests below.
  if (form.CurrentNode && FieldContains(*form.CurrentNode, x, y)) return form.CurrentField;
  std::uint8_t count = 0;
  for (FieldNode* node = form.Fields.get(); node; node = node->Next.get()) {
    // Nodes without a field are counted too, because the result is the position in the list, which
    // has to agree with the field numbers. 0 means nothing was hit.
    ++count;
    const FormField* field = node->Field.get();
    if (!field || !FieldContains(*node, x, y)) continue;
    // A field outside the tab order can be clicked only if the left click is its hot key.
    if (!field->TabStop && field->HotKey != kLeftClick) continue;
    if (enabledOnly && !field->Enabled()) continue;
    return count;
  }
  return 0;
}

std::uint8_t LabelColumn(std::uint8_t labelX, std::uint8_t fieldX, const std::string& label) {
  // The byte is read as signed: above 0 it is the column itself, below 0 (255, say) the label
  // starts at the field's own column, and 0 puts it left of the field with one blank between. A
  // result of 0 means there is no room: a 7-letter label for a field at 5 gives -3, raised to 0.
  auto signedX = static_cast<std::int8_t>(labelX);
  int column;
  if (signedX > 0)
    column = labelX;
  else if (signedX < 0)
    column = fieldX;
  else
    column = fieldX - 1 - static_cast<int>(VisibleLabel(label).size());
  return static_cast<std::uint8_t>(std::max(column, 0));
}

std::uint8_t LabelRow(std::uint8_t labelY, std::uint8_t fieldY) {
  // Signed as in LabelColumn: 0 is the field's row, and a negative value such as 255 is the row
  // above.
  auto signedY = static_cast<std::int8_t>(labelY);
  if (signedY > 0) return labelY;
  if (signedY < 0) return static_cast<std::uint8_t>(fieldY - 1);
  return fieldY;
}

void DrawLabel(const FieldNode& node, bool focused) {
  if (!node.Field || node.Field->Label.empty()) return;
  const FormRec& form = Form();
  const FieldRec& f = *node.Field;
  std::uint8_t text, hot;
  // Disabled is tested first, so such a label shows no hot letter even when focused.
  if (f.State == kFieldDisabled) {
    text = hot = form.Colour(65);
  } else if (focused) {
    text = form.Colour(63);
    hot = form.Colour(64);
  } else {
    text = form.Colour(61);
    hot = form.Colour(62);
  }
  std::uint8_t column = LabelColumn(f.LabelX, f.X, f.Label);
  std::uint8_t row = LabelRow(f.LabelY, f.Y);
  // Column 0 means the label did not fit; it is then written by its right end, up against the
  // field and without a hot letter.
  if (column != 0)
    WriteHot(column, row, hot, text, f.Label);
  else
    WriteRight(static_cast<std::uint8_t>(f.X - 1), row, text, VisibleLabel(f.Label));
}

void ShowFieldMessage(const FieldRec& field, const std::string& text) {
  if (text.empty()) return;
  FormRec& form = Form();
  std::uint8_t x = field.MessageX;
  std::uint8_t y = field.MessageY;
  // Only when both are 0 does the form's default position apply; a single 0 is resolved further
  // down.
  if (x == 0 && y == 0) {
    x = form.MessageDefaultX;
    y = form.MessageDefaultY;
  }
  // The answer is kept for the end of the function, since selecting the screen changes the target
  // it was worked out from.
  const bool onScreen = MessageOnScreen();
  if (onScreen) SelectScreen();

  // Message positions are cells of the write target, its viewport aside.
  bool viewportWasOff = ViewportOff(true);
  const int cols = Target.TargetCols;
  const int rows = Target.TargetRows;
  std::string shown = text.substr(0, 80);
  int length = static_cast<int>(shown.size());
  // Centred: 20 characters on 80 columns start at column 30. Text as wide as the target starts at
  // 1.
  if (x == 0) x = static_cast<std::uint8_t>(length < cols ? std::max((cols - length) / 2, 1) : 1);
  if (y == 0 || y > rows) y = static_cast<std::uint8_t>(rows);
  // Cut at the right edge: from column 70 of 80 at most 11 characters remain. A start past the
  // edge leaves nothing, and no message is recorded.
  length = std::min(length, cols - x + 1);
  if (length > 0) {
    shown.resize(static_cast<std::size_t>(length));
    // The cells must be saved before they are overwritten. There is one save area per form, so a
    // message already showing has to be hidden before the next one.
    SaveRect(x, y, static_cast<std::uint8_t>(x + length - 1), y, form.MessageSaved);
    WriteAt(x, y, form.Colour(60), shown);
    form.MessageX = x;
    form.MessageY = y;
    form.MessageLength = static_cast<std::uint8_t>(length);
  }
  ViewportOff(viewportWasOff);
  if (onScreen) SelectTopWindow();
}

void HideFieldMessage() {
  FormRec& form = Form();
  // MessageLength doubles as the flag that a message is showing, so hiding twice does no harm.
  if (form.MessageLength == 0) return;
  const bool onScreen = MessageOnScreen();
  if (onScreen) SelectScreen();
  bool viewportWasOff = ViewportOff(true);
  RestoreRect(form.MessageX, form.MessageY,
              static_cast<std::uint8_t>(form.MessageX + form.MessageLength - 1), form.MessageY,
              form.MessageSaved);
  ViewportOff(viewportWasOff);
  if (onScreen) SelectTopWindow();
  form.MessageLength = 0;
}

void FormHelp(std::uint8_t fieldNo) {
  HelpInfo info{};
  std::uint16_t context = static_cast<std::uint16_t>(kHelpContext + CurrentForm);
  std::uint32_t previous = Form().PreviousField;
  // Numbers are packed low byte first: for form 2 the context is 3002, stored as 0xBA, 0x0B. The
  // previous field follows the same order over four bytes.
  info.bytes[0] = static_cast<std::uint8_t>(context & 0xFF);
  info.bytes[1] = static_cast<std::uint8_t>(context >> 8);
  info.bytes[2] = fieldNo;
  info.bytes[3] = 0;
  for (int i = 0; i < 4; ++i) info.bytes[4 + i] = static_cast<std::uint8_t>(previous >> (8 * i));
  CallHelp(kHelpContext, info);
}

}  // namespace toolkit

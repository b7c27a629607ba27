#include "toolkit/forms/form_loop.h"

#include <algorithm>

#include "toolkit/forms/input_fields.h"
#include "toolkit/screen/compositor.h"
#include "toolkit/screen/key_codes.h"
#include "toolkit/screen/keyboard.h"
#include "toolkit/screen/mouse.h"
#include "toolkit/screen/writer.h"
#include "toolkit/screen/strings.h"
#include "toolkit/screen/virtual_screens.h"
#include "toolkit/windows/window_actions.h"
#include "toolkit/windows/windows.h"

namespace toolkit {
namespace {

constexpr std::uint16_t kHelpContext = 3000;

FormRec& Form() { return *ActiveForm; }
FormField* Current() { return ActiveForm->Current(); }

std::uint8_t Neighbour(const FieldRec& field, std::uint8_t direction) {
  switch (direction) {
    case kDirectionUp: return field.Up;
    case kDirectionPrevious: return field.Previous;
    case kDirectionNext: return field.Next;
    default: return field.Down;  // down, and the direct jumps
  }
}

std::string VisibleLabel(const std::string& label) { return RemoveChars(label, 'A', '~'); }

FieldNode* NodeAtCount(std::uint8_t count) {
  std::uint8_t n = 0;
  for (FieldNode* node = Form().Fields.get(); node; node = node->Next.get())
    if (++n == count) return node;
  return nullptr;
}

void ShowFocusArrived(FormField& field) {
  field.FirstKey = true;
  field.Draw(kDrawArrived);
  DrawLabel(*Form().CurrentNode, true);
  if (field.MessageX <= 80) ShowFieldMessage(field, field.HelpText);
}

// Moves the focus to a field that an exit code named (next or previous).
void FollowPendingField(std::uint8_t pending) {
  FormRec& form = Form();
  if (pending != 0 && pending != form.CurrentField &&
      (!IsAcceptCode(form.ExitCode) || form.Finished))
    GoToField(pending, kDirectionDown);
}

// The window was zoomed or stretched: its buffer is blank but for the frame.
void RedrawAfterResize() {
  FormRec& form = Form();
  form.Drawn = false;
  DrawForm();
  if (form.CurrentNode) DrawLabel(*form.CurrentNode, true);
}

// The window and label part of DrawForm.
void DrawFormFrame() {
  FormRec& form = Form();
  if (form.Window != 0) {
    if (WindowRec* window = FindWindow(form.Window)) {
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

// ---- Running ---------------------------------------------------------------------

std::uint8_t RunForm(std::uint8_t firstField) {
  ActiveForm = Forms[CurrentForm].get();
  if (ActiveForm == nullptr) return 0;
  StartForm(firstField);
  while (!Form().Finished) ProcessFormEvent();
  if (FormField* field = Current(); field && field->MessageX <= 80) HideFieldMessage();
  return Form().ExitCode;
}

void StartForm(std::uint8_t firstField) {
  ActiveForm = Forms[CurrentForm].get();
  FormRec& form = Form();
  if (!form.Drawn) DrawForm();
  if (firstField < 1 || firstField > form.FieldCount) firstField = 1;
  form.CurrentField = firstField;
  form.CurrentNode = FindFieldNode(firstField);
  if (FormField* field = Current()) field->FirstKey = true;
  form.ExitCode = 0;
  form.Finished = false;

  std::uint8_t hookField = firstField;
  do {
    form.CurrentField = hookField;
    form.CurrentNode = FindFieldNode(hookField);
    std::uint8_t action = kActionNone;
    form.EnterHook(hookField, action);
    form.EnterHookField = hookField;
    form.EnterHookAction = action;
    DoFormAction(action, true);
    if (form.Finished) return;
  } while (hookField != form.CurrentField);

  form.CurrentNode = FindFieldNode(form.CurrentField);
  if (FormField* field = Current()) ShowFocusArrived(*field);
  form.InsertModeHook(form.InsertMode);

  std::uint8_t action = kActionNone;
  form.AfterKeyHook(0, action);
  DoFormAction(action, true);
}

void ProcessFormEvent() {
  FormRec& form = Form();
  const std::uint8_t startField = form.CurrentField;
  // Only a flag that was set when the key came is used up by it: a refused
  // finish sets it again, so that a value confirmed with Enter and refused is
  // replaced by the next key, as after a click on OK.
  const bool armedAtStart = Current() != nullptr && Current()->FirstKey;
  if (form.Window != 0) RefreshScreen();

  GetKey();
  std::uint16_t key = LastKey;
  std::uint8_t x = LastKeyX;
  std::uint8_t y = LastKeyY;
  if (form.Window != 0) {
    if (IsWindowEvent(key, x, y)) {
      HandleWindowEvent(key, x, y);
    } else {
      x = InteriorColumn(form.Window, x);
      y = InteriorRow(form.Window, y);
    }
  }

  std::uint8_t hookField = form.CurrentField;
  std::uint8_t action = kActionNone;
  form.KeyHook(key, hookField, action);
  form.KeyHookAction = action;
  DoFormAction(action, true);
  if (!form.Finished && hookField != form.CurrentField && FieldEnabled(hookField))
    GoToField(hookField, kDirectionDown);

  const std::uint8_t ch = KeyChar(key);
  // A hook that ended the form has the last word: the key goes no further,
  // so its exit code stands.
  if (!form.Finished) {
    if (key == kLeftClick) {
      std::uint8_t n = FieldAt(x, y, true);
      FieldNode* clicked = n != 0 ? NodeAtCount(n) : nullptr;
      if (clicked == nullptr) {
        if (form.CurrentNode == nullptr || !FieldContains(*form.CurrentNode, x, y))
          WaitMouseRelease();
      } else if (clicked->Field->HotKey == kLeftClick) {
        form.ExitCode = static_cast<std::uint8_t>(clicked->Field->ReturnCode);
        key = 0;
        std::uint8_t pending = form.CurrentField;
        HandleExitCode(pending);
        FollowPendingField(pending);
      } else if (n != form.CurrentField) {
        GoToField(n, kDirectionDown);
      }
    } else {
      std::uint8_t n = form.CurrentField;
      form.ExitCode = DispatchHotKey(key, n);
      HandleExitCode(n);
      FollowPendingField(n);
    }

    if (key != 0 && !form.Finished && !HandleFormKey(key)) {
      if (key == kCloseRequested) {
        if (form.CloseCancels) {
          form.Finished = true;
          form.ExitCode = kCancelledCode;
        }
      } else if (key == kWindowResized && form.Window != 0) {
        RedrawAfterResize();
      } else if (FormField* field = Current()) {
        form.ExitCode = field->HandleKey(key, x, y);
        field->Store();
        std::uint8_t pending = form.CurrentField;
        HandleExitCode(pending);
        FollowPendingField(pending);
      }
    }

    FormField* field = Current();
    if (field && field->FirstKey && armedAtStart && key > 0 && key < kLeftClick &&
        form.CurrentField == startField)
      field->FirstKey = false;

    if (!form.Finished && field) {
      field->Draw(kDrawFocused);
      if (!field->FirstKey && HasOption(field->Options, AutoTab) &&
          field->CursorIndex == field->Width && field->Text.size() == field->Width &&
          form.InsertMode && ch >= 32)
        GoToField(FindNeighbour(kDirectionNext), kDirectionNext);
    }
  }

  LastFormChar = ch;
  action = kActionNone;
  form.AfterKeyHook(form.CurrentField, action);
  DoFormAction(action, true);
}

bool HandleFormKey(std::uint16_t key) {
  FormRec& form = Form();
  const FormKeys& keys = form.Keys;
  FormField* field = Current();
  if (key == keys.Finish) {
    FinishForm();
    return true;
  }
  if (key == kEnter && form.DefaultButton != 0 && field && !field->IsButton) {
    FieldNode* button = FindFieldNode(static_cast<std::uint8_t>(form.DefaultButton));
    if (button && button->Field) {
      form.ExitCode = static_cast<std::uint8_t>(button->Field->ReturnCode);
      if (IsCancelCode(form.ExitCode)) {
        field->Store();
        form.Finished = true;
      } else {
        FinishForm();
      }
      return true;
    }
  }
  if (key == keys.Cancel) {
    form.Finished = true;
    form.ExitCode = kCancelledCode;
    return true;
  }
  if (key == keys.NextField || key == keys.NextField2) {
    GoToField(FindNeighbour(kDirectionNext), kDirectionNext);
    return true;
  }
  if (key == keys.PreviousField || key == keys.PreviousField2) {
    GoToField(FindNeighbour(kDirectionPrevious), kDirectionPrevious);
    return true;
  }
  if (key == keys.ClearField) {
    ClearField();
    return true;
  }
  if (key == HelpKey) {
    FormHelp(form.CurrentField);
    return true;
  }
  bool keepUpDown = field && field->KeepUpDown;
  if (key == keys.FieldAbove && !keepUpDown) {
    GoToField(FindNeighbour(kDirectionUp), kDirectionUp);
    return true;
  }
  if (key == keys.FieldBelow && !keepUpDown) {
    GoToField(FindNeighbour(kDirectionDown), kDirectionDown);
    return true;
  }
  return false;
}

std::uint8_t DispatchHotKey(std::uint16_t& key, std::uint8_t& fieldNo) {
  FormRec& form = Form();
  std::uint8_t code = 0;
  if (FormField* field = Current(); field && field->HotKeyTest(key, code)) {
    fieldNo = form.CurrentField;
    return code;
  }
  std::uint8_t count = 0;
  for (FieldNode* node = form.Fields.get(); node; node = node->Next.get()) {
    ++count;
    if (count == form.CurrentField || !node->Field || !node->Field->Enabled()) continue;
    if (node->Field->HotKeyTest(key, code)) {
      fieldNo = count;
      break;
    }
  }
  return code;
}

void HandleExitCode(std::uint8_t& pendingField) {
  FormRec& form = Form();
  std::uint8_t code = form.ExitCode;
  if (IsCancelCode(code)) {
    form.Finished = true;
  } else if (IsAcceptCode(code)) {
    if (form.AcceptValidates)
      FinishForm();
    else
      form.Finished = true;
  } else if (code == kExitHelp) {
    FormHelp(pendingField);
  } else if (code == kExitNextField) {
    pendingField = FindNeighbour(kDirectionNext);
  } else if (code == kExitPreviousField) {
    pendingField = FindNeighbour(kDirectionPrevious);
  }
}

// ---- Focus -----------------------------------------------------------------------

void GoToField(std::uint8_t target, std::uint8_t direction) {
  FormRec& form = Form();
  const std::uint8_t entryField = form.CurrentField;

  if (FormField* field = Current()) {
    if (!form.ValidateAllAtFinish && !IsCancelCode(form.ExitCode) && !field->Validate()) return;
    field->Store();
    field->Draw(kDrawUnfocused);
    DrawLabel(*form.CurrentNode, false);
    if (field->MessageX <= 80) HideFieldMessage();

    std::uint8_t leaving = static_cast<std::uint8_t>(field->FieldID);
    std::uint8_t action = kActionNone;
    form.LeaveHook(leaving, action);
    if (leaving == 0) {
      target = form.CurrentField;
    } else {
      if (leaving != form.CurrentField && FieldEnabled(leaving)) target = leaving;
      field->FirstKey = false;
    }
    DoFormAction(action, false);
    if (form.Finished) return;
  }

  if (target == 0) {
    form.Finished = true;
  } else {
    std::uint8_t wanted = target;
    do {
      std::uint8_t t = std::min(wanted, form.FieldCount);
      form.CurrentField = t;
      form.CurrentNode = FindFieldNode(t);
      std::uint8_t action = kActionNone;
      form.EnterHook(t, action);
      if (t != form.CurrentField && !FieldEnabled(t)) t = form.CurrentField;
      DoFormAction(action, true);
      if (form.Finished) return;
      wanted = t;
    } while (wanted != form.CurrentField);

    if (form.CurrentField < 1 || form.CurrentField > form.FieldCount) return;

    form.CurrentNode = FindFieldNode(form.CurrentField);
    FormField* field = Current();
    if (field && (!field->Enabled() || !field->TabStop)) {
      // The focus goes on to a neighbour that can take it; the current field
      // number follows it.
      if (FieldNode* other = FindFieldNode(FindNeighbour(direction)); other && other->Field) {
        form.CurrentNode = other;
        form.CurrentField = static_cast<std::uint8_t>(other->Field->FieldID);
        field = other->Field.get();
      }
    }
    if (field) ShowFocusArrived(*field);
  }

  if (entryField != form.CurrentField) form.PreviousField = entryField;

  if (form.DefaultButton != 0 && form.CurrentField != form.DefaultButton) {
    FieldNode* button = FindFieldNode(static_cast<std::uint8_t>(form.DefaultButton));
    if (button && button->Field) {
      FormField* field = Current();
      bool onPlainButton = field && field->Kind == kObjectKind &&
                           field->Limits.SideBlockSize == kPlainButtonSideBlock;
      std::uint16_t defaultButton = form.DefaultButton;
      if (onPlainButton) form.DefaultButton = 0;
      button->Field->Draw(kDrawUnfocused);
      form.DefaultButton = defaultButton;
    }
  }
}

std::uint8_t FindNeighbour(std::uint8_t direction) {
  FormField* field = Current();
  if (field == nullptr) return 1;
  FieldNode* node = FindFieldNode(Neighbour(*field, direction));
  FieldNode* visitedFirst = nullptr;
  int count = 1;
  while (node && node != visitedFirst) {
    if (!node->Field) break;
    if (node->Field->Enabled() && node->Field->TabStop) break;
    if (count > 250) break;
    ++count;
    if (visitedFirst == nullptr) visitedFirst = node;
    node = FindFieldNode(Neighbour(*node->Field, direction));
  }
  if (node == nullptr || !node->Field) return 1;
  return static_cast<std::uint8_t>(node->Field->FieldID);
}

void FinishForm() {
  FormRec& form = Form();
  if (!form.ValidateAllAtFinish) {
    FormField* field = Current();
    if (field == nullptr || field->Validate()) {
      if (field) field->Store();
      form.Finished = true;
    }
  } else {
    const std::uint8_t rememberedField = form.CurrentField;
    FieldNode* const rememberedNode = form.CurrentNode;
    bool allPassed = true;
    for (FieldNode* node = form.Fields.get(); node; node = node->Next.get()) {
      if (!node->Field) continue;
      form.CurrentField = static_cast<std::uint8_t>(node->Field->FieldID);
      form.CurrentNode = node;
      if (node->Field->Enabled() && !node->Field->Validate()) {
        std::uint8_t failing = form.CurrentField;
        form.CurrentField = rememberedField;
        form.CurrentNode = rememberedNode;
        GoToField(failing, kDirectJump);
        allPassed = false;
        break;
      }
    }
    if (allPassed) {
      form.CurrentField = rememberedField;
      form.CurrentNode = rememberedNode;
      form.Finished = true;
    }
  }
  if (form.Finished) {
    std::uint8_t n = form.FinalCheckHook();
    if (n != 0) {
      form.Finished = false;
      GoToField(n, kDirectJump);
    }
  }
}

void DoFormAction(std::uint8_t action, bool redrawCurrent) {
  FormRec& form = Form();
  FormField* current = Current();
  switch (action) {
    case kActionReloadCurrent:
      if (current) {
        current->Load();
        if (current->State != kFieldHidden) current->Draw(kDrawFocused);
      }
      break;
    case kActionReloadAll:
      DisplayAllFields();
      for (FieldNode* node = form.Fields.get(); node; node = node->Next.get())
        if (node->Field) DrawLabel(*node, node == form.CurrentNode);
      if (redrawCurrent && current && current->State != kFieldHidden) current->Draw(kDrawFocused);
      break;
    case kActionReloadOthers:
      for (FieldNode* node = form.Fields.get(); node; node = node->Next.get()) {
        FormField* field = node->Field.get();
        if (!field || field->FieldID == form.CurrentField) continue;
        field->Load();
        if (field->State == kFieldDisabled)
          field->Draw(kDrawDisabled);
        else if (field->State == kFieldEnabled)
          field->Draw(kDrawUnfocused);
      }
      form.Drawn = true;
      break;
    case kActionEndForm:
      DisplayAllFields();
      form.Finished = true;
      form.ExitCode = kHookEndedCode;
      break;
    default:
      break;
  }
}

// ---- Drawing -----------------------------------------------------------------------

void DrawForm() {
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
  if (x >= f.X && ((x <= f.X2 && y >= f.Y && y <= f.Y2) ||
                   (x <= f.X2 + f.ExtraWidth && y == f.Y)))
    return true;
  if (!f.Label.empty() && y == LabelRow(f.LabelY, f.Y)) {
    int column = LabelColumn(f.LabelX, f.X, f.Label);
    int length = static_cast<int>(VisibleLabel(f.Label).size()) + 1;
    if (column != 0) return column <= x && x < column + length;
    return x >= 1 && x <= length;
  }
  return false;
}

std::uint8_t FieldAt(std::uint8_t x, std::uint8_t y, bool enabledOnly) {
  FormRec& form = Form();
  if (form.CurrentNode && FieldContains(*form.CurrentNode, x, y)) return form.CurrentField;
  std::uint8_t count = 0;
  for (FieldNode* node = form.Fields.get(); node; node = node->Next.get()) {
    ++count;
    const FormField* field = node->Field.get();
    if (!field || !FieldContains(*node, x, y)) continue;
    if (!field->TabStop && field->HotKey != kLeftClick) continue;
    if (enabledOnly && !field->Enabled()) continue;
    return count;
  }
  return 0;
}

std::uint8_t LabelColumn(std::uint8_t labelX, std::uint8_t fieldX, const std::string& label) {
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
  if (x == 0 && y == 0) {
    x = form.MessageDefaultX;
    y = form.MessageDefaultY;
  }
  const bool onScreen = MessageOnScreen();
  if (onScreen) SelectScreen();

  // Message positions are cells of the write target, its viewport aside.
  bool viewportWasOff = ViewportOff(true);
  const int cols = Target.TargetCols;
  const int rows = Target.TargetRows;
  std::string shown = text.substr(0, 80);
  int length = static_cast<int>(shown.size());
  if (x == 0) x = static_cast<std::uint8_t>(length < cols ? std::max((cols - length) / 2, 1) : 1);
  if (y == 0 || y > rows) y = static_cast<std::uint8_t>(rows);
  length = std::min(length, cols - x + 1);
  if (length > 0) {
    shown.resize(static_cast<std::size_t>(length));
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
  info.bytes[0] = static_cast<std::uint8_t>(context & 0xFF);
  info.bytes[1] = static_cast<std::uint8_t>(context >> 8);
  info.bytes[2] = fieldNo;
  info.bytes[3] = 0;
  for (int i = 0; i < 4; ++i) info.bytes[4 + i] = static_cast<std::uint8_t>(previous >> (8 * i));
  CallHelp(kHelpContext, info);
}

}  // namespace toolkit

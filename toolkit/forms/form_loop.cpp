// Running a form: its start, every event offered in turn to the hooks, the
// hot keys, the form keys and the focused field, and the exit codes.
#include "toolkit/forms/form_loop.h"

#include "toolkit/forms/form_loop_parts.h"
#include "toolkit/forms/input_fields.h"
#include "toolkit/screen/compositor.h"
#include "toolkit/screen/key_codes.h"
#include "toolkit/screen/keyboard.h"
#include "toolkit/screen/mouse.h"
#include "toolkit/windows/window_actions.h"
#include "toolkit/windows/windows.h"

namespace toolkit {
namespace {

// Drives one form from its first painting to its exit code. StartForm settles the first focus with
// the enter hook, then ProcessFormEvent takes one key at a time through the key hook, the hot
// keys, the form keys and the focused field, and a step that uses the key up sets it to 0 or
// answers true. These steps share the record behind ActiveForm. Exit codes pass through
// HandleExitCode, which may name another field, and FollowPendingField then makes the move. Field
// numbers serve both as IDs and as 1-based positions in the list, so the two must agree.
FieldNode* NodeAtCount(std::uint8_t count) {
  std::uint8_t n = 0;
  for (FieldNode* node = Form().Fields.get(); node; node = node->Next.get())
    if (++n == count) return node;
  return nullptr;
}

// Moves the focus to a field that an exit code named (next or previous).
void FollowPendingField(std::uint8_t pending) {
  FormRec& form = Form();
  // After an accept code that left the form unfinished, the pending field is not followed, so the
  // focus stays where FinishForm left it.
  if (pending != 0 && pending != form.CurrentField &&
      (!IsAcceptCode(form.ExitCode) || form.Finished))
    GoToField(pending, kDirectionDown);
}

// The window was zoomed or stretched: its buffer is blank but for the frame.
void RedrawAfterResize() {
  FormRec& form = Form();
  form.Drawn = false;
  DrawForm();
  // Only the label is redrawn here; ProcessFormEvent draws the focused field itself later in the
  // same pass.
  if (form.CurrentNode) DrawLabel(*form.CurrentNode, true);
}

}  // namespace

// ---- Running ---------------------------------------------------------------------

std::uint8_t RunForm(std::uint8_t firstField) {
  ActiveForm = Forms[CurrentForm].get();
  // An empty slot gives 0, the same value as kExitNone.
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
  // With 5 fields, a start at 0 or 6 falls back to field 1.
  if (firstField < 1 || firstField > form.FieldCount) firstField = 1;
  form.CurrentField = firstField;
  form.CurrentNode = FindFieldNode(firstField);
  if (FormField* field = Current()) field->FirstKey = true;
  form.ExitCode = 0;
  form.Finished = false;

  // The enter hook may send the focus elsewhere by changing hookField, and the loop then offers it
  // the new field. Starting at 1, a hook that answers 3 is called again with 3, and the loop ends
  // once it leaves the number alone.
  std::uint8_t hookField = firstField;
  do {
    form.CurrentField = hookField;
    form.CurrentNode = FindFieldNode(hookField);
    std::uint8_t action = kActionNone;
    form.EnterHook(hookField, action);
    form.EnterHookField = hookField;
    form.EnterHookAction = action;
    DoFormAction(action, true);
    // A hook that ends the form here skips the focus display, and RunForm then handles no event at
    // all.
    if (form.Finished) return;
  } while (hookField != form.CurrentField);

  form.CurrentNode = FindFieldNode(form.CurrentField);
  if (FormField* field = Current()) ShowFocusArrived(*field);
  form.InsertModeHook(form.InsertMode);

  std::uint8_t action = kActionNone;
  // Field number 0 marks this call as the one before any key; later calls pass the current field.
  form.AfterKeyHook(0, action);
  DoFormAction(action, true);
}

void ProcessFormEvent() {
  FormRec& form = Form();
  // Compared at the end of the event, so that a field reached during it keeps its FirstKey flag.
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
      // Field positions count from the window's interior, so the mouse cell must be converted
      // before FieldAt or a field's HandleKey sees it.
      x = InteriorColumn(form.Window, x);
      y = InteriorRow(form.Window, y);
    }
  }

  std::uint8_t hookField = form.CurrentField;
  std::uint8_t action = kActionNone;
  // The hook gets the key and field number by reference: it can replace the key, drop it by
  // setting 0, or name an enabled field to move to.
  form.KeyHook(key, hookField, action);
  form.KeyHookAction = action;
  DoFormAction(action, true);
  if (!form.Finished && hookField != form.CurrentField && FieldEnabled(hookField))
    GoToField(hookField, kDirectionDown);

  // Taken after the hook but before the hot keys can clear key, so LastFormChar and AutoTab see
  // the character even when the key is used up.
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
        // Uses up the click, so neither the form keys nor a field handle it again.
        key = 0;
        std::uint8_t pending = form.CurrentField;
        HandleExitCode(pending);
        FollowPendingField(pending);
      } else if (n != form.CurrentField) {
        // The key stays set, so the same click goes on to the field that is current after the
        // move.
        GoToField(n, kDirectionDown);
      }
    } else {
      std::uint8_t n = form.CurrentField;
      // With no match the code is 0 and n stays the current field, so nothing moves; a match sets
      // n to the owner, which then gets the focus.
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
        // Stored before the exit code is handled, so the variable is up to date if that code
        // finishes the form.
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
      // Advances only when the text is full and the cursor is on the last position: with Width 4,
      // four characters and CursorIndex 4. The test on ch keeps control characters such as Tab (9)
      // from causing a second move.
      if (!field->FirstKey && HasOption(field->Options, AutoTab) &&
          field->CursorIndex == field->Width && field->Text.size() == field->Width &&
          form.InsertMode && ch >= 32)
        GoToField(FindNeighbour(kDirectionNext), kDirectionNext);
    }
  }

  LastFormChar = ch;
  action = kActionNone;
  // Runs for a finished form too, so the hook also sees the event that ended it.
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
      // A cancelling default button, say with code 110, ends the form without FinishForm; other
      // codes go through it and may be refused.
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
    // Nothing is restored on cancel: ProcessFormEvent has already called Store after each key the
    // field handled.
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
  // A field with KeepUpDown gets the arrows itself, because false is returned for them below.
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
  // The current field is asked first, so it wins when another field has the same hot key; after
  // it, the first enabled match in list order wins.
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
    // Only names the target; the caller moves the focus through FollowPendingField.
    pendingField = FindNeighbour(kDirectionNext);
  } else if (code == kExitPreviousField) {
    pendingField = FindNeighbour(kDirectionPrevious);
  }
}

}  // namespace toolkit

// Moving the focus between a form's fields, finishing the form and
// carrying out what a hook asked for.
#include "toolkit/forms/form_loop.h"

#include <algorithm>

#include "toolkit/forms/form_loop_parts.h"

namespace toolkit {

// ---- Focus -----------------------------------------------------------------------

void GoToField(std::uint8_t target, std::uint8_t direction) {
  // The field being left is validated, stored and redrawn, then its leave hook runs; after that
  // the enter hook may redirect the move before the new field is drawn. Either hook can end the
  // form, so Finished is checked after each action.
  FormRec& form = Form();
  const std::uint8_t entryField = form.CurrentField;

  if (FormField* field = Current()) {
    // A failed check keeps the focus where it is. The check is skipped when cancelling, and when
    // FinishForm will validate everything anyway.
    if (!form.ValidateAllAtFinish && !IsCancelCode(form.ExitCode) && !field->Validate()) return;
    field->Store();
    field->Draw(kDrawUnfocused);
    DrawLabel(*form.CurrentNode, false);
    // The same test as in ShowFocusArrived: a MessageX past 80 means the field's help text is
    // neither shown nor hidden here.
    if (field->MessageX <= 80) HideFieldMessage();

    std::uint8_t leaving = static_cast<std::uint8_t>(field->FieldID);
    std::uint8_t action = kActionNone;
    form.LeaveHook(leaving, action);
    // A hook that sets the number to 0 holds the focus: the current field becomes the target and
    // is entered again. Another number redirects the move, but only to an enabled field.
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
    // Each redirection by the enter hook is itself entered: if the hook turns 3 into 5, the loop
    // makes 5 current and calls the hook for 5. It ends once the hook leaves the number alone.
    do {
      std::uint8_t t = std::min(wanted, form.FieldCount);
      form.CurrentField = t;
      form.CurrentNode = FindFieldNode(t);
      std::uint8_t action = kActionNone;
      form.EnterHook(t, action);
      // A redirection to a field that is not enabled is dropped.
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

  // Coming back to the same field keeps the older PreviousField, which FormHelp passes on.
  if (entryField != form.CurrentField) form.PreviousField = entryField;

  if (form.DefaultButton != 0 && form.CurrentField != form.DefaultButton) {
    FieldNode* button = FindFieldNode(static_cast<std::uint8_t>(form.DefaultButton));
    if (button && button->Field) {
      FormField* field = Current();
      bool onPlainButton = field && field->Kind == kObjectKind &&
                           field->Limits.SideBlockSize == kPlainButtonSideBlock;
      std::uint16_t defaultButton = form.DefaultButton;
      // PushButton::Draw picks the default colours by comparing DefaultButton with its own number.
      // Clearing it for this one draw makes the default button look ordinary while another plain
      // button has the focus.
      if (onPlainButton) form.DefaultButton = 0;
      button->Field->Draw(kDrawUnfocused);
      form.DefaultButton = defaultButton;
    }
  }
}

// Follows the links in one direction until a field can take the focus. Coming round to the first
// field visited ends the walk and returns that field, even though it cannot take the focus; a
// missing link gives field 1.
std::uint8_t FindNeighbour(std::uint8_t direction) {
  FormField* field = Current();
  if (field == nullptr) return 1;
  FieldNode* node = FindFieldNode(Neighbour(*field, direction));
  FieldNode* visitedFirst = nullptr;
  int count = 1;
  while (node && node != visitedFirst) {
    if (!node->Field) break;
    if (node->Field->Enabled() && node->Field->TabStop) break;
    // The limit ends a walk caught in a ring of links that never returns to the first field
    // visited.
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
    // With field-by-field validation the earlier fields were checked as the focus left them, so
    // only the current one remains.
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
      // Each field is made the current one while it is validated, so anything that asks for the
      // current field gets the one being checked.
      form.CurrentField = static_cast<std::uint8_t>(node->Field->FieldID);
      form.CurrentNode = node;
      if (node->Field->Enabled() && !node->Field->Validate()) {
        std::uint8_t failing = form.CurrentField;
        // The real current field is put back before the jump, because GoToField stores, redraws
        // and runs the leave hook for whichever field is current.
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
    // This hook has the last word: a field number other than 0 reopens the form and moves the
    // focus there.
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
      // This draws every enabled field unfocused, the current one included, so the labels and, on
      // request, the current field are drawn again after it. GoToField asks for that only when
      // entering.
      DisplayAllFields();
      for (FieldNode* node = form.Fields.get(); node; node = node->Next.get())
        if (node->Field) DrawLabel(*node, node == form.CurrentNode);
      if (redrawCurrent && current && current->State != kFieldHidden) current->Draw(kDrawFocused);
      break;
    case kActionReloadOthers:
      for (FieldNode* node = form.Fields.get(); node; node = node->Next.get()) {
        FormField* field = node->Field.get();
        // The current field is passed over, so what is being typed there is not replaced by a
        // load.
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

std::uint8_t Neighbour(const FieldRec& field, std::uint8_t direction) {
  switch (direction) {
    case kDirectionUp: return field.Up;
    case kDirectionPrevious: return field.Previous;
    case kDirectionNext: return field.Next;
    default: return field.Down;  // down, and the direct jumps
  }
}

// CurrentNode must already be the node of this field, since the focused label is drawn from it.
void ShowFocusArrived(FormField& field) {
  field.FirstKey = true;
  field.Draw(kDrawArrived);
  DrawLabel(*Form().CurrentNode, true);
  if (field.MessageX <= 80) ShowFieldMessage(field, field.HelpText);
}

}  // namespace toolkit

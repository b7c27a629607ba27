/*
 * Builds and frees the forms and the linked list of fields that each form owns, and holds the
 * module state the form loop works on. InitForms sets the defaults, CreateForms or OpenTempForm
 * makes form records, AddField appends neutral fields, and the SetField functions then adjust a
 * field found by its FieldID. Nearly everything acts on ActiveForm, so a form must be active
 * before its colours, window or fields are touched; AddField and SetKeyHook create form 1
 * themselves when there is none. Failures are reported through FormsErrorCode or by silently doing
 * nothing.
 */
#include "toolkit/forms/form_manager.h"

#include <utility>

#include "toolkit/forms/form_loop.h"
#include "toolkit/screen/colours.h"
#include "toolkit/screen/writer.h"
#include "toolkit/windows/windows.h"

namespace toolkit {

std::array<std::unique_ptr<FormRec>, MAXFormS + 1> Forms;
std::uint8_t CurrentForm = 0;
// Points into Forms without owning the record, so it has to change together with CurrentForm and
// be cleared when that record is freed.
FormRec* ActiveForm = nullptr;
std::uint8_t FormsCreated = 0;
bool TempFormOpen = false;
// Holds the code of the latest failure. Calls that succeed leave it alone; within this module's
// functions only InitForms sets it back to 0.
std::uint16_t FormsErrorCode = 0;
std::uint8_t LastFormChar = 0;
FormsSettings FormSettings;

namespace {

// The form number that CloseTempForm returns to; 0 when no numbered form was current.
std::uint8_t SavedFormNumber = 0;

// Allocations are refused, with an error code, when the largest free block
// cannot hold them, instead of ending the program.
bool MemoryFor(std::size_t bytes) { return platform::LargestFreeBlock() >= bytes; }

// Only the texts are filled in here; pad character, keys and options come from the member
// initialisers of FormsSettings.
FormsSettings DefaultSettings() {
  FormsSettings s;
  s.ValidationTitle = " Validation Error ";
  s.InvalidNumberText = "Invalid number - make correction!";
  s.DateErrorText = "Date Error: format is ";
  s.RangeText = "Error value must be in the range ";
  s.RangeJoiner = " to ";
  s.EmptyText = "This field cannot be empty!";
  s.FullTitle = " Field Full ";
  s.FullText = "The field is full. Press Ins to change to overtype|mode or delete some characters.";
  return s;
}

FormField* FieldOf(std::uint16_t fieldID) {
  // Without this test a wide ID would be cut to 8 bits and reach another field: 257 would become
  // 1. The value 255 passes and means the last field.
  if (fieldID > 255) return nullptr;
  FieldNode* node = FindFieldNode(static_cast<std::uint8_t>(fieldID));
  return node ? node->Field.get() : nullptr;
}

}  // namespace

// ---- Codes and sets -------------------------------------------------------------

bool HasOption(std::uint16_t options, std::uint16_t mask) { return (options & mask) == mask; }
// Accept codes are 8 to 107 and cancel codes 108 to 117, so the field moves 1 and 2 and the help
// code 7 belong to neither range.
bool IsAcceptCode(std::uint8_t code) { return code >= kFirstAcceptCode && code <= kLastAcceptCode; }
bool IsCancelCode(std::uint8_t code) { return code >= kFirstCancelCode && code <= kLastCancelCode; }

CharSet UnrestrictedSet() {
  CharSet set;
  set.set(0);
  return set;
}

// Compares the whole set, so a set with no characters at all counts as restricted too.
bool IsRestricted(const CharSet& set) { return set != UnrestrictedSet(); }

std::uint8_t FormRec::Colour(std::uint8_t slot) const {
  // Slots are numbered from 49 but stored from 0: slot 69 is read at index 20, and 86 at index 37,
  // the last one. Other slots give 0 instead of reading outside the array.
  if (slot < kFirstFormColour || slot > kLastFormColour) return 0;
  return Colours[slot - kFirstFormColour];
}

// ---- The neutral field operations ---------------------------------------------------

std::uint8_t FormField::HandleKey(std::uint16_t, std::uint8_t, std::uint8_t) { return 0; }
bool FormField::Validate() { return true; }
void FormField::Draw(std::uint8_t) {}
void FormField::Load() {}
void FormField::Store() {}
void FormField::Done() {}

bool FormField::HotKeyTest(std::uint16_t& key, std::uint8_t&) {
  // Key 0 has to be turned away first, because HotKey 0 means none and the two would otherwise
  // match. Clearing key afterwards tells the caller that it has been used.
  if (key == 0 || key != HotKey || !Enabled()) return false;
  key = 0;
  return true;
}

void FormField::ClearText() {
  Text.clear();
  CursorIndex = 1;
  CursorColumn = X;
}

// ---- Start-up -----------------------------------------------------------------------

void InitForms() {
  for (auto& form : Forms) form.reset();
  CurrentForm = 0;
  ActiveForm = nullptr;
  FormsCreated = 0;
  TempFormOpen = false;
  SavedFormNumber = 0;
  FormsErrorCode = 0;
  LastFormChar = 0;
  FormSettings = DefaultSettings();
}

// ---- Forms --------------------------------------------------------------------------

void InitForm(std::uint8_t number) {
  // Slot 0 is accepted, but the record must already exist; an empty slot is skipped without an
  // error code.
  if (number > MAXFormS || !Forms[number]) return;
  FormRec& form = *Forms[number];
  for (std::size_t i = 0; i < kFormColourCount; ++i)
    form.Colours[i] = ColorScheme[kFirstFormColour + i];
  // The settings are copied, so a later change to FormSettings affects only forms initialised
  // after it.
  form.CloseCancels = FormSettings.CloseCancels;
  form.PadChar = FormSettings.PadChar;
  form.Keys = FormSettings.Keys;
  form.DefaultOptions = FormSettings.DefaultOptions;
  form.ShowFieldFull = FormSettings.ShowFieldFull;
  form.ValidateAllAtFinish = FormSettings.ValidateAllAtFinish;

  // Each hook starts with a harmless default because calling an empty std::function throws. The
  // defaults write kActionNone themselves, so the action does not depend on what the caller left
  // in it.
  form.LeaveHook = [](std::uint8_t&, std::uint8_t& action) { action = kActionNone; };
  form.EnterHook = [](std::uint8_t&, std::uint8_t& action) { action = kActionNone; };
  form.KeyHook = [](std::uint16_t&, std::uint8_t&, std::uint8_t& action) { action = kActionNone; };
  form.AfterKeyHook = [](std::uint8_t, std::uint8_t& action) { action = kActionNone; };
  form.FinalCheckHook = [] { return std::uint8_t{0}; };
  form.WindowHook = [](std::uint16_t window) {
    CloseWindow(window);
    return true;
  };
  form.InsertModeHook = [](bool insert) {
    if (insert)
      NormalCursor();
    else
      BlockCursor();
  };
  form.OneArgHook = [](std::uint16_t) { return true; };

  // From here the running state starts afresh. A form already in use must go through DisposeFields
  // first, since dropping the list calls no Done and zeroing Window closes nothing.
  form.FieldCount = 0;
  form.ExitCode = 0;
  form.MessageDefaultX = 0;
  form.MessageDefaultY = 50;
  form.MessageInWindow = true;
  form.MessageX = form.MessageY = form.MessageLength = 0;
  form.CurrentField = form.PreviousField = 0;
  form.CurrentNode = nullptr;
  form.Drawn = false;
  form.InsertMode = true;
  form.AcceptValidates = true;
  form.Fields.reset();
  form.Window = 0;
  form.DefaultButton = 0;
  form.Finished = false;
  form.EnterHookAction = form.EnterHookField = form.KeyHookAction = 0;
}

void CreateForms(std::uint8_t count) {
  if (FormsCreated != 0) {
    FormsErrorCode = kErrFormsExist;
    return;
  }
  if (count < 1 || count > MAXFormS) {
    FormsErrorCode = kErrFormNumber;
    return;
  }
  for (std::uint8_t n = 1; n <= count; ++n) {
    if (!MemoryFor(sizeof(FormRec))) {
      // The forms made so far stay; none counts as created.
      FormsErrorCode = kErrNoFormMemory;
      return;
    }
    Forms[n] = std::make_unique<FormRec>();
    InitForm(n);
  }
  // Set only once every form exists, so after a failed attempt FormsCreated is still 0 and
  // CreateForms may be called again.
  FormsCreated = count;
  CurrentForm = 1;
  ActiveForm = Forms[1].get();
}

void DisposeForms() {
  FormRec* active = ActiveForm;
  for (std::uint8_t n = 1; n <= MAXFormS; ++n) {
    if (!Forms[n]) continue;
    // DisposeFields works on ActiveForm, so each form is made active in turn. The earlier one is
    // put back at the end unless it was itself freed, which lets an open temporary form stay
    // active.
    ActiveForm = Forms[n].get();
    DisposeFields();
    if (active == Forms[n].get()) active = nullptr;
    Forms[n].reset();
  }
  ActiveForm = active;
  FormsCreated = 0;
  if (!TempFormOpen) CurrentForm = 0;
}

void OpenTempForm() {
  if (!MemoryFor(sizeof(FormRec))) {
    FormsErrorCode = kErrNoFormMemory;
    return;
  }
  Forms[0] = std::make_unique<FormRec>();
  // Must follow the allocation, because InitForm returns at once for an empty slot.
  InitForm(0);
  // Only one number is remembered, so a temporary form has to be closed before the next is opened.
  SavedFormNumber = CurrentForm;
  CurrentForm = 0;
  ActiveForm = Forms[0].get();
  TempFormOpen = true;
}

void CloseTempForm() {
  // Freeing the record neither calls Done on its fields nor closes its window; DisposeFields does
  // both and belongs before this call.
  Forms[0].reset();
  CurrentForm = SavedFormNumber;
  // With a saved number of 0 this reads the slot just emptied, and ActiveForm becomes null.
  ActiveForm = Forms[CurrentForm].get();
  TempFormOpen = false;
}

void EnsureForm() {
  // Creation can fail, so callers still test ActiveForm afterwards.
  if (!TempFormOpen && FormsCreated == 0) CreateForms(1);
}

void SetFormColour(std::uint8_t slot, std::uint8_t attr) {
  if (ActiveForm == nullptr || slot < kFirstFormColour || slot > kLastFormColour) return;
  ActiveForm->Colours[slot - kFirstFormColour] = attr;
}

void CreateFormWindow(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2,
                      std::uint8_t style) {
  if (ActiveForm == nullptr) return;
  FormRec& form = *ActiveForm;
  form.Window = CreateWindow(x1, y1, x2, y2, style);
  if (form.Window == 0) {
    FormsErrorCode = kErrNoFormWindow;
    return;
  }
  // The window takes its colours from the form's own copy now; SetFormColour calls for slots 66 to
  // 71 must come earlier to show in it.
  SetWindowColour(form.Window, 8, form.Colour(69));
  SetWindowColour(form.Window, 4, form.Colour(66));
  SetWindowColour(form.Window, 4, form.Colour(66));
  SetWindowColour(form.Window, 6, form.Colour(66));
  SetWindowColour(form.Window, 5, form.Colour(67));
  SetWindowColour(form.Window, 7, form.Colour(68));
  SetWindowColour(form.Window, 9, form.Colour(70));
  SetWindowColour(form.Window, 14, form.Colour(71));
}

std::uint8_t FormWindow() {
  return ActiveForm ? static_cast<std::uint8_t>(ActiveForm->Window) : 0;
}

void CloseFormWindow() {
  if (ActiveForm == nullptr) return;
  if (ActiveForm->Window != 0) CloseWindow(ActiveForm->Window);
  // Clearing the handle keeps a second call from closing the window again.
  ActiveForm->Window = 0;
}

void SetKeyHook(FormKeyHook hook) {
  EnsureForm();
  if (ActiveForm != nullptr) ActiveForm->KeyHook = std::move(hook);
}

void DisposeFields() {
  if (ActiveForm == nullptr) return;
  FormRec& form = *ActiveForm;
  // Unlinked one by one so that a long list is not freed recursively.
  std::unique_ptr<FieldNode> node = std::move(form.Fields);
  while (node) {
    if (node->Field) {
      node->Field->Done();
      node->Field.reset();
    }
    // Next is detached before the old node is destroyed, so each step frees a single node.
    node = std::move(node->Next);
  }
  form.FieldCount = 0;
  form.CurrentField = 0;
  // CurrentNode pointed into the list just freed and must not outlive it.
  form.CurrentNode = nullptr;
  if (form.Window != 0) CloseFormWindow();
  form.Drawn = false;
}

// ---- Fields -------------------------------------------------------------------------

void AddField(std::uint16_t fieldID, std::uint8_t up, std::uint8_t down, std::uint8_t previous,
              std::uint8_t next, std::uint8_t x, std::uint8_t y) {
  EnsureForm();
  if (ActiveForm == nullptr) return;
  if (!MemoryFor(sizeof(FormField) + sizeof(FieldNode))) {
    FormsErrorCode = kErrNoFieldMemory;
    return;
  }
  FormRec& form = *ActiveForm;
  // A neutral field with no kind yet; a kind routine later swaps it for a derived object through
  // ChangeFieldKind.
  auto field = std::make_unique<FormField>();
  field->FieldID = fieldID;
  field->Up = up;
  field->Down = down;
  field->Previous = previous;
  field->Next = next;
  // The field begins as a single cell, with both corners equal.
  field->X = field->X2 = x;
  field->Y = field->Y2 = y;
  field->Options = form.DefaultOptions;

  auto node = std::make_unique<FieldNode>();
  node->Field = std::move(field);
  // Follows the address of each link, so an empty list needs no special case: tail then refers to
  // form.Fields itself. The order of adding matters, as ID 255 finds the node added last.
  std::unique_ptr<FieldNode>* tail = &form.Fields;
  while (*tail) tail = &(*tail)->Next;
  *tail = std::move(node);
  ++form.FieldCount;
}

void AddNextField(std::uint16_t fieldID, std::uint8_t x, std::uint8_t y) {
  // Up and Previous share one neighbour, as do Down and Next: field 3 gets 2 and 4. Field 1 gets
  // 255, so moving back from it reaches the last field.
  auto before = static_cast<std::uint8_t>(fieldID == 1 ? kLastFieldID : fieldID - 1);
  auto after = static_cast<std::uint8_t>(fieldID + 1);
  AddField(fieldID, before, after, before, after, x, y);
}

void AddLastField(std::uint16_t fieldID, std::uint8_t x, std::uint8_t y) {
  auto before = static_cast<std::uint8_t>(fieldID - 1);
  // Down and Next lead to field 1, which closes the ring that AddNextField leaves open.
  AddField(fieldID, before, 1, before, 1, x, y);
}

FieldNode* FindFieldNode(std::uint8_t fieldID) {
  if (ActiveForm == nullptr) return nullptr;
  FieldNode* node = ActiveForm->Fields.get();
  // 255 is tested before any comparison of IDs, so it selects by position. For other values the
  // first match wins if an ID was added twice; an empty list gives null.
  if (fieldID == kLastFieldID) {
    while (node && node->Next) node = node->Next.get();
    return node;
  }
  for (; node; node = node->Next.get())
    if (node->Field && node->Field->FieldID == fieldID) return node;
  return nullptr;
}

bool FieldEnabled(std::uint8_t fieldID) {
  FieldNode* node = FindFieldNode(fieldID);
  return node && node->Field && node->Field->Enabled();
}

void SetFieldLabel(std::uint16_t fieldID, std::uint8_t x, std::uint8_t y, const std::string& text) {
  FormField* field = FieldOf(fieldID);
  if (field == nullptr) {
    FormsErrorCode = kErrUnknownField;
    return;
  }
  // Anything beyond 80 characters is cut off.
  field->Label = text.substr(0, 80);
  field->LabelX = x;
  field->LabelY = y;
}

void SetFieldHotKey(std::uint16_t fieldID, std::uint16_t key) {
  FormField* field = FieldOf(fieldID);
  if (field == nullptr) {
    FormsErrorCode = kErrUnknownField;
    return;
  }
  field->HotKey = key;
}

void SetFieldOptions(std::uint16_t fieldID, std::uint16_t options, const CharSet& allowed,
                     const CharSet& refused) {
  FormField* field = FieldOf(fieldID);
  if (field == nullptr) {
    FormsErrorCode = kErrUnknownField;
    return;
  }
  // Replaces the options wholly, including the defaults AddField took from the form. The kind
  // routine should have run before, since Load does nothing on a neutral field.
  field->Options = options;
  field->Allowed = allowed;
  field->Refused = refused;
  if (field->Kind == kRealKind && field->Decimals != 255 && field->Decimals != 0) {
    field->Options &= RightEntry;
    if (!IsRestricted(field->Refused)) field->Refused.reset();
  }
  // The kind's own Load places the cursor by its own rule.
  field->Load();
}

// ---- Errors ---------------------------------------------------------------------------

void FormsErrorText(std::uint16_t code, std::string& text) {
  // A code without a case of its own gets the general text at the end.
  switch (code) {
    case 0: return;
    case kErrFormNumber: text = "Form number out of range, see MAXFormS in RidoZE"; return;
    case kErrNoFormMemory: text = "Not enough memory to create Forms"; return;
    case kErrActivateRange: text = "Cannot activate Form - number out of range"; return;
    case kErrMissingKind:
      text = "An AddField did not have a corresponding xxxField, e.g. StringField";
      return;
    case kErrInvalidFieldID: text = "Invalid FieldID specified"; return;
    case kErrFormsExist: text = "Forms already created - call DisposeForms first"; return;
    case kErrAddItemType: text = "Field type incompatible with AddItem type"; return;
    case kErrAddItemMemory: text = "Insufficient memory to AddItem"; return;
    case kErrNoFormWindow: text = "Unable to create Form Window"; return;
    case kErrForceCaseType: text = "Field type incompatible with ScrollForceCase"; return;
    default: text = "Internal I/O error"; return;
  }
}

}  // namespace toolkit

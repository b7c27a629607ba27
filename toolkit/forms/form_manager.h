// RidoZE, the forms module: modal data-entry forms whose fields are bound to
// the caller's variables. This header holds the data model (forms, field
// records, the field operations every kind implements) and the operations
// that build a form; running one is form_loop.h, the masked kinds are
// input_fields.h and spin_field.h.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/pc.h"
#include "toolkit/screen/key_codes.h"

namespace toolkit {

constexpr std::uint8_t MAXFormS = 10;

// ---- Codes ------------------------------------------------------------------

// Field options (bits of the options word).
constexpr std::uint16_t EmptyOK = 1;     // an empty text passes Validate
constexpr std::uint16_t BlankZero = 2;   // zero shows as "", "" reads as zero
constexpr std::uint16_t RightEntry = 4;  // text aligned to the picture's right end
constexpr std::uint16_t EraseFirst = 8;  // first typed character replaces the text
constexpr std::uint16_t AutoTab = 16;    // filling the field moves to the next one
bool HasOption(std::uint16_t options, std::uint16_t mask);

// Field kinds.
constexpr std::uint8_t kNoKind = 0;
constexpr std::uint8_t kStringKind = 1;
constexpr std::uint8_t kByteKind = 2;
constexpr std::uint8_t kWordKind = 3;
constexpr std::uint8_t kIntegerKind = 4;
constexpr std::uint8_t kLongIntKind = 5;
constexpr std::uint8_t kRealKind = 6;
constexpr std::uint8_t kDateKind = 9;
constexpr std::uint8_t kObjectKind = 10;  // buttons and other non-variable kinds

// Field states.
constexpr std::uint8_t kFieldDisabled = 0;  // drawn dimmed, cannot take the focus
constexpr std::uint8_t kFieldEnabled = 1;
constexpr std::uint8_t kFieldHidden = 2;    // not drawn

// Draw modes.
constexpr std::uint8_t kDrawArrived = 0;    // the focus has just arrived
constexpr std::uint8_t kDrawFocused = 1;    // redraw while editing
constexpr std::uint8_t kDrawUnfocused = 2;
constexpr std::uint8_t kDrawDisabled = 3;

// Exit codes (the form's and HandleKey's).
constexpr std::uint8_t kExitNone = 0;
constexpr std::uint8_t kExitNextField = 1;
constexpr std::uint8_t kExitPreviousField = 2;
constexpr std::uint8_t kExitHelp = 7;
constexpr std::uint8_t kFirstAcceptCode = 8;
constexpr std::uint8_t kLastAcceptCode = 107;
constexpr std::uint8_t kFirstCancelCode = 108;
constexpr std::uint8_t kLastCancelCode = 117;
constexpr std::uint8_t kHookEndedCode = 107;  // a hook's action 99
constexpr std::uint8_t kCancelledCode = 117;  // Esc, window close request
bool IsAcceptCode(std::uint8_t code);
bool IsCancelCode(std::uint8_t code);

// Action codes returned by the hooks.
constexpr std::uint8_t kActionNone = 0;
constexpr std::uint8_t kActionReloadCurrent = 1;
constexpr std::uint8_t kActionReloadAll = 2;
constexpr std::uint8_t kActionReloadOthers = 3;
constexpr std::uint8_t kActionEndForm = 99;

// Neighbour value meaning "the last field of the form".
constexpr std::uint8_t kLastFieldID = 255;

// Side-block size that marks a plain button (the default-button rule).
constexpr std::uint16_t kPlainButtonSideBlock = 9999;

// Form errors (texts: FormsErrorText).
constexpr std::uint16_t kErrUnknownField = 5;
constexpr std::uint16_t kErrNoFieldMemory = 8;
constexpr std::uint16_t kErrFormNumber = 1001;
constexpr std::uint16_t kErrNoFormMemory = 1002;
constexpr std::uint16_t kErrActivateRange = 1003;
constexpr std::uint16_t kErrMissingKind = 1004;
constexpr std::uint16_t kErrInvalidFieldID = 1005;
constexpr std::uint16_t kErrFormsExist = 1006;
constexpr std::uint16_t kErrAddItemType = 1007;
constexpr std::uint16_t kErrAddItemMemory = 1008;
constexpr std::uint16_t kErrNoFormWindow = 1009;
constexpr std::uint16_t kErrForceCaseType = 1010;

// ---- Character sets ------------------------------------------------------------

// A set of the 256 characters. The start value, the set holding only
// character 0, means "no restriction" for the allowed set and "nothing
// refused" for the refused set.
using CharSet = std::bitset<256>;
CharSet UnrestrictedSet();
bool IsRestricted(const CharSet& set);

// ---- Field record ----------------------------------------------------------------

// The caller's variable a field is bound to, by kind: string; byte; word;
// integer; long integer and date (a day number); real.
using FieldVariable = std::variant<std::monostate, std::string*, std::uint8_t*,
                                   std::uint16_t*, std::int16_t*, std::int32_t*, double*>;

// Kind-specific limits: the range of the number kinds (byte, word and integer
// ranges are held widened), the real range, the spin step, the date format,
// and the object kinds' words.
struct FieldLimits {
  std::int32_t Max = 0;
  std::int32_t Min = 0;
  double RealMax = 0;
  double RealMin = 0;
  std::int32_t Step = 0;
  std::uint8_t DateFormat = 0;
  std::int32_t ObjectValue = 0;
  // 9999 = no side block: a plain button. A kind that needs a side block
  // keeps it in its own class and records its size here.
  std::uint16_t SideBlockSize = 0;
  std::uint16_t ObjectWord = 0;
};

struct FieldRec {
  std::uint16_t FieldID = 0;
  std::uint8_t ReloadMarker = 255;  // DisplayAllFields loads the field first
  // Neighbours by FieldID; 255 = the last field of the form.
  std::uint8_t Up = 0, Down = 0, Previous = 0, Next = 0;
  // Inside the form's window, 1-based.
  std::uint8_t X = 0, Y = 0, X2 = 0, Y2 = 0;
  std::uint8_t ExtraWidth = 0;      // columns after X2 that the mouse still hits
  std::uint16_t HotKey = 0;         // 0 none; kLeftClick: a click acts as the hot key
  std::string HelpText;             // up to 80
  std::string Label;                // up to 80, may hold "~" markup
  std::uint8_t MessageX = 0, MessageY = 0;  // 0,0 = the form's; X > 80 = never
  std::uint8_t LabelX = 0, LabelY = 0;
  std::uint8_t CursorColumn = 0;    // column of the cursor while edited
  std::uint8_t CursorIndex = 0;     // 1-based position in Text
  std::uint8_t Width = 0;
  std::string Text;                 // the edit buffer, up to 255; a button's caption
  std::string Picture;              // up to 80; empty for non-masked kinds
  std::uint8_t Decimals = 255;      // of a real field; 255 = free
  std::uint16_t Options = 0;
  CharSet Allowed = UnrestrictedSet();
  CharSet Refused = UnrestrictedSet();
  bool FirstKey = false;            // set on arrival, cleared by the first key
  bool KeepUpDown = false;          // Up and Down go to the field
  bool IsButton = false;
  std::uint8_t State = kFieldEnabled;
  bool TabStop = true;
  std::uint8_t Kind = kNoKind;
  FieldVariable Variable;
  FieldLimits Limits;
  std::uint16_t ReturnCode = 0;     // a button's exit code; 1 marks a scrolling field
};

// The operations every field kind implements; the form loop only ever calls
// these. A kind routine turns the field that AddField made into its kind by
// replacing the node's object with a derived one (ChangeFieldKind).
class FormField : public FieldRec {
 public:
  FormField() = default;
  explicit FormField(const FieldRec& rec) : FieldRec(rec) {}
  virtual ~FormField() = default;

  // Acts on one event (X, Y: the mouse cell inside the form's window) and
  // returns an exit code, 0 = nothing to report.
  virtual std::uint8_t HandleKey(std::uint16_t key, std::uint8_t x, std::uint8_t y);
  // Checks the text; on a problem shows the message and answers false. The
  // form makes the field current before asking.
  virtual bool Validate();
  virtual void Draw(std::uint8_t mode);
  // Text from the variable, cursor in place.
  virtual void Load();
  // Variable from the text.
  virtual void Store();
  // True when key is this field's hot key and the field is enabled; key then
  // becomes 0 (a button also sets code to its return code).
  virtual bool HotKeyTest(std::uint16_t& key, std::uint8_t& code);
  // Releases what the kind allocated.
  virtual void Done();

  // Empties the text and puts the cursor on the first input position, by the
  // kind's own cursor rule (ClearField and EraseFirst use it).
  virtual void ClearText();

  bool Enabled() const { return State == kFieldEnabled; }
};

struct FieldNode {
  std::unique_ptr<FormField> Field;
  std::unique_ptr<FieldNode> Next;
};

// ---- Form record -------------------------------------------------------------------

using FormLeaveHook = std::function<void(std::uint8_t& fieldID, std::uint8_t& action)>;
using FormEnterHook = std::function<void(std::uint8_t& fieldID, std::uint8_t& action)>;
using FormKeyHook =
    std::function<void(std::uint16_t& key, std::uint8_t& fieldID, std::uint8_t& action)>;
using FormAfterKeyHook = std::function<void(std::uint8_t fieldID, std::uint8_t& action)>;
using FormFinalCheckHook = std::function<std::uint8_t()>;
using FormWindowHook = std::function<bool(std::uint16_t window)>;
using FormInsertModeHook = std::function<void(bool insert)>;
using FormOneArgHook = std::function<bool(std::uint16_t value)>;

// The form's keys, in the order of the key table.
struct FormKeys {
  std::uint16_t NextField = 9;         // Tab
  std::uint16_t PreviousField = 271;   // Shift+Tab
  std::uint16_t Finish = 324;          // F10
  std::uint16_t Cancel = 27;           // Esc
  std::uint16_t FieldAbove = 328;      // Up
  std::uint16_t FieldBelow = 336;      // Down
  std::uint16_t PreviousField2 = 411;  // Alt+Left
  std::uint16_t NextField2 = 413;      // Alt+Right
  std::uint16_t ClearField = 5;        // Ctrl+E
};

constexpr std::uint8_t kFirstFormColour = 49;
constexpr std::uint8_t kLastFormColour = 86;
constexpr std::size_t kFormColourCount = kLastFormColour - kFirstFormColour + 1;

struct FormRec {
  std::array<std::uint8_t, kFormColourCount> Colours{};  // slots 49..86
  bool CloseCancels = true;
  std::uint8_t PadChar = 250;

  FormLeaveHook LeaveHook;
  FormEnterHook EnterHook;
  FormKeyHook KeyHook;
  FormAfterKeyHook AfterKeyHook;
  FormFinalCheckHook FinalCheckHook;
  FormWindowHook WindowHook;
  FormInsertModeHook InsertModeHook;

  std::uint8_t FieldCount = 0;
  FormKeys Keys;
  std::uint16_t DefaultOptions = EmptyOK | EraseFirst;
  std::uint8_t ExitCode = 0;

  std::uint8_t MessageDefaultX = 0;
  std::uint8_t MessageDefaultY = 50;
  bool MessageInWindow = true;
  std::uint8_t MessageX = 0;
  std::uint8_t MessageY = 0;
  std::uint8_t MessageLength = 0;  // 0 = no message shown
  std::vector<platform::Cell> MessageSaved;  // the cells under the message

  bool ValidateAllAtFinish = false;
  std::uint8_t CurrentField = 0;
  std::uint8_t PreviousField = 0;
  FieldNode* CurrentNode = nullptr;
  bool Drawn = false;
  bool InsertMode = true;
  bool AcceptValidates = true;  // an accept code ends the form through FinishForm
  std::unique_ptr<FieldNode> Fields;
  std::uint16_t Window = 0;
  std::uint16_t DefaultButton = 0;
  bool ShowFieldFull = true;
  bool Finished = false;
  std::uint8_t EnterHookAction = 0;
  std::uint8_t EnterHookField = 0;
  std::uint8_t KeyHookAction = 0;
  FormOneArgHook OneArgHook;

  std::uint8_t Colour(std::uint8_t slot) const;
  FormField* Current() const { return CurrentNode ? CurrentNode->Field.get() : nullptr; }
};

// ---- Module state --------------------------------------------------------------------

// Settings copied into every new form by InitForm, and the message texts of
// the input fields.
struct FormsSettings {
  std::uint8_t PadChar = 250;
  bool CloseCancels = true;
  bool ShowFieldFull = true;
  std::uint16_t DefaultOptions = EmptyOK | EraseFirst;
  bool ValidateAllAtFinish = false;
  FormKeys Keys;

  std::string ValidationTitle;    // 40
  std::string InvalidNumberText;  // 60
  std::string DateErrorText;      // 60
  std::string RangeText;          // 60
  std::string RangeJoiner;        // 20
  std::string EmptyText;          // 40
  std::string FullTitle;          // 20
  std::string FullText;           // 100
};

extern std::array<std::unique_ptr<FormRec>, MAXFormS + 1> Forms;  // 0 = temporary
extern std::uint8_t CurrentForm;
extern FormRec* ActiveForm;
extern std::uint8_t FormsCreated;
extern bool TempFormOpen;
extern std::uint16_t FormsErrorCode;
extern std::uint8_t LastFormChar;  // character of the last key the loop handled
extern FormsSettings FormSettings;

// Start-up: no forms, settings to their defaults.
void InitForms();

// ---- Forms -------------------------------------------------------------------------

void CreateForms(std::uint8_t count);
// Frees forms 1..MAXFormS with their fields.
void DisposeForms();
void OpenTempForm();
void CloseTempForm();
void EnsureForm();
void InitForm(std::uint8_t number);
void SetFormColour(std::uint8_t slot, std::uint8_t attr);
void CreateFormWindow(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2,
                      std::uint8_t style);
std::uint8_t FormWindow();
void CloseFormWindow();
void SetKeyHook(FormKeyHook hook);
void DisposeFields();

// ---- Fields ------------------------------------------------------------------------

void AddField(std::uint16_t fieldID, std::uint8_t up, std::uint8_t down, std::uint8_t previous,
              std::uint8_t next, std::uint8_t x, std::uint8_t y);
void AddNextField(std::uint16_t fieldID, std::uint8_t x, std::uint8_t y);
void AddLastField(std::uint16_t fieldID, std::uint8_t x, std::uint8_t y);
// 255 gives the last node; nullptr when there is no such field.
FieldNode* FindFieldNode(std::uint8_t fieldID);
void SetFieldLabel(std::uint16_t fieldID, std::uint8_t x, std::uint8_t y, const std::string& text);
void SetFieldHotKey(std::uint16_t fieldID, std::uint16_t key);
void SetFieldOptions(std::uint16_t fieldID, std::uint16_t options, const CharSet& allowed,
                     const CharSet& refused);

// Replaces the node's field with one of kind Kind built from its record
// (Kind needs a constructor taking const FieldRec&). Used by kind routines.
template <class Kind>
Kind* ChangeFieldKind(FieldNode& node) {
  node.Field->Done();
  auto replacement = std::make_unique<Kind>(static_cast<const FieldRec&>(*node.Field));
  Kind* kind = replacement.get();
  node.Field = std::move(replacement);
  return kind;
}

// True when the field with this FieldID exists and is enabled.
bool FieldEnabled(std::uint8_t fieldID);

// ---- Errors ------------------------------------------------------------------------

// The text of a code; for 0 text is left as it was.
void FormsErrorText(std::uint16_t code, std::string& text);

}  // namespace toolkit

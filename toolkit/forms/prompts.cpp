/*
 * Shows a small dialog that asks for one string or number and returns the answer, or the caller's
 * default if it is cancelled or can't be built. Both prompts measure the text, place the window,
 * lay out its columns, build the form, attach the input field and run the form, in that order,
 * since each step reads what the last left in PromptWork. That shared record also holds the
 * working copy that the field edits, so the caller's value changes only through the return value.
 * Once the form is built, a guard takes it down on every way out.
 */
#include "toolkit/forms/prompts.h"

#include <algorithm>

#include "toolkit/forms/button_field.h"
#include "toolkit/forms/form_loop.h"
#include "toolkit/forms/input_fields.h"
#include "toolkit/forms/form_manager.h"
#include "toolkit/forms/scroll_string_field.h"
#include "toolkit/forms/spin_field.h"
#include "toolkit/screen/colours.h"
#include "toolkit/screen/strings.h"
#include "toolkit/screen/video.h"
#include "toolkit/windows/dialogs.h"
#include "toolkit/windows/windows.h"

namespace toolkit {

// Null removes the Help button altogether: the row width, the last field and AllFieldsPresent all
// test this pointer.
PromptHelpProc PromptHelpHook = nullptr;
std::uint8_t PromptMargin = 2;
std::uint8_t PromptButtonGap = 2;
std::uint8_t PromptFrameStyle = 7;
char PromptCaret = '^';
// A prompt sets this when its form can't be built and doesn't reset it on success, so clear it
// before a call whose outcome matters.
std::uint16_t PromptErrorCode = 0;
// One record serves every prompt, and the input field is bound to its Text or Number, so it must
// stay unchanged by others while a dialog runs.
PromptWorkArea PromptWork;

namespace {

constexpr std::size_t kPromptTextCapacity = 80;
// Answers longer than this scroll in a field of this many columns.
constexpr int kLongestPlainAnswer = 30;
constexpr std::uint8_t kScrollingColumns = 30;
// Added to the number's width for the layout and taken off again before SpinField gets its own
// width.
constexpr int kSpinArrowColumns = 4;
// Digits of 2147483647: the field of an unlimited number prompt.
constexpr int kUnlimitedNumberWidth = 10;
constexpr int kSameLineHeight = 6;
constexpr int kOwnRowHeight = 7;
constexpr std::uint8_t kMovableClosable = 2;
// The IDs run without gaps from the input to Help, because AllFieldsPresent walks through them as
// a range.
constexpr std::uint16_t kInputField = 1;
constexpr std::uint16_t kOKField = 2;
constexpr std::uint16_t kCancelField = 3;
constexpr std::uint16_t kHelpField = 4;
constexpr std::uint8_t kOKCode = 8;
constexpr std::uint8_t kHelpCode = 16;
constexpr std::uint8_t kCancelCode = 117;
// The first typed character replaces the default answer, and an empty answer is accepted.
constexpr std::uint16_t kPromptFieldOptions = EmptyOK | EraseFirst;
constexpr std::uint8_t kLabelBeside = 0;
constexpr std::uint8_t kLabelAbove = 255;
constexpr std::uint16_t kErrNoPromptForm = 1;

// Does nothing, yet being non-null it keeps the Help button in the dialog.
void NoHelp() {}

// Hot-key markers are left out of the count, so widths match the caption without them.
int VisibleLength(const std::string& caption) {
  return static_cast<int>(RemoveChars(caption, 'A', HotKeyMarker).size());
}

// Columns that a 3-D frame takes inside the window at each side, together.
int FrameSides() { return PromptFrameStyle == 7 || PromptFrameStyle == 8 ? 2 : 0; }

// The buttons with the gaps and the blank column at each side of every face.
int ButtonRowWidth() {
  // The 4 is two blank columns for each of two faces. Captions of 4 and 6 with a gap of 2 take 16
  // columns, and a Help caption of 4 adds 8 more.
  int width = VisibleLength(OKButtonText) + VisibleLength(CancelButtonText) + PromptButtonGap + 4;
  if (PromptHelpHook != nullptr) width += VisibleLength(HelpButtonText) + PromptButtonGap + 2;
  return width;
}

// A prompt beside a field that would make the window wider than the screen
// goes on its own row instead, so that the field and buttons stay visible.
bool FitsBeside(const std::string& prompt, int fieldWidth) {
  // With 80 columns, margin 2 and frame style 7 the line may take 76, so a field of 30 leaves room
  // for a prompt of 41 characters.
  const int line = static_cast<int>(prompt.size()) + 1 + fieldWidth + 2 * PromptMargin;
  return line <= ScreenCols - 2 - FrameSides();
}

// The colours of the prompt form, by form slot, from the colour scheme.
struct SlotFromScheme {
  std::uint8_t slot;
  std::uint8_t entry;
};
constexpr SlotFromScheme kPromptColours[] = {
    {68, 17}, {66, 15}, {67, 16}, {70, 18}, {53, 26}, {54, 27}, {55, 28}, {56, 29}, {58, 30},
    {59, 31}, {69, 19}, {61, 19}, {64, 20}, {63, 19}, {62, 20}, {50, 24}, {51, 25}, {49, 23},
};

// BuildPromptForm saves this form setting and changes it for the dialog, so each way out has to
// come through here.
void RestoreValidateAll() { FormSettings.ValidateAllAtFinish = PromptWork.SavedValidateAll; }

// Takes the dialog down however the call ends.
class PromptFormGuard {
 public:
  PromptFormGuard() = default;
  // A copy would take the same form down twice.
  PromptFormGuard(const PromptFormGuard&) = delete;
  PromptFormGuard& operator=(const PromptFormGuard&) = delete;
  // The fields go before the form that holds them. Create the guard only after BuildPromptForm
  // succeeds, because that function cleans up after its own failures.
  ~PromptFormGuard() {
    DisposeFields();
    CloseTempForm();
    RestoreValidateAll();
  }
};

// Runs the form until OK, Cancel or a hook ends it; Help and F10 run it again.
void RunPromptForm() {
  do {
    PromptWork.ExitCode = RunForm(1);
    // The hook runs between two runs of the form, so the dialog and the answer so far are still in
    // place when it returns.
    if (PromptWork.ExitCode == kHelpCode && PromptHelpHook != nullptr) PromptHelpHook();
  } while (PromptWork.ExitCode != kOKCode && PromptWork.ExitCode != kHookEndedCode &&
           PromptWork.ExitCode != kCancelCode);
}

bool AllFieldsPresent() {
  // The last ID depends on the Help button, which is added only with a hook.
  const std::uint16_t last = PromptHelpHook != nullptr ? kHelpField : kCancelField;
  for (std::uint16_t id = kInputField; id <= last; ++id) {
    const FieldNode* node = FindFieldNode(static_cast<std::uint8_t>(id));
    if (node == nullptr || node->Field == nullptr) return false;
  }
  return true;
}

// Where the prompt goes: beside the field unless it begins with the caret
// or would not fit there.
bool PromptBeside(std::string& prompt, int fieldWidth) {
  // CaretTest has to run first: it strips the caret, and FitsBeside must measure the prompt
  // without it.
  return CaretTest(prompt) && FitsBeside(prompt, fieldWidth);
}

}  // namespace

void InitPrompts() {
  PromptHelpHook = NoHelp;
  PromptMargin = 2;
  PromptButtonGap = 2;
  // The frame follows the dialogs' style here, replacing the initial 7.
  PromptFrameStyle = DialogFrameStyle;
  PromptCaret = '^';
  PromptErrorCode = 0;
  PromptWork = PromptWorkArea{};
}

void PromptErrorText(std::uint16_t code, std::string& text) {
  // Code 0 leaves the text as the caller passed it.
  if (code == 0) return;
  text = code == kErrNoPromptForm ? "Unable to create Prompt IO form" : "Internal Read error";
}

// Changes the prompt as well as testing it. One caret is removed and the result is false, meaning
// a row of its own; "^^Name" therefore shows as "^Name".
bool CaretTest(std::string& prompt) {
  if (!prompt.empty() && prompt.front() == PromptCaret) {
    prompt.erase(0, 1);
    return false;
  }
  return true;
}

int PromptWidth(const std::string& prompt, const std::string& title, int fieldWidth,
                bool sameLine) {
  const int margins = 2 * PromptMargin;
  const int promptLength = static_cast<int>(prompt.size());
  const int a = static_cast<int>(title.size()) + margins + FrameSides();
  const int b = ButtonRowWidth() + margins;
  const int c = sameLine ? promptLength + 1 + fieldWidth + margins : 0;
  // The widest line decides. A prompt of 10, a field of 20 and margins of 2 need 35 columns side
  // by side, but the title or the button row may need more.
  return std::max({c, a, promptLength + margins, fieldWidth + margins, b});
}

void PlacePrompt(int x, int y, int w, int h) {
  // Frame styles take different room, so the size is corrected before placing. The 2 columns added
  // for styles 7 and 8 are those that LayoutPrompt takes off through FrameSides.
  switch (PromptFrameStyle) {
    case 0: w -= 2; h -= 2; break;
    case 7:
    case 8: w += 2; break;
    case 9: h -= 5; break;
    default: break;
  }
  const int cols = ScreenCols;
  const int rows = ScreenRows;
  // An x of 0 centres the window; another x is pulled left if the window would pass the edge. On
  // 80 columns with w 42, x 0 gives 18 to 61 and x 50 gives 36 to 80.
  PromptWork.X1 = x == 0 ? (cols - w) / 2 - 1 : (x + w + 2 > cols ? cols - w - 2 : x);
  PromptWork.X2 = x == 0 ? PromptWork.X1 + w + 1 : (x + w + 2 > cols ? cols : x + w + 2);
  PromptWork.Y1 = y == 0 ? (rows - h) / 2 : (y + h + 2 > rows ? rows - h - 2 : y);
  PromptWork.Y2 = y == 0 ? PromptWork.Y1 + h : (y + h + 2 > rows ? rows : y + h);
  // A window larger than the screen starts on it and is cut at its far edge.
  if (PromptWork.X1 < 1) {
    // X2 moves by as much as X1 will, so it is worked out while X1 still has its old value.
    PromptWork.X2 = std::min(PromptWork.X2 + 1 - PromptWork.X1, cols);
    PromptWork.X1 = 1;
  }
  if (PromptWork.Y1 < 1) {
    PromptWork.Y2 = std::min(PromptWork.Y2 + 1 - PromptWork.Y1, rows);
    PromptWork.Y1 = 1;
  }
}

void LayoutPrompt(int fieldWidth, const std::string& prompt, bool sameLine) {
  const int promptLength = static_cast<int>(prompt.size());
  PromptWork.PromptLength = promptLength;
  // Reads the corners that PlacePrompt set, so it must run after it.
  PromptWork.InnerWidth = PromptWork.X2 - PromptWork.X1 - 1 - FrameSides();
  // Prompt, one blank and field centred as a group.
  PromptWork.FieldColumn =
      sameLine ? PromptWork.InnerWidth / 2 - (promptLength + 1 + fieldWidth) / 2 + promptLength + 2
               : PromptMargin + 1;
  // Aligns the buttons to the right margin: an inner width of 40, a row of 24 and a margin of 2
  // start them at column 15.
  PromptWork.FirstButtonColumn = PromptWork.InnerWidth - (ButtonRowWidth() - 1) - PromptMargin;
}

bool BuildPromptForm(const std::string& title, const std::string& prompt, bool sameLine) {
  // Saved before anything can fail, as the failure paths below restore it.
  PromptWork.SavedValidateAll = FormSettings.ValidateAllAtFinish;
  // The field is checked only when the dialog finishes.
  FormSettings.ValidateAllAtFinish = true;

  // There is one temporary form: a prompt never builds over one in use.
  const bool wasOpen = TempFormOpen;
  if (!wasOpen) OpenTempForm();
  const bool opened = !wasOpen && TempFormOpen && Forms[0] != nullptr;
  if (opened) {
    for (const SlotFromScheme& colour : kPromptColours)
      SetFormColour(colour.slot, ColorScheme[colour.entry]);
    CreateFormWindow(static_cast<std::uint8_t>(PromptWork.X1),
                     static_cast<std::uint8_t>(PromptWork.Y1),
                     static_cast<std::uint8_t>(PromptWork.X2),
                     static_cast<std::uint8_t>(PromptWork.Y2), PromptFrameStyle);
  }
  // Covers a form already in use, one that didn't open and one without a window. It is closed only
  // if this call opened it, so another user's form stays up.
  if (!opened || FormWindow() == 0) {
    PromptErrorCode = kErrNoPromptForm;
    if (opened) CloseTempForm();
    RestoreValidateAll();
    return false;
  }

  const std::uint16_t window = FormWindow();
  SelectWindow(window);
  SetWindowTitle(window, title);
  SetWindowKind(window, kMovableClosable);
  ShowWindowNumber(window, false);

  const auto fieldColumn = static_cast<std::uint8_t>(PromptWork.FieldColumn);
  AddNextField(kInputField, fieldColumn, sameLine ? 2 : 3);

  // Counted from the window's bottom, so the buttons move down with the taller layout: a height
  // difference of 6 gives row 4, and 7 gives row 5.
  const auto buttonRow = static_cast<std::uint8_t>(PromptWork.Y2 - PromptWork.Y1 - 2);
  int column = PromptWork.FirstButtonColumn;
  AddNextField(kOKField, static_cast<std::uint8_t>(column), buttonRow);
  DefaultButtonField(kOKField, OKButtonText, kOKCode);
  SetFieldHotKey(kOKField, OKButtonKey);

  // Each step is the caption, its two blank columns and the gap, the same sum as in
  // ButtonRowWidth, so the row ends where the layout expects.
  column += VisibleLength(OKButtonText) + 2 + PromptButtonGap;
  // The final field goes in through AddLastField, and which button that is depends on the Help
  // hook.
  if (PromptHelpHook != nullptr)
    AddNextField(kCancelField, static_cast<std::uint8_t>(column), buttonRow);
  else
    AddLastField(kCancelField, static_cast<std::uint8_t>(column), buttonRow);
  ButtonField(kCancelField, CancelButtonText, kCancelCode);
  SetFieldHotKey(kCancelField, CancelButtonKey);

  if (PromptHelpHook != nullptr) {
    column += VisibleLength(CancelButtonText) + 2 + PromptButtonGap;
    AddLastField(kHelpField, static_cast<std::uint8_t>(column), buttonRow);
    ButtonField(kHelpField, HelpButtonText, kHelpCode);
    SetFieldHotKey(kHelpField, HelpButtonKey);
  }

  SetFieldOptions(kInputField, kPromptFieldOptions, UnrestrictedSet(), UnrestrictedSet());
  SetFieldLabel(kInputField, sameLine ? kLabelBeside : kLabelAbove,
                sameLine ? kLabelBeside : kLabelAbove, prompt);

  // A field that memory could not hold would leave a dialog without its way
  // out; such a dialog is not shown.
  if (!AllFieldsPresent()) {
    // The caller's guard doesn't exist yet, so the clean-up is done here in the guard's order.
    PromptErrorCode = kErrNoPromptForm;
    DisposeFields();
    CloseTempForm();
    RestoreValidateAll();
    return false;
  }
  return true;
}

std::string PromptString(std::uint8_t x, std::uint8_t y, std::uint8_t capacity,
                         const std::string& prompt, const std::string& title,
                         const std::string& defaultText, bool forceUpper) {
  // A copy is needed because PromptBeside may strip the caret from it.
  std::string promptText = prompt.substr(0, kPromptTextCapacity);
  const std::string titleText = title.substr(0, kPromptTextCapacity);
  PromptWork.ExitCode = 0;
  // Only the working copy is cut to 80 characters; a cancelled prompt returns defaultText in full.
  PromptWork.Text = defaultText.substr(0, kPromptTextCapacity);
  // The working copy holds no more than this.
  capacity = static_cast<std::uint8_t>(std::min<std::size_t>(capacity, kPromptTextCapacity));

  // A capacity of 20 gives a plain field of 20 columns, while 50 gives a scrolling field that
  // shows 30 and holds 50.
  const bool scrolling = capacity > kLongestPlainAnswer;
  const int fieldWidth = scrolling ? kScrollingColumns : capacity;
  const bool sameLine = PromptBeside(promptText, fieldWidth);
  PlacePrompt(x, y, PromptWidth(promptText, titleText, fieldWidth, sameLine),
              sameLine ? kSameLineHeight : kOwnRowHeight);
  LayoutPrompt(fieldWidth, promptText, sameLine);
  // The '!' picture makes letters upper case as they are typed. It reaches plain fields only,
  // since a scrolling field is given no picture.
  const char pictureChar = forceUpper && !scrolling ? '!' : '*';

  // No form is left to take down on failure, so this returns before the guard is made.
  if (!BuildPromptForm(titleText, promptText, sameLine)) return defaultText;
  PromptFormGuard guard;
  if (scrolling)
    ScrollStringField(kInputField, PromptWork.Text, kScrollingColumns, capacity);
  else
    StringField(kInputField, PromptWork.Text, std::string(fieldWidth, pictureChar));
  RunPromptForm();
  // The answer is copied into the result before the guard's destructor runs, so the field is still
  // intact when it is read.
  return PromptWork.ExitCode == kOKCode ? PromptWork.Text : defaultText;
}

std::int32_t PromptNumber(std::uint8_t x, std::uint8_t y, const std::string& prompt,
                          const std::string& title, std::int32_t value, std::int32_t min,
                          std::int32_t max, bool spin) {
  std::string promptText = prompt.substr(0, kPromptTextCapacity);
  const std::string titleText = title.substr(0, kPromptTextCapacity);
  PromptWork.ExitCode = 0;
  PromptWork.Number = value;

  // The field fits the longer limit, sign included: -5 and 100 give 3 columns. Both limits at 0
  // mean unlimited.
  int fieldWidth = min == 0 && max == 0
                       ? kUnlimitedNumberWidth
                       : static_cast<int>(std::max(IntToStr(min).size(), IntToStr(max).size()));
  // The arrows count in the layout, so the choice between beside and above allows for them.
  if (spin) fieldWidth += kSpinArrowColumns;
  const bool sameLine = PromptBeside(promptText, fieldWidth);
  PlacePrompt(x, y, PromptWidth(promptText, titleText, fieldWidth, sameLine),
              sameLine ? kSameLineHeight : kOwnRowHeight);
  LayoutPrompt(fieldWidth, promptText, sameLine);

  if (!BuildPromptForm(titleText, promptText, sameLine)) return value;
  PromptFormGuard guard;
  if (spin)
    SpinField(kInputField, PromptWork.Number,
              static_cast<std::uint8_t>(fieldWidth - kSpinArrowColumns), min, max, 1);
  else
    LongIntField(kInputField, PromptWork.Number, std::string(fieldWidth, '#'), min, max);
  RunPromptForm();
  // OK alone delivers the edited number; Cancel and a hook that ends the form both return the
  // value passed in.
  return PromptWork.ExitCode == kOKCode ? PromptWork.Number : value;
}

}  // namespace toolkit

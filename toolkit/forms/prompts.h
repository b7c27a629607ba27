// The two prompt dialogs: a small framed window with a prompt text, one
// input field and the buttons OK and Cancel (and Help when a help procedure
// is installed), built on the forms module's temporary form each time it is
// shown, so the screen under it comes back unchanged.
#pragma once

#include <cstdint>
#include <string>

namespace toolkit {

using PromptHelpProc = void (*)();

// ---- Settings -------------------------------------------------------------

// Called when a prompt ends with the Help button; null: no Help button.
extern PromptHelpProc PromptHelpHook;
// Blank columns kept at each side inside the window.
extern std::uint8_t PromptMargin;
// Blank columns between two buttons.
extern std::uint8_t PromptButtonGap;
extern std::uint8_t PromptFrameStyle;
// A prompt text beginning with it goes on its own row above the field.
extern char PromptCaret;

// 0 none, 1 the dialog could not be built.
extern std::uint16_t PromptErrorCode;

// The working state of one call: the window's screen corners, the layout,
// the last run's exit code and the values the input field is bound to.
struct PromptWorkArea {
  int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  int InnerWidth = 0;
  int FieldColumn = 0;
  int FirstButtonColumn = 0;
  int PromptLength = 0;
  std::uint8_t ExitCode = 0;
  std::string Text;  // capacity 80
  std::int32_t Number = 0;
  bool SavedValidateAll = false;
};
extern PromptWorkArea PromptWork;

// Start-up, after the window module: settings to their defaults.
void InitPrompts();

// ---- Dialogs ------------------------------------------------------------------

// X, Y: the window's top-left screen corner, 0 centres in that direction.
// Capacity up to 80; above 30 the field scrolls. Returns the text as edited
// when the dialog ends with OK (or Enter in the field), else Default.
std::string PromptString(std::uint8_t x, std::uint8_t y, std::uint8_t capacity,
                         const std::string& prompt, const std::string& title,
                         const std::string& defaultText, bool forceUpper);
// Returns the number entered when the dialog ends with OK, else Value. The
// range follows the long-integer field's rule; an empty entry gives 0.
std::int32_t PromptNumber(std::uint8_t x, std::uint8_t y, const std::string& prompt,
                          const std::string& title, std::int32_t value, std::int32_t min,
                          std::int32_t max, bool spin);

// For 0 text is left as it was.
void PromptErrorText(std::uint16_t code, std::string& text);

// ---- Steps ----------------------------------------------------------------------

// Removes a leading caret; true (the prompt beside the field) when there was
// none.
bool CaretTest(std::string& prompt);
// The width of the window's contents.
int PromptWidth(const std::string& prompt, const std::string& title, int fieldWidth,
                bool sameLine);
// The window's corners into PromptWork for contents W wide and H high.
void PlacePrompt(int x, int y, int w, int h);
// Inner width, field column and first button column into PromptWork.
void LayoutPrompt(int fieldWidth, const std::string& prompt, bool sameLine);
// Opens the temporary form with its window, the input field's place, the
// buttons, the field's options and label. False when it cannot be built.
bool BuildPromptForm(const std::string& title, const std::string& prompt, bool sameLine);

}  // namespace toolkit

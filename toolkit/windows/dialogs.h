// The modal button dialog and the two dialogs built on it: a titled message
// with an OK button and a titled question with Yes and No. Texts use "|" to
// end a line, "~" to highlight, and a leading "^" to centre a line; a
// DialogText can hold parts shown as they are.
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/windows/dialog_text.h"

namespace toolkit {

// Button labels (capacity 20) and their hot keys; set by WindowDefaults.
extern std::string OKButtonText;
extern std::uint16_t OKButtonKey;
extern std::string CancelButtonText;
extern std::uint16_t CancelButtonKey;
extern std::string YesButtonText;
extern std::uint16_t YesButtonKey;
extern std::string NoButtonText;
extern std::uint16_t NoButtonKey;
extern std::string HelpButtonText;
extern std::uint16_t HelpButtonKey;

// Sets the labels and hot keys above to their defaults (part of
// WindowDefaults).
void DialogDefaults();

// Gives a window the dialogs' look: dialog kind, the title, the dialogs'
// frame, text and title colours, no window number.
void StyleAsDialog(std::uint16_t window, const std::string& title);

// One to three buttons: an empty Label2 means one, an empty Label3 at most
// two; an empty Label1 stands for OK. A key of 0 is no hot key. Returns the
// number of the button chosen, or EscResult for Esc (0 disables Esc).
std::uint8_t ButtonDialog(const std::string& title, const std::string& text,
                          const std::string& label1, const std::string& label2,
                          const std::string& label3, std::uint16_t key1, std::uint16_t key2,
                          std::uint16_t key3, std::uint8_t defaultButton,
                          std::uint8_t escResult);

// The same with a text of markup and literal parts.
std::uint8_t ButtonDialog(const std::string& title, const DialogText& text,
                          const std::string& label1, const std::string& label2,
                          const std::string& label3, std::uint16_t key1, std::uint16_t key2,
                          std::uint16_t key3, std::uint8_t defaultButton,
                          std::uint8_t escResult);

// Returns on Enter, Esc, Alt+O or a click on OK.
void MessageBox(const std::string& title, const std::string& text);
void MessageBox(const std::string& title, const DialogText& text);
// A message box that any key or click closes, the event going no further;
// its text is not held to one counted string's length (it still must fit
// the screen: lines past it are not shown).
void AnyKeyBox(const std::string& title, const DialogText& text);
// 1 for Yes, 2 for No (also Esc).
std::uint8_t AskYesNo(const std::string& title, const std::string& text);
std::uint8_t AskYesNo(const std::string& title, const DialogText& text);

}  // namespace toolkit

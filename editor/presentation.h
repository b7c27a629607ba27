// How the editor meets the operator: the full screen with its dialogs, or
// plain lines for screen readers, dumb terminals and pipes. Everything that
// decides (the field editors' checks, the reset, the search, the merged
// writes and the log) is shared and calls only this; the choice is made
// once at start-up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/windows/dialog_text.h"

namespace editor {

class Presentation {
 public:
  virtual ~Presentation() = default;

  // The record shown whole, with the count taken together with it.
  virtual void ShowRecord(std::uint16_t count) = 0;
  // One field's value shown again after it changed.
  virtual void ShowField(char key) = 0;
  // The next command: a character of `keys` (upper-case), as typed in
  // either case; those in `typedOnly` never come from a key's scan code.
  // '?' among the keys is the help, which F1 gives too; the line
  // presentation answers it itself and never returns it.
  virtual char ReadCommand(const std::string& keys, const std::string& typedOnly = "") = 0;

  // The prompt dialogs' contracts: the answer when confirmed, the default
  // (the current value) when cancelled; a number always within min..max.
  virtual std::string AskText(std::uint8_t capacity, const std::string& prompt, const std::string& title,
                              const std::string& defaultText) = 0;
  virtual std::int32_t AskNumber(const std::string& prompt, const std::string& title, std::int32_t value,
                                 std::int32_t min, std::int32_t max) = 0;
  virtual void Message(const std::string& title, const toolkit::DialogText& text) = 0;
  // 1 for yes, 2 for no.
  virtual std::uint8_t AskYesNo(const std::string& title, const toolkit::DialogText& text) = 0;
  // Lines of code page 437 text under a title, for reading through (a
  // record's history).
  virtual void ShowList(const std::string& title, const std::vector<std::string>& lines) = 0;
  // Columns a line of ShowList gets, and how it shows "changed to".
  virtual std::size_t ListWidth() = 0;
  virtual std::string ListArrow() = 0;

  // A note of the last save or refusal (marked-up text; empty takes an
  // earlier one away), shown without waiting.
  virtual void Note(const std::string& markup) = 0;
  // Marked-up lines that the full screen shows from column, row on for
  // three seconds.
  virtual void Notice(int column, int row, const std::vector<std::string>& markupLines) = 0;
};

enum class PresentationKind { FullScreen, Lines };

// Start-up: the full screen unless told otherwise. Tests choose either.
void UsePresentation(PresentationKind kind);
PresentationKind CurrentPresentationKind();
Presentation& Shown();

}  // namespace editor

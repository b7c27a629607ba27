// The editor's one full screen: header, record number, the nine numbered
// fields of the current player, the commands and the prompt line.
#pragma once

#include <cstdint>
#include <string>

namespace editor {

// A tilde stored in a name is shown as itself: left as it is, the file's
// text would be carried out as a screen command (clear the screen, move the
// cursor) and could paint over the other fields. A doubled tilde is the
// markup's literal tilde; backtick colour codes in names still act.
std::string NameMarkup(const std::string& name);

// Shows the record whole: on the full screen, clears the screen and draws it
// whole, ending with the cursor behind the prompt on row 13.
void DrawEditorScreen();
// The same with the record count just taken together with the record.
void DrawEditorScreen(std::uint16_t count);

// The marked-up value of field "1" to "9" of CurrentPlayer; any other key
// gives an empty text. Hides the cursor, so that a redraw after a dialog
// leaves it hidden.
std::string FieldText(char key);

// Blanks the value area of field "1" to "9" and writes its FieldText there;
// the rest of the screen stays as it is.
void RedrawFieldValue(char key);

// The two above as the full screen does them, whichever presentation is in
// use; and row 24 holding a note (empty: blank).
void PaintEditorScreen(std::uint16_t count);
void PaintFieldValue(char key);
void PaintNote(const std::string& markup);

// "3 of 25" in colour: the current record counted from 1, and the count.
std::string RecordNumberText();
std::string RecordNumberText(std::uint16_t count);

}  // namespace editor

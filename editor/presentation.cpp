/*
 * Shows the editor on a full screen through the toolkit's dialogs and the console, and holds the
 * one presentation in use. UsePresentation picks the kind and builds the object; Shown hands it
 * out and builds it on first use if none was made yet. The line kind comes from
 * MakeLinePresentation and is only kept here.
 */
#include "editor/presentation.h"

#include <memory>

#include "display/markup.h"
#include "display/utils.h"
#include "editor/presentation_lines.h"
#include "editor/screen.h"
#include "platform/console.h"
#include "toolkit/forms/prompts.h"
#include "toolkit/windows/dialogs.h"
#include "toolkit/windows/text_list.h"

namespace editor {
namespace {

constexpr std::uint16_t kNoticeMs = 3000;

// The editor's own screen and the toolkit's four dialogs, as they always
// were.
class FullScreen : public Presentation {
 public:
  void ShowRecord(std::uint16_t count) override { PaintEditorScreen(count); }
  void ShowField(char key) override { PaintFieldValue(key); }
  // As WaitForKey, an extended key's scan code counting as its character
  // (PgDn's is Q's), but F1 is the help.
  char ReadCommand(const std::string& keys, const std::string& typedOnly) override {
    constexpr std::uint8_t kF1Scan = 0x3B;
    const bool help = keys.find('?') != std::string::npos;
    for (;;) {
      auto key = static_cast<std::uint8_t>(platform::console::ReadConsoleKey());
      const bool extended = key == 0;
      // A 0 announces an extended key, and the next read gives its scan code; without that read
      // the scan code would pass for a typed character on the next round.
      if (extended) key = static_cast<std::uint8_t>(platform::console::ReadConsoleKey());
      // Tested before the scan code is taken as a character: 0x3B is also ';'.
      if (extended && key == kF1Scan && help) return '?';
      if (key >= 'a' && key <= 'z') key = static_cast<std::uint8_t>(key - 'a' + 'A');
      // Keeps a scan code from standing for a command that must be typed: the up arrow's 0x48 is
      // 'H', so with H in `typedOnly` the arrow is passed over while a typed h still counts.
      if (extended && typedOnly.find(static_cast<char>(key)) != std::string::npos) continue;
      if (key != 0 && keys.find(static_cast<char>(key)) != std::string::npos) return static_cast<char>(key);
    }
  }
  std::string AskText(std::uint8_t capacity, const std::string& prompt, const std::string& title,
                      const std::string& defaultText) override {
    return toolkit::PromptString(0, 0, capacity, prompt, title, defaultText, false);
  }
  std::int32_t AskNumber(const std::string& prompt, const std::string& title, std::int32_t value, std::int32_t min,
                         std::int32_t max) override {
    return toolkit::PromptNumber(0, 0, prompt, title, value, min, max, true);
  }
  void Message(const std::string& title, const toolkit::DialogText& text) override { toolkit::MessageBox(title, text); }
  std::uint8_t AskYesNo(const std::string& title, const toolkit::DialogText& text) override {
    return toolkit::AskYesNo(title, text);
  }
  void ShowList(const std::string& title, const std::vector<std::string>& lines) override {
    toolkit::ShowTextList(title, lines);
  }
  std::size_t ListWidth() override { return toolkit::TextListWidth(); }
  std::string ListArrow() override { return "\x1a"; }  // the PC's right arrow
  void Note(const std::string& markup) override { PaintNote(markup); }
  void Notice(int column, int row, const std::vector<std::string>& markupLines) override {
    platform::console::MoveCursor(column, row);
    for (const std::string& line : markupLines) display::WriteMarkupLine(line);
    platform::console::Wait(kNoticeMs);
  }
};

PresentationKind gKind = PresentationKind::FullScreen;
std::unique_ptr<Presentation> gPresentation;

}  // namespace

// Replaces the object held, so a reference taken from Shown before this call must not be used
// after it.
void UsePresentation(PresentationKind kind) {
  gKind = kind;
  if (kind == PresentationKind::Lines) gPresentation = MakeLinePresentation();
  else gPresentation = std::make_unique<FullScreen>();
}

PresentationKind CurrentPresentationKind() { return gKind; }

Presentation& Shown() {
  // With no earlier choice gKind is still FullScreen, so a full-screen run need not call
  // UsePresentation.
  if (!gPresentation) UsePresentation(gKind);
  return *gPresentation;
}

}  // namespace editor

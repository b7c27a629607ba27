#include "editor/presentation_lines.h"

#include <cctype>

#include <cstdint>
#include <string>
#include <vector>

#include "display/markup.h"
#include "display/utils.h"
#include "editor/database.h"
#include "editor/screen.h"
#include "editor/state.h"
#include "platform/line.h"
#include "toolkit/forms/field_values.h"
#include "toolkit/forms/form_manager.h"
#include "toolkit/forms/input_fields.h"
#include "toolkit/screen/strings.h"

namespace editor {
namespace {

namespace line = platform::line;

constexpr std::uint8_t kYes = 1;
constexpr std::uint8_t kNo = 2;

// The screen's labels, as a sentence reads them out.
constexpr const char* kFieldLabels[] = {"Real name",     "KESH name",      "Player #",
                                        "Visits today",  "Kids sold",      "Gems received",
                                        "Defense points", "Strength pts",  "Gold coins"};

// The commands as the prompt and "?" name them, in the prompt's order. A new
// command key is one more row here (and its letter in the command loop's
// set). The prompt keeps to the commands every board has always had, so it
// stays short to listen to; "?" names them all.
struct CommandHelp {
  const char* keys;
  const char* what;
  bool prompted;
};
constexpr CommandHelp kCommands[] = {
    {"1-9", "change that field", true},
    {"*", "reset the player's stats", true},
    {"X", "search by name", true},
    {"[", "back up one record", true},
    {"]", "advance one record", true},
    {"U", "undo the last change this run stored", false},
    {"H", "the record's history from the change log", false},
    {"Q", "quit", true},
};

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// What the screen shows of marked-up text, without its colours.
std::string Visible(const std::string& markup) { return Trimmed(display::StripMarkup(markup)); }

std::string CommandPrompt() {
  std::string keys;
  for (const CommandHelp& command : kCommands)
    if (command.prompted) keys += std::string(keys.empty() ? "" : ", ") + command.keys;
  return "Command (" + keys + "; ? for help): ";
}

// A dialog's lines as they read: highlight switches and the centring mark
// left out, the blanks that frame them too.
std::vector<std::string> DialogLines(const toolkit::DialogText& text) {
  std::vector<std::string> lines;
  for (const toolkit::DialogText::Line& l : text.Lines()) {
    std::string shown;
    for (std::size_t i = 0; i < l.chars.size(); ++i) {
      if (l.IsMarkup(i, '~') || (i == 0 && l.Centred())) continue;
      shown += l.chars[i];
    }
    lines.push_back(Trimmed(shown));
  }
  return lines;
}

// The title on the dialog's first line, when it has one, so that a short
// message is one sentence: "Advisory: Resetting the Gems field to Zero."
std::vector<std::string> TitledLines(const std::string& title, const toolkit::DialogText& text) {
  std::vector<std::string> lines = DialogLines(text);
  const std::string heading = Trimmed(title);
  if (heading.empty()) return lines;
  // A bare word of a title ("Undo", "History") is joined with a colon.
  const bool word = std::isalnum(static_cast<unsigned char>(heading.back())) != 0;
  if (lines.size() == 1)
    return {lines.front().empty() ? heading : heading + (word ? ": " : " ") + lines.front()};
  lines.insert(lines.begin(), heading);
  return lines;
}

void Say(const std::string& cp437) { line::WriteLine(cp437); }

class Lines : public Presentation {
 public:
  void ShowRecord(std::uint16_t count) override { count_ = count; }
  // Every command ends with the whole record printed again.
  void ShowField(char) override {}

  // Every command is typed here: no scan code stands for one.
  char ReadCommand(const std::string& keys, const std::string&) override {
    PrintRecord();
    for (;;) {
      line::WritePrompt(CommandPrompt());
      const line::Input input = line::ReadLine();
      const std::string typed = Trimmed(input.text);
      if (input.kind == line::Input::Kind::Text && typed == "?") {
        PrintHelp();
        continue;
      }
      if (input.kind == line::Input::Kind::Text && typed.size() == 1) {
        const char key = toolkit::UpChar(typed.front());
        if (keys.find(key) != std::string::npos) return key;
      }
      if (input.kind == line::Input::Kind::Text && typed.empty()) continue;
      Say("Not a command. Type ? and Enter for the list.");
    }
  }

  std::string AskText(std::uint8_t capacity, const std::string& prompt, const std::string& title,
                      const std::string& defaultText) override {
    (void)title;
    // The range goes before a closing colon: "Enter full or partial name (up
    // to 50 characters): ".
    std::string question = Trimmed(prompt);
    const bool colon = !question.empty() && question.back() == ':';
    if (colon) question.pop_back();
    question += " (up to " + display::NumberText(capacity) + " characters)" + (colon ? ": " : " ");
    if (!defaultText.empty()) question += "[" + defaultText + "] ";
    for (;;) {
      line::WritePrompt(question);
      const line::Input input = line::ReadLine();
      if (input.kind == line::Input::Kind::Cancel) return defaultText;
      if (input.kind == line::Input::Kind::Unknown) {
        Say(kUnknownCharacter);
        continue;
      }
      if (input.text.empty()) return defaultText;
      if (input.text.size() > capacity) {
        Say("Too long: at most " + display::NumberText(capacity) + " characters.");
        continue;
      }
      return input.text;
    }
  }

  std::int32_t AskNumber(const std::string& prompt, const std::string& title, std::int32_t value, std::int32_t min,
                         std::int32_t max) override {
    (void)title;
    const std::string question = Trimmed(prompt) + " [" + display::ThousandsText(value) + "] ";
    for (;;) {
      line::WritePrompt(question);
      const line::Input input = line::ReadLine();
      if (input.kind == line::Input::Kind::Cancel) return value;
      if (input.kind == line::Input::Kind::Unknown) {
        Say(kUnknownCharacter);
        continue;
      }
      std::string digits;
      for (char c : Trimmed(input.text))
        if (c != ',') digits += c;
      if (digits.empty()) return value;
      std::int32_t number = 0;
      // The number prompt's own rule and its two messages.
      if (!toolkit::ReadWholeNumber(digits, number)) {
        Say(toolkit::FormSettings.InvalidNumberText);
      } else if (number < min || number > max) {
        Say(toolkit::FormSettings.RangeText + toolkit::IntToStr(min) + toolkit::FormSettings.RangeJoiner +
            toolkit::IntToStr(max));
      } else {
        return number;
      }
    }
  }

  void Message(const std::string& title, const toolkit::DialogText& text) override {
    for (const std::string& l : TitledLines(title, text)) Say(l);
  }

  std::uint8_t AskYesNo(const std::string& title, const toolkit::DialogText& text) override {
    std::vector<std::string> lines = TitledLines(title, text);
    const std::string question = lines.back() + " (y/n) ";
    lines.pop_back();
    for (const std::string& l : lines) Say(l);
    for (;;) {
      line::WritePrompt(question);
      const line::Input input = line::ReadLine();
      // Esc answers No, as in the dialog.
      if (input.kind == line::Input::Kind::Cancel) return kNo;
      const std::string answer = toolkit::StrLower(Trimmed(input.text));
      if (input.kind == line::Input::Kind::Text && (answer == "y" || answer == "yes")) return kYes;
      if (input.kind == line::Input::Kind::Text && (answer == "n" || answer == "no")) return kNo;
      Say("Answer y or n.");
    }
  }

  void ShowList(const std::string& title, const std::vector<std::string>& lines) override {
    Say(Trimmed(title));
    for (const std::string& l : lines) Say(l);
  }
  // A line is read, not looked at: no entry needs to wrap.
  std::size_t ListWidth() override { return 200; }
  std::string ListArrow() override { return "->"; }

  void Note(const std::string& markup) override {
    const std::string text = Visible(markup);
    if (!text.empty()) Say(text);
  }

  void Notice(int, int, const std::vector<std::string>& markupLines) override {
    for (const std::string& l : markupLines) Say(Visible(l));
  }

 private:
  static constexpr const char* kUnknownCharacter =
      "Refused: a character typed is not one of the board's (code page 437).";

  void PrintRecord() {
    Say("Record " + display::NumberText(CurrentRecordIndex + 1) + " of " + display::NumberText(count_));
    for (char key = '1'; key <= '9'; ++key)
      Say(std::string(1, key) + " " + kFieldLabels[key - '1'] + ": " + display::StripMarkup(FieldText(key)));
  }

  void PrintHelp() {
    for (const CommandHelp& command : kCommands) Say(std::string(command.keys) + "  " + command.what);
    Say("A command is its character and Enter. At a prompt, an empty line keeps the value; Esc or . cancels.");
  }

  std::uint16_t count_ = 0;
};

}  // namespace

std::unique_ptr<Presentation> MakeLinePresentation() { return std::make_unique<Lines>(); }

}  // namespace editor

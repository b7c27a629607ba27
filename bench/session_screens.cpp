#include "session_screens.h"

#include <algorithm>
#include <utility>

#include "editor/program.h"
#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/terminal/presenter.h"
#include "workplace.h"

namespace bench {
namespace {

using platform::Key;

// Script steps with the name of what each part of the script does. Every
// key is two steps, a pause and the key.
class Script {
 public:
  void Part(std::string name) { parts_.emplace_back(headless::PendingSteps() / 2, std::move(name)); }
  // The part of the key with this number (0-based).
  std::string PartOf(std::size_t key) const {
    std::string name = "editor screen";
    for (const auto& [first, part] : parts_)
      if (key >= first) name = part;
    return name;
  }

 private:
  std::vector<std::pair<std::size_t, std::string>> parts_;
};

// Each key comes well after the program has shown the screen the one
// before it caused, as an operator types; 5 s of virtual time is more than
// any notice lasts.
constexpr std::uint32_t kBetweenKeysMs = 5000;

void Press(Key key) {
  headless::Pause(kBetweenKeysMs);
  headless::Key(key);
}

void Press(char ch) {
  headless::Pause(kBetweenKeysMs);
  headless::Char(ch);
}

void TypeSlowly(const std::string& text) {
  for (char ch : text) Press(ch);
}

// Closes whatever the last keys left open (a validation message, the
// prompt itself); on the editor screen these keys do nothing.
void BackOut() {
  Press(Key::Esc);
  Press(Key::Esc);
}

void WriteScript(Script& script) {
  script.Part("page forward");
  for (int i = 0; i < 24; ++i) Press(']');
  script.Part("page back");
  for (int i = 0; i < 3; ++i) Press('[');
  script.Part("player-number notice");
  Press('3');
  const std::pair<char, const char*> fields[] = {{'1', "Sir Galahad"}, {'2', "Gal"}, {'4', "7"},
                                                 {'5', "123"}, {'6', "4500"}, {'7', "16000"},
                                                 {'8', "999"}, {'9', "1234567"}};
  for (const auto& [key, text] : fields) {
    script.Part(std::string("field ") + key + " prompt opened");
    Press(key);
    script.Part(std::string("field ") + key + " typed into");
    for (int i = 0; i < 3; ++i) Press(Key::Backspace);
    TypeSlowly(text);
    script.Part(std::string("field ") + key + " closed");
    Press(Key::Enter);
    BackOut();
  }
  script.Part("search");
  Press('x');
  TypeSlowly("Ada");
  Press(Key::Enter);
  script.Part("search answered");
  for (int i = 0; i < 3; ++i) Press('n');
  BackOut();
  script.Part("stats reset");
  Press('*');
  for (int i = 0; i < 9; ++i) Press(Key::Enter);
  BackOut();
  script.Part("quit and credits");
  Press('q');
  Press(Key::Enter);
}

}  // namespace

std::vector<ScreenShot> RecordSession() {
  Workplace place(25);
  place.Enter();
  headless::Start();
  Script script;
  WriteScript(script);
  std::size_t total = headless::PendingSteps();
  std::vector<ScreenShot> shots;
  headless::OnPresent([&] {
    ScreenShot shot;
    std::copy_n(platform::VideoMemory(), platform::kScreenCells, shot.cells.begin());
    shot.cursorColumn0 = platform::CursorColumn0();
    shot.cursorRow0 = platform::CursorRow0();
    shot.cursorVisible = !platform::CursorHidden();
    shot.blockCursor = platform::terminal::IsBlockCursor(platform::CursorStartLine(), platform::CursorEndLine());
    // Named after the last key the program has read.
    std::size_t delivered = (total - headless::PendingSteps()) / 2;
    std::size_t read = delivered - platform::QueuedKeys();
    shot.step = read > 0 ? script.PartOf(read - 1) : "start";
    // A present with nothing new is no screen of its own.
    if (!shots.empty() && shots.back().cells == shot.cells && shots.back().cursorColumn0 == shot.cursorColumn0 &&
        shots.back().cursorRow0 == shot.cursorRow0 && shots.back().cursorVisible == shot.cursorVisible)
      return;
    shots.push_back(shot);
  });
  try {
    editor::RunOnMachine({});
  } catch (const platform::InputExhausted&) {
    platform::FinishMachine();
  }
  return shots;
}

}  // namespace bench

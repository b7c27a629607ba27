#include "editor/help_box.h"

#include <optional>

#include "editor/state.h"
#include "platform/dos.h"
#include "toolkit/windows/dialogs.h"

namespace editor {
namespace {

struct KeyHelp {
  const char* keys;
  const char* does;
};

// One line per command: a key added to the loop gets its line here. The
// box holds 19 lines on the 80 x 25 screen, all of them taken now.
constexpr KeyHelp kCommandKeys[] = {
    {"1-9", "change that field (3, the player number, only with /DEBUG)"},
    {"X", "find a player by name"},
    {"] [", "next / previous record (they wrap around)"},
    {"*", "reset the player's daily stats"},
    {"U", "undo this run's last change, after asking; again: the one before"},
    {"H", "the shown record's changes from the change log"},
    {"Q PgDn", "quit; the credits follow"},
    {"F1 ?", "this help"},
};

// Wide enough for the longest line and the screen's 80 columns.
constexpr std::size_t kMostColumns = 68;

std::string KeyLine(const KeyHelp& key) {
  std::string keys = key.keys;
  keys.resize(8, ' ');
  return " " + keys + key.does + "|";
}

// A path may hold anything: it is shown as it is, cut to the box.
std::string Fitted(const std::string& lead, const std::string& path) {
  const std::size_t room = kMostColumns - lead.size();
  if (path.size() <= room) return path;
  return "..." + path.substr(path.size() - (room - 3));
}

}  // namespace

toolkit::DialogText HelpBoxText() {
  toolkit::DialogText text;
  text.Markup("~Keys~|");
  for (const KeyHelp& key : kCommandKeys) text.Markup(KeyLine(key));
  text.Markup("~In a dialog~|");
  text.Markup(" Enter OK, Esc cancel, Tab or the arrows between buttons; Alt and|");
  text.Markup(" the bright letter, or a click, picks one; drag a frame to move it.|");
  text.Markup("|");
  const std::string databaseLead = " Database:   ";
  text.Markup(databaseLead).Literal(Fitted(databaseLead, DatabasePath)).Markup("|");
  text.Markup(ReadOnlyMode ? "             read-only: nothing can change|"
                           : "             every change is written at once|");
  const std::string logLead = " Change log: ";
  if (!ChangeLogEnabled) {
    text.Markup(logLead + "off (--no-log)|");
  } else {
    const std::string name = ChangeLogFile.empty() ? "ROVADOD.LOG" : ChangeLogFile;
    const std::optional<std::string> host = platform::dos::HostPath(name);
    text.Markup(logLead).Literal(Fitted(logLead, host.value_or(name))).Markup("|");
  }
  text.Markup("|^ROVADOD " + VersionText + "  -  any key closes this box");
  return text;
}

void ShowHelpBox() { toolkit::AnyKeyBox(" Help ", HelpBoxText()); }

}  // namespace editor

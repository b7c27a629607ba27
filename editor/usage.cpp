#include "editor/usage.h"

#include <string_view>

#include "editor/state.h"

namespace editor {

std::string VersionLine() { return "rovadod " + VersionText + "\n"; }

std::string UsageText() {
  return "Usage: rovadod [--read-only] [--no-log] [/DEBUG]\n"
         "       rovadod --help | --version\n"
         "\n"
         "The Ombervale player database editor, " + VersionText + ". It shows one record of\n"
         "OMBPLAY.DAT at a time; every change is written to the file at once, with\n"
         "no save step and no undo. A write puts only the fields you changed into the\n"
         "record as it is stored at that moment, so what the add-on stored meanwhile\n"
         "stays.\n"
         "\n"
         "  --read-only  open the database for reading only; nothing can be changed\n"
         "  --no-log     do not write ROVADOD.LOG\n"
         "  /DEBUG       (in any letter case) lets key 3 change the player number too\n"
         "\n"
         "Files:\n"
         "  ROVADOD.CFG  in the current directory: one line, the directory of the\n"
         "               database (asked for and written on the first run)\n"
         "  OMBPLAY.DAT  the player database in that directory; records are read and\n"
         "               overwritten in place, each under a lock for that moment only\n"
         "  ROVADOD.LOG  in the current directory: one line per stored value changed\n"
         "  OMBPLAY.DAX  in the current directory: deleted at start-up\n"
         "  censor.dat   an optional word list in the program's own directory\n"
         "\n"
         "Keys:\n"
         "  1-9  change a field: 1 real name, 2 KESH name, 3 player number (shown\n"
         "       only, unless /DEBUG), 4 visits today, 5 kids sold, 6 gems,\n"
         "       7 defense, 8 strength, 9 gold\n"
         "  X    search by name        ]  next record\n"
         "  *    reset player stats    [  previous record\n"
         "  Q    quit (changes are already saved)\n"
         "\n"
         "Environment:\n"
         "  ROVADOD_DRIVE_X=DIR  the host directory that DOS drive X: stands for,\n"
         "                       e.g. ROVADOD_DRIVE_C=/srv/bbs\n"
         "  ROVADOD_NOMOUSE=1    do not use the mouse\n"
         "  NO_COLOR=1           monochrome screen (also when TERM is dumb or unset)\n"
         "  ESCDELAY=MS          how long a lone Esc waits for more keys (25)\n"
         "\n"
         "Exit status: 0 done; 1 not run on a terminal; 2, 3, 4, 5, 100, 101 or 103\n"
         "after a file error, reported as \"Runtime error N at ...\".\n";
}

std::optional<std::string> InformationRequested(int argc, const char* const* argv) {
  if (argc < 2 || argv[1] == nullptr) return std::nullopt;
  std::string_view first = argv[1];
  if (first == "--help") return UsageText();
  if (first == "--version") return VersionLine();
  return std::nullopt;
}

}  // namespace editor

#include "editor/usage.h"

#include "editor/state.h"

namespace editor {

std::string VersionInformation(const std::string& program) {
  // The screen's "v1.10" is a title; a version line carries the number only.
  const std::string number = VersionText.starts_with('v') ? VersionText.substr(1) : VersionText;
  return program + " " + number +
         "\n"
         "Copyright (C) 2026 The ROVADOD developers\n"
         "License MIT: <https://opensource.org/license/mit>.\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

std::string HelpHint(const std::string& program) {
  return "Try '" + program + " --help' for more information.\n";
}

std::string UsageText() {
  return "Usage: rovadod [--plain] [--read-only] [--no-log | --log FILE] [/DEBUG]\n"
         "       rovadod -h | --help | -V | --version\n"
         "\n"
         "The Ombervale player database editor, " + VersionText + ". It shows one record of\n"
         "OMBPLAY.DAT at a time; every change is written to the file at once, with\n"
         "no save step and no undo. A write puts only the fields you changed into the\n"
         "record as it is stored at that moment, so what the add-on stored meanwhile\n"
         "stays.\n"
         "\n"
         "      --plain      plain lines instead of the full screen, for screen\n"
         "                   readers, dumb terminals and pipes (also when TERM is\n"
         "                   dumb or its entry cannot move the cursor);\n"
         "                   --screen-reader is the same\n"
         "      --read-only  open the database for reading only; nothing can change\n"
         "      --no-log     do not log the changes\n"
         "      --log FILE   log the changes to FILE (a host path or a DOS name)\n"
         "                   instead of ROVADOD.LOG, through a link if it is one;\n"
         "                   not together with --no-log\n"
         "  -h, --help       print this help and exit\n"
         "  -V, --version    print the version and exit\n"
         "  /DEBUG           (in any letter case, the first argument that is no\n"
         "                   option) lets key 3 change the player number too\n"
         "\n"
         "Files:\n"
         "  ROVADOD.CFG  in the current directory: one line, the directory of the\n"
         "               database (asked for and written on the first run)\n"
         "  OMBPLAY.DAT  the player database in that directory; records are read and\n"
         "               overwritten in place, each under a lock for that moment only\n"
         "  ROVADOD.LOG  in the current directory: one line per stored value changed,\n"
         "               whole lines only; a link or anything but a plain file there\n"
         "               is refused (the change is saved, row 24 tells)\n"
         "  OMBPLAY.DAX  in the current directory: deleted at start-up\n"
         "  censor.dat   an optional word list, looked for in the program's own\n"
         "               directory, then as /etc/rovadod/censor.dat\n"
         "\n"
         "Keys:\n"
         "  1-9  change a field: 1 real name, 2 KESH name, 3 player number (shown\n"
         "       only, unless /DEBUG), 4 visits today, 5 kids sold, 6 gems,\n"
         "       7 defense, 8 strength, 9 gold\n"
         "  X    search by name        ]  next record\n"
         "  *    reset player stats    [  previous record\n"
         "  Q    quit (changes are already saved); Ctrl-C, Ctrl-\\ and Ctrl-Z do\n"
         "       nothing here (in the plain mode they are the terminal's own)\n"
         "  In the plain mode a command is its key and Enter, ? lists them; at a\n"
         "  prompt an empty line keeps the value, Esc or . cancels\n"
         "\n"
         "Environment:\n"
         "  ROVADOD_DRIVE_X=DIR  the host directory that DOS drive X: stands for,\n"
         "                       e.g. ROVADOD_DRIVE_C=/srv/bbs\n"
         "  ROVADOD_NOMOUSE=1    (any non-empty value) do not use the mouse\n"
         "  NO_COLOR=1           (any non-empty value) a monochrome screen; also\n"
         "                       when TERM is unset\n"
         "  ESCDELAY=MS          how long a lone Esc waits for more keys (25)\n"
         "\n"
         "Exit status: 0 done; 1 not run on a terminal (and no --plain); 2 an\n"
         "unknown or misused option; 2, 3, 4, 5, 100, 101 or 103 after a file error,\n"
         "reported as \"Runtime error N at ...\"; 129, 130, 131 or 143 when the\n"
         "terminal went away (with --plain: standard input ended) or a signal came.\n";
}

}  // namespace editor

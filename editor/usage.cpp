/*
 * Builds the texts for the version, the hint after a wrong switch and the usage, and returns each
 * as a string that ends in a newline; writing it out is left to the caller. The version and the
 * usage both draw on VersionText, and the usage also takes two pieces of wording from the host
 * platform.
 */
#include "editor/usage.h"

#include "editor/state.h"
#include "platform/host.h"

namespace editor {

// Only one leading lowercase v is dropped, from a copy: with program "rovadod", "v1.10" and "1.10"
// both give "rovadod 1.10", while UsageText shows VersionText unchanged.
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

// The name goes between the quotes exactly as passed, with no escaping.
std::string HelpHint(const std::string& program) {
  return "Try '" + program + " --help' for more information.\n";
}

// One terminal's screen: the rest (files, environment, exit status) is in
// the manual page that the last line names.
std::string UsageText() {
  // These literals already make 22 lines, the limit the header sets, so a new line needs another
  // one removed, and neither host text may hold a line break. HostPlainLinesAlso lands directly
  // before the closing bracket, so it must bring its own separator.
  return "Usage: rovadod [-C DIR] [--plain] [--read-only] [--no-log|--log FILE] [/DEBUG]\n"
         "Edit OMBPLAY.DAT, the Ombervale player database, " + VersionText + ", one record at a\n"
         "time; every change is written at once. ROVADOD.CFG in the current directory\n"
         "names the database's directory (asked for on the first run).\n"
         "\n"
         "  -C, --directory=DIR  work in DIR as if started there: ROVADOD.CFG, the log\n"
         "                       and every relative path (--log FILE too) are in DIR\n"
         "      --plain          plain lines for screen readers, dumb terminals and\n"
         "                       pipes (--screen-reader" + platform::HostPlainLinesAlso() + ")\n"
         "      --read-only      open the database for reading only\n"
         "      --no-log         do not log the changes to ROVADOD.LOG\n"
         "      --log FILE       log the changes to FILE instead\n"
         "  -h, --help, -V, --version  print this help or the version, and exit\n"
         "  /DEBUG               (the first argument that is no option, in any case)\n"
         "                       lets key 3 change the player number too\n"
         "\n"
         "Keys: 1-9 change a field   X search by name   ] next record   [ previous\n"
         "      * reset the stats    U undo, H history  Q quit   F1 or ? all the keys\n"
         "\n"
         "Exit status: 0 done, 1 no terminal, 2 a usage mistake or the database or\n"
         "DIR not found; a file error ends with its DOS error number.\n"
         "The files, the environment (ROVADOD_DRIVE_X, NO_COLOR...): " + platform::HostDocumentation() + "\n";
}

}  // namespace editor

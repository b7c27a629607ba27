/*
 * Builds the help of a single command out of the tool's usage text and a paragraph kept here.
 * AsksForHelp decides whether the arguments ask for it, and CommandHelp then picks the command's
 * lines from OmbplayUsage, adds its words from kWords and closes with what applies to the change
 * log. Since the synopsis and the log paragraph both follow from the usage text, a changed option
 * there shows up here without another edit. Neither function keeps any state between calls.
 */
#include "tools/ombplay/command_help.h"

#include <string_view>

#include "tools/ombplay/command.h"

namespace ombplay {
namespace {

struct CommandWords {
  const char* command;
  // Ends with a line end of its own, as CommandHelp adds none after it.
  const char* words;
};

// A command added to the tool gets its paragraph here; without one its
// help is its usage lines alone.
constexpr CommandWords kWords[] = {
    {"dump",
     "Prints every record: its number as the editor counts (from 1), both names\n"
     "as stored and as shown, every stat, and notes on damage and out-of-range\n"
     "values; as a table, CSV or JSON. FILE is OMBPLAY.DAT in the current\n"
     "directory unless given. The file is only read.\n"},
    {"sample", "Writes N sample players (0 to 256) into FILE, which must not exist.\n"},
    {"set",
     "Sets fields of record RECORD (from 1), checked as the editor checks them.\n"
     "FIELD as in the CSV: real_name, kesh_name, player_number, visits_today,\n"
     "kids_sold, gems, defense, strength, gold.\n"},
    {"reset", "The editor's stats reset for record RECORD (from 1), or for every record.\n"},
    {"import",
     "Sets the fields of a CSV in the dump's format; every row is checked first,\n"
     "and nothing is written when one is refused. --dry-run shows what would\n"
     "change and writes nothing.\n"},
    {"backup",
     "Copies FILE, read under the lock, into DEST, which must not exist (or into\n"
     "the directory DEST, under FILE's name).\n"},
    {"history",
     "Lists the change log's entries for FILE, or for its record RECORD (from 1),\n"
     "oldest first: each entry's number (its line in the log), the time, the\n"
     "record, the field and the old and new values. The log is only read.\n"},
    {"revert",
     "Puts back the old value of each ENTRY named (a number or a range A-B, as\n"
     "history numbers them) where the field still holds the entry's new value.\n"
     "When one is refused, all are named and nothing is written; --dry-run\n"
     "shows what would be put back and writes nothing.\n"},
    {"check",
     "Reads FILE and prints one line for each finding (damaged names, bytes\n"
     "after the last whole record, more than 65,535 records), then a summary;\n"
     "values outside the editor's ranges are notes, findings with --strict.\n"
     "Exit status: 0 no findings, 1 findings, 2 the file could not be read.\n"},
    {"diff",
     "Prints one line for each record and field whose values differ (FILE's\n"
     "first) and for each record only one of them holds; names are compared\n"
     "by their text. Exit status: 0 equal, 1 different, 2 wrong usage or a\n"
     "file that could not be read.\n"},
    {"bulletin",
     "Makes the standings for the board: the players ranked by --by FIELD (gold,\n"
     "gems, strength, defense, kids_sold or visits_today; gold unless given),\n"
     "highest first, ties in the order of their records, the first --top N (10\n"
     "unless given; all for every player); records without names are left out.\n"
     "Each line: the rank, the KESH name as the game shows it (its colour codes\n"
     "as colours, censored words as *; --no-censor shows them) and the value,\n"
     "then the --show columns (gems,strength unless given; '' for none). The\n"
     "real name is never shown.\n"
     "  --ansi   (the default) a code page 437 bulletin with ANSI colours, a\n"
     "           double frame, CR LF line ends and a Ctrl-Z at the end\n"
     "  --ascii  the same in plain ASCII with + - | frames and no colours\n"
     "  --html   one self-contained UTF-8 page for the board's website\n"
     "The bulletin goes to standard output, or with -o OUT into OUT, written\n"
     "whole beside it and put in its place in one step (an existing OUT is\n"
     "replaced; a link at OUT is refused, name the file it points to). The\n"
     "database is only read, under the shared lock, as dump reads it.\n"},
};

constexpr std::string_view kLogWords =
    "Each changed value goes to the change log: ROVADOD.LOG in the current\n"
    "directory, or LOG with --log LOG; --no-log writes none.\n";
// A command that only reads the log.
constexpr std::string_view kReadLogWords =
    "The change log read is ROVADOD.LOG in the current directory, or LOG with\n"
    "--log LOG.\n";

}  // namespace

// Starts at 1, past the command's name. "bulletin --title -h FILE" gives false, since -h is the
// title there; "bulletin --top 5 -h" gives true. An option with a value that is missing from this
// list would have its "-h" value taken for a request for help.
bool AsksForHelp(const std::vector<std::string>& arguments) {
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    // What follows "--" is operands, so a file may be called "-h". A "--" that stands as an
    // option's value was skipped before it gets here.
    if (a == "--") return false;
    // An option's value may be "-h": a title, a file.
    if (a == "--log" || a == "--by" || a == "--top" || a == "--show" || a == "--title" || a == "-o") ++i;
    else if (a == "-h" || a == "--help") return true;
  }
  return false;
}

std::optional<std::string> CommandHelp(const std::string& command) {
  // Kept in a local because line and rest are views into it.
  const std::string usage = OmbplayUsage();
  const std::string wanted = "ombplay " + command;
  std::string lines;
  // Where the command's line stands in the usage: a line that goes on
  // (it starts with blanks and names no command) goes on below it here.
  std::size_t column = std::string_view::npos;
  // Goes through the usage line by line; start moves past each line end at the foot of the loop,
  // and a last line without one is still read.
  for (std::size_t start = 0; start < usage.size();) {
    std::size_t end = usage.find('\n', start);
    if (end == std::string::npos) end = usage.size();
    std::string_view line(usage.data() + start, end - start);
    const std::size_t at = line.find(wanted);
    const std::string_view rest = at == std::string_view::npos ? "" : line.substr(at + wanted.size());
    // The name must end where the match ends: "re" is found in "ombplay reset", but rest is then
    // "set ..." and the line is not taken.
    if (at != std::string_view::npos && (rest.empty() || rest.front() == ' ')) {
      // The first line gets "Usage: " and later ones seven blanks, the same width, so the synopses
      // line up.
      lines += std::string(lines.empty() ? "Usage: " : "       ") + std::string(line.substr(at)) + "\n";
      column = at;
    } else if (column != std::string_view::npos && line.find("ombplay ") == std::string_view::npos &&
               line.size() > column && line.find_first_not_of(' ') > column) {
      // Cut at the command's column, the line keeps its deeper indent: bulletin's second line,
      // with 15 blanks, loses 7, keeps 8 and gets 7 again in front.
      lines += "       " + std::string(line.substr(column)) + "\n";
    } else {
      // Another command's line ends the run, so lines that go on below it are not added to this
      // help.
      column = std::string_view::npos;
    }
    start = end + 1;
  }
  // No usage line names the command, so there is no help to give, even if kWords has an entry.
  if (lines.empty()) return std::nullopt;
  std::string help = lines;
  for (const CommandWords& w : kWords)
    if (command == w.command) help += "\n" + std::string(w.words);
  // Decided by the usage lines, not by the words added since. --no-log must be tested first,
  // because commands that write the log show --log as well; history shows --log alone and gets the
  // words for reading.
  if (lines.find("--no-log") != std::string::npos) help += "\n" + std::string(kLogWords);
  else if (lines.find("--log") != std::string::npos) help += "\n" + std::string(kReadLogWords);
  return help + "\n  -h, --help  print this help and exit\n";
}

}  // namespace ombplay

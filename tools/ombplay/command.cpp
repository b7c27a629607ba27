/*
 * Turns a command line into one call and an exit code. RunCommand answers the tool's own help and
 * version options, then looks the first argument up in kCommands, prints that command's help if
 * asked, and otherwise runs its function. Dump and Sample are written out here, while the other
 * entries lead to functions defined elsewhere. Text is gathered in the Output that is passed
 * along, not printed, which lets Dump take back rows it has already added. The usage text serves
 * the error messages and the long help, and is also what the help of a single command is cut from.
 */
#include "tools/ombplay/command.h"

#include <optional>
#include <span>

#include "display/whole_number.h"
#include "editor/state.h"
#include "editor/usage.h"
#include "platform/escape.h"
#include "tools/ombplay/arguments.h"
#include "tools/ombplay/bulletin.h"
#include "tools/ombplay/check.h"
#include "tools/ombplay/command_help.h"
#include "tools/ombplay/diff.h"
#include "tools/ombplay/formats.h"
#include "tools/ombplay/log_commands.h"
#include "tools/ombplay/maintain.h"
#include "tools/ombplay/reader.h"
#include "tools/ombplay/sample.h"
#include "tools/ombplay/text.h"

namespace ombplay {
namespace {

enum class Format { Table, Csv, Json };

// Reads the arguments first, so wrong usage is reported before the file is touched. CSV rows are
// appended while the file is being read; the table and JSON are made from the whole StoredFile
// afterwards.
int Dump(const std::vector<std::string>& arguments, Output& output, Environment environment) {
  std::optional<Format> format;
  std::optional<std::string> file;
  // Cleared by "--", after which an argument such as "--csv" is taken as the file's name.
  bool options = true;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    // Set anew for each argument: it tells a format option from a file name, while format keeps
    // the choice across the loop.
    std::optional<Format> asked;
    if (options && a == "--") {
      options = false;
      continue;
    }
    // A lone "-" is too short to count as an option and falls through to be the file's name.
    if (options && a == "--csv") asked = Format::Csv;
    else if (options && a == "--json") asked = Format::Json;
    else if (options && a == "--table") asked = Format::Table;
    else if (options && a.size() > 1 && a[0] == '-') return UsageError(output, "unknown option '" + a + "'");
    if (asked) {
      // The same format named twice is accepted; "--csv --json" is refused.
      if (format && *format != *asked) return UsageError(output, "choose one of --table, --csv and --json");
      format = asked;
      continue;
    }
    if (file) return UsageError(output, "dump reads one file");
    file = a;
  }
  const std::string name = file.value_or("OMBPLAY.DAT");
  const Format chosen = format.value_or(Format::Table);
  StoredFile stored;
  std::string message;
  // Where this command's output begins, so that a failure can cut back to here and leave earlier
  // text alone.
  const std::size_t start = output.out.size();
  int err = 0;
  if (chosen == Format::Csv) {
    // Each run's rows are made as its visit lets go of the file: the rows
    // of a large file are not all held twice, and the work fills the pause
    // between two visits.
    AppendCsvHeader(output.out);
    // The callback writes straight into output.out, so rows may already stand there when a later
    // run fails. stored is still needed afterwards for its trailingBytes.
    err = ReadRecordRuns(
        name,
        [&](std::uint32_t number, std::span<const editor::RecordBytes> records, std::uint32_t total) {
          AppendCsvRows(number, records, total, output.out);
        },
        stored, message);
  } else {
    err = ReadStoredFile(name, stored, message);
  }
  if (err) {
    // Takes back the CSV header and the rows of runs that did succeed, so a failed dump leaves no
    // partial sheet on standard output. For the other formats nothing was added yet.
    output.out.resize(start);
    output.err += "ombplay: cannot read " + platform::EscapeMessage(name) + " (DOS error " + std::to_string(err) +
                  "): " + platform::EscapeMessage(message) + "\n";
    return kExitFile;
  }
  switch (chosen) {
    case Format::Table:
      output.out += FormatTable(DescribeFile(stored), environment.utf8);
      break;
    case Format::Csv:
      // CSV has no place for it; scripts still hear of it.
      if (stored.trailingBytes > 0) output.err += "ombplay: the " + TrailingNote(stored.trailingBytes) + "\n";
      break;
    case Format::Json:
      output.out += FormatJson(DescribeFile(stored));
      break;
  }
  return kExitOk;
}

// arguments[0] is the command's own name, so a count and a file make three.
int Sample(const std::vector<std::string>& arguments, Output& output, Environment) {
  if (arguments.size() != 3) return UsageError(output, "sample needs a count and a file");
  // The upper bound keeps the count within what a player database holds, and 0 is allowed. Text
  // that is no whole number and a number out of range get the same message.
  const std::optional<std::uint64_t> count = display::ParseWhole(arguments[1], 0, kMaxRecords);
  if (!count) return UsageError(output, "the count must be a whole number from 0 to " + std::to_string(kMaxRecords));
  std::string message;
  // message is printed in either case: on standard output when the file was written, on standard
  // error when it exists already or the writing failed.
  switch (WriteNewSampleDatabase(arguments[2], static_cast<std::size_t>(*count), message)) {
    case SampleResult::Written:
      output.out += "ombplay: " + message + "\n";
      return kExitOk;
    case SampleResult::Exists:
    case SampleResult::Failed:
      break;
  }
  output.err += "ombplay: " + message + "\n";
  return kExitFile;
}

// A new command is one more line here (and in the usage below).
struct CommandRule {
  const char* name;
  // Gets the arguments with the command's name still at index 0, so a command's own arguments
  // start at 1.
  int (*run)(const std::vector<std::string>& arguments, Output& output, Environment environment);
};
// Gives BackupCommand, which takes no Environment, the signature that the table's function pointer
// needs.
int Backup(const std::vector<std::string>& arguments, Output& output, Environment) {
  return BackupCommand(arguments, output);
}

constexpr CommandRule kCommands[] = {
    {"dump", Dump},
    {"sample", Sample},
    {"set", SetCommand},
    {"reset", ResetCommand},
    {"import", ImportCommand},
    {"backup", Backup},
    {"history", HistoryCommand},
    {"revert", RevertCommand},
    {"check", CheckCommand},
    {"diff", DiffCommand},
    {"bulletin", BulletinCommand},
};

// Starts with the usage text itself, so the synopsis here and the one in error messages are the
// same.
std::string OmbplayHelp() {
  return OmbplayUsage() +
         "\n"
         "Shows, changes and copies Ombervale player databases (OMBPLAY.DAT) without\n"
         "the editor.\n"
         "\n"
         "  dump    every record: its number as the editor counts (from 1), both\n"
         "          names as stored (colour codes shown as codes) and as shown,\n"
         "          every stat, and notes on damage and out-of-range values.\n"
         "          FILE is OMBPLAY.DAT in the current directory unless given;\n"
         "          names are found as the editor finds them (any letter case,\n"
         "          DOS drives through ROVADOD_DRIVE_X). The file is only read.\n"
         "  sample  writes N sample players into FILE, which must not exist.\n"
         "  set     sets fields of one record (FIELD as in the CSV: real_name,\n"
         "          kesh_name, player_number, visits_today, kids_sold, gems,\n"
         "          defense, strength, gold), checked as the editor checks them.\n"
         "  reset   the editor's stats reset for one record or all of them.\n"
         "  import  sets the fields of a CSV in the dump's format; every row is\n"
         "          checked first; --dry-run shows what would change.\n"
         "  backup  copies FILE, read under the lock, into DEST, which must not exist\n"
         "          (or into the directory DEST, under FILE's name).\n"
         "  history the change log's entries for FILE or one of its records.\n"
         "  revert  puts back the old values of log entries, where they still hold.\n"
         "  check   a verdict on FILE: damage and values out of range.\n"
         "  diff    the records and fields in which two files differ.\n"
         "  bulletin  the standings for the board: an ANSI or ASCII bulletin or an\n"
         "          HTML page of the top players by a stat (-o OUT replaces OUT whole).\n"
         "\n"
         "Writes are merged into the records as stored, under the lock, as the\n"
         "editor's are (up to 256 records a visit), and each changed value goes to\n"
         "the change log in whole lines: ROVADOD.LOG in the current directory,\n"
         "refused when it is a link or no plain file (the database is still\n"
         "written), or LOG with --log LOG (a host path or a DOS name, followed\n"
         "through a link); --no-log writes none. --log may be given once, and not\n"
         "with --no-log.\n"
         "\n"
         "  -h, --help     print this help and exit (after a command: its own)\n"
         "  -V, --version  print the version and exit\n"
         "\n"
         "Exit status: 0 done, 1 wrong usage or a value refused (nothing written),\n"
         "2 a file could not be read or written; check and diff have their own\n"
         "(ombplay check --help, ombplay diff --help).\n";
}

}  // namespace

// CommandHelp reads this layout. A command's line must hold "ombplay NAME" followed by a blank or
// the line's end; a line that goes on must be indented deeper than the "ombplay" above it and not
// hold "ombplay ". For bulletin these are columns 7 and 15. Other spacing would drop lines from
// that command's help.
std::string OmbplayUsage() {
  return "Usage: ombplay dump [--table | --csv | --json] [FILE]\n"
         "       ombplay sample N FILE\n"
         "       ombplay set [--no-log | --log LOG] FILE RECORD FIELD=VALUE ...\n"
         "       ombplay reset [--no-log | --log LOG] FILE RECORD|all\n"
         "       ombplay import [--dry-run] [--no-log | --log LOG] FILE CSV\n"
         "       ombplay backup FILE DEST\n"
         "       ombplay history [--log LOG] FILE [RECORD]\n"
         "       ombplay revert [--dry-run] [--no-log | --log LOG] FILE ENTRY...\n"
         "       ombplay check [--strict] FILE\n"
         "       ombplay diff [--csv | --json] FILE OTHER\n"
         "       ombplay bulletin [--ansi | --ascii | --html] [--by FIELD] [--top N|all]\n"
         "               [--show FIELD,...] [--title TEXT] [--no-censor] [-o OUT] FILE\n"
         "       ombplay -h | --help | -V | --version\n";
}

int RunCommand(const std::vector<std::string>& arguments, Output& output, Environment environment) {
  if (arguments.empty()) return UsageError(output, "say what to do");
  const std::string& command = arguments[0];
  // The tool's own options count only as the first argument; after a command's name -h is left to
  // AsksForHelp, and -V to the command.
  if (command == "-h" || command == "--help") {
    output.out += OmbplayHelp();
    return kExitOk;
  }
  if (command == "-V" || command == "--version") {
    output.out += editor::VersionInformation("ombplay");
    return kExitOk;
  }
  for (const CommandRule& rule : kCommands) {
    if (command != rule.name) continue;
    // Asked before the command runs, so "ombplay set --help" needs no file and changes nothing. If
    // CommandHelp knows no usage line for the name, the command runs after all.
    if (AsksForHelp(arguments)) {
      if (std::optional<std::string> help = CommandHelp(command)) {
        output.out += *help;
        return kExitOk;
      }
    }
    return rule.run(arguments, output, environment);
  }
  // Reached only when no name in the table matched exactly; names are not completed from a prefix.
  // A lone "-" is reported as a command, not as an option.
  if (command.size() > 1 && command[0] == '-') return UsageError(output, "unknown option '" + command + "'");
  return UsageError(output, "unknown command '" + command + "'");
}

}  // namespace ombplay

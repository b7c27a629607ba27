/*
 * Carries out the set, reset, import and backup commands and turns their outcome into text and an
 * exit code. Split first sorts the arguments into options and operands, and the command then
 * checks its operands before a file is touched. Set and reset go on to count the records, open a
 * change log and pass callbacks to ChangeStoredRecords, one to alter a record and one to gather
 * what is reported about it. Import and backup hand the work to ImportCsv and BackupDatabase.
 */
#include "tools/ombplay/maintain.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>
#include <optional>

#include "display/utils.h"
#include "display/whole_number.h"
#include "editor/reset_rules.h"
#include "editor/usage.h"
#include "platform/dos.h"
#include "platform/escape.h"
#include "tools/ombplay/arguments.h"
#include "tools/ombplay/backup.h"
#include "tools/ombplay/csv_import.h"
#include "tools/ombplay/reader.h"
#include "tools/ombplay/record_write.h"
#include "tools/ombplay/text.h"
#include "tools/ombplay/values.h"

namespace ombplay {

// Returns the exit code as well as writing the message, so a caller can refuse with a single
// return statement. The problem may quote the user's own arguments, hence the escaping.
int UsageError(Output& output, const std::string& problem) {
  output.err += "ombplay: " + platform::EscapeMessage(problem) + "\n" + editor::HelpHint("ombplay");
  return kExitUsage;
}

// The verb in `what` is put in unescaped, so it must be fixed text such as "write" or "back up";
// the name and message come from outside and are escaped.
int FileError(Output& output, const std::string& what, const std::string& name, int error,
              const std::string& message) {
  output.err += "ombplay: cannot " + what + " " + platform::EscapeMessage(name) + " (DOS error " + std::to_string(error) +
                "): " + platform::EscapeMessage(message) + "\n";
  return kExitFile;
}

namespace {

using editor::PlayerField;

// Counts as wrong usage, not as a file error: the file was readable, but the number given does not
// exist in it.
int PastEnd(Output& output, const std::string& name, std::uint32_t record, std::uint32_t records) {
  output.err += "ombplay: record " + std::to_string(record) + " is past the end: " + platform::EscapeMessage(name) +
                " holds " + Counted(records, "record") + "; nothing written\n";
  return kExitUsage;
}

// Goes to the error output and returns nothing: whatever the log has to tell does not alter the
// command's exit code.
void LogNote(Output& output, const ChangeLog& log) { output.err += log.FailureNote(); }

// Falls back to the name as the user gave it when no host path can be found.
std::string HostName(const std::string& name) { return platform::EscapeMessage(platform::dos::HostPath(name).value_or(name)); }

}  // namespace

bool Arguments::Has(const std::string& flag) const {
  return std::find(flags.begin(), flags.end(), flag) != flags.end();
}

// The options may stand anywhere; "--" ends them, so that a value or a
// name may start with "-". An option with a value takes the next argument
// (or --name=VALUE, -oVALUE) and may be given once; --log may not be given
// with --no-log, since which of the two was meant cannot be told.
std::optional<Arguments> Split(const std::vector<std::string>& arguments, Allowed allowed, Output& output) {
  Arguments split;
  bool options = true;
  // Names the command from arguments[0], so the list must hold at least the command's name. The
  // nullopt it returns tells the caller that the message is already written.
  auto refuse = [&](const std::string& problem) {
    UsageError(output, arguments[0] + ": " + problem);
    return std::nullopt;
  };
  // `allowed` is a copy, so adding --log here does not reach the caller, and the option then
  // follows the same rules as any other that takes a value.
  if (allowed.log) allowed.valued.push_back({"--log", "a file"});
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    const Allowed::Valued* valued = nullptr;
    std::optional<std::string> value;
    for (const Allowed::Valued& v : allowed.valued) {
      const std::string name = v.name;
      const bool shortName = name.size() == 2;
      if (!options || !a.starts_with(name)) continue;
      // A long name must end the argument or be followed by "=": "--log=a.txt" matches with the
      // value "a.txt", while "--logs" does not match. A two-character name takes whatever follows
      // it, so with "-o" allowed "-ofile" gives "file".
      if (a.size() > name.size() && !shortName && a[name.size()] != '=') continue;
      valued = &v;
      if (a.size() > name.size()) value = a.substr(name.size() + (shortName ? 0 : 1));
      break;
    }
    // Once the options have ended, a second "--" fails this test and those below and becomes an
    // operand.
    if (options && a == "--") options = false;
    else if (options && a == "--no-log") split.noLog = true;
    else if (valued) {
      const std::string name = valued->name;
      if (!value && i + 1 == arguments.size()) return refuse(name + " needs " + valued->what);
      // The next argument is taken whatever it looks like, even if it starts with "-"; the index
      // moves on so that it is not read again as an option or operand.
      if (!value) value = arguments[++i];
      // Catches "--log=" as well as an empty next argument.
      if (value->empty() && !valued->emptyOk) return refuse(name + " needs " + valued->what);
      if (split.Value(name)) return refuse(name + " is given twice");
      split.values.emplace_back(name, *value);
      if (name == "--log") split.logFile = *value;
    } else if (options && allowed.dryRun && a == "--dry-run") split.dryRun = true;
    else if (options && std::find(allowed.flags.begin(), allowed.flags.end(), a) != allowed.flags.end()) {
      // Repeating a plain flag is harmless and is stored once, unlike an option with a value.
      if (!split.Has(a)) split.flags.push_back(a);
    } else if (options && a.size() > 1 && a[0] == '-' && a.find('=') == std::string::npos) {
      // A lone "-" and an argument with "=" in it do not come here but pass on as operands, for
      // the command to judge: set answers "-x=5" with an unknown field.
      return refuse("unknown option '" + a + "'");
    } else split.operands.push_back(a);
  }
  if (split.noLog && split.logFile) return refuse("--log and --no-log cannot be used together");
  return split;
}

// Returns the first match, which is also the sole one, since Split refuses a second value for the
// same name.
std::optional<std::string> Arguments::Value(const std::string& option) const {
  for (const auto& [name, value] : values)
    if (name == option) return value;
  return std::nullopt;
}

int SetCommand(const std::vector<std::string>& arguments, Output& output, Environment environment) {
  std::optional<Arguments> args = Split(arguments, {}, output);
  if (!args) return kExitUsage;
  if (args->operands.size() < 3) return UsageError(output, "set needs a file, a record and FIELD=VALUE");
  const std::string& name = args->operands[0];
  // Zero is refused here, which keeps `record - 1` below from wrapping round.
  const std::optional<std::uint64_t> number = display::ParseWhole(args->operands[1], 1, UINT32_MAX);
  if (!number)
    return UsageError(output, "set: \"" + args->operands[1] + "\" is not a record number (they count from 1)");
  const auto record = static_cast<std::uint32_t>(*number);

  // Every value is checked before the file is opened.
  Edits edits;
  // A bad assignment does not end the loop, so one run tells the user about all of them.
  bool refused = false;
  for (std::size_t i = 2; i < args->operands.size(); ++i) {
    const std::string& assignment = args->operands[i];
    // The first "=" divides the assignment, so a value may contain more of them: "a=b=c" gives the
    // name "a" and the value "b=c". Without any, substr takes the whole text and the test below
    // refuses it.
    const std::size_t equals = assignment.find('=');
    const std::string fieldName = assignment.substr(0, equals);
    std::optional<PlayerField> field = editor::FieldNamed(fieldName);
    std::string problem;
    if (equals == std::string::npos) problem = "is not FIELD=VALUE";
    else if (!field) problem = "unknown field \"" + fieldName + "\"";
    else if (std::find(edits.fields.begin(), edits.fields.end(), *field) != edits.fields.end())
      problem = "sets " + fieldName + " a second time";
    else if (ParseFieldValue(*field, std::string_view(assignment).substr(equals + 1), edits.values, problem))
      edits.fields.push_back(*field);
    // Refusal hangs on this text alone. ParseFieldValue must therefore fill it whenever it returns
    // false, or the field would be left out and the rest still written.
    if (!problem.empty()) {
      output.err += "ombplay: " + platform::EscapeMessage(assignment) + ": " + platform::EscapeMessage(problem) + "\n";
      refused = true;
    }
  }
  if (refused) {
    output.err += "ombplay: nothing written\n";
    return kExitUsage;
  }

  // A file of more records than a player database holds is refused, as
  // dump and import refuse it, before any visit that could write.
  std::uint32_t records = 0;
  std::string message;
  if (int err = CountRecords(name, records, message)) return FileError(output, "write", name, err, message);

  ChangeLog log(name, args->Log());
  // Filled during the visit but printed after the batch has ended without an error, so no change
  // is announced for a write that failed.
  std::vector<std::string> lines;
  // Indices count from 0 and record numbers from 1: record 5 is index 4. The first callback edits
  // the record, the second compares what was stored with what was written.
  BatchResult batch = ChangeStoredRecords(
      name, {.indices = {record - 1}}, [&](std::uint32_t, editor::PlayerRecord& r) { ApplyEdits(edits, r); }, log,
      [&](const RecordVisit& visit) { lines = ChangeLines(record, visit.stored, visit.written, environment.utf8); });
  if (batch.error) return FileError(output, "write", name, batch.error, batch.message);
  if (batch.pastEnd) return PastEnd(output, name, record, batch.records);
  for (const std::string& line : lines) output.out += line + "\n";
  // No change lines means that the record already held the given values.
  output.out += "ombplay: record " + std::to_string(record) + " of " + HostName(name) + ": " +
                (lines.empty() ? "already as given, nothing written" : Counted(lines.size(), "field") + " changed") +
                "\n";
  LogNote(output, log);
  return kExitOk;
}

int ResetCommand(const std::vector<std::string>& arguments, Output& output, Environment) {
  std::optional<Arguments> args = Split(arguments, {}, output);
  if (!args) return kExitUsage;
  if (args->operands.size() != 2) return UsageError(output, "reset needs a file and a record number or all");
  const std::string& name = args->operands[0];
  const bool all = display::UpperCase(args->operands[1]) == "ALL";
  // For "all" the 1 merely satisfies the check below; the records are then chosen by `toEnd`.
  const std::optional<std::uint64_t> number = all ? 1 : display::ParseWhole(args->operands[1], 1, UINT32_MAX);
  if (!number)
    return UsageError(output, "reset: \"" + args->operands[1] + "\" is neither a record number (from 1) nor all");
  const auto first = static_cast<std::uint32_t>(*number);

  std::uint32_t records = 0;
  std::string message;
  // Besides refusing an oversized file, this bounds the count used to reserve text below, at 7 *
  // 56 = 392 bytes a record: 1,000 records ask for 392,000 bytes.
  if (int err = CountRecords(name, records, message)) return FileError(output, "reset", name, err, message);

  ChangeLog log(name, args->Log());
  std::size_t changedFields = 0;
  // The rules that fired for each record, kept from its change until its
  // visit stands; their lines are written once the lock is let go.
  struct Told {
    // These are views, so the texts ApplyResetRules hands out must stay alive until the visit is
    // reported. A text beyond the eighth would be dropped by the test in the callback.
    std::array<std::string_view, 8> texts;
    std::size_t fields = 0;
  };
  std::vector<Told> told(editor::kRecordsPerVisit);
  // Room for every record's lines at once (at most seven rules, of some 50
  // bytes each): the text of a large file is not copied again and again as
  // it grows.
  if (all) output.out.reserve(output.out.size() + std::size_t{records} * 7 * 56);
  WantedRecords wanted;
  if (all) wanted.toEnd = true;
  else wanted.indices = {first - 1};
  const BatchResult batch = ChangeStoredRecords(
      name, wanted,
      [&](std::uint32_t index, editor::PlayerRecord& r) {
        // Slots are reused from visit to visit. This holds as long as a visit covers no more than
        // kRecordsPerVisit consecutive records and is reported before the next begins; with 100
        // slots, index 205 would use slot 5.
        Told& t = told[index % told.size()];
        // The slot may still hold the count of an earlier record, which would otherwise be
        // reported again under this number.
        t.fields = 0;
        editor::ApplyResetRules(r, [&](std::string_view text) {
          if (t.fields < t.texts.size()) t.texts[t.fields++] = text;
        });
      },
      log,
      [&](const RecordVisit& visit) {
        const Told& t = told[visit.index % told.size()];
        if (t.fields == 0) return;
        char lead[16];
        // to_chars writes no terminating zero, so the length comes from the returned end: index 41
        // gives "42", length 2. Sixteen characters are ample for the ten digits of the largest
        // 32-bit number.
        const std::string_view number(lead, static_cast<std::size_t>(
                                                std::to_chars(lead, lead + sizeof lead, visit.index + 1).ptr - lead));
        for (std::size_t i = 0; i < t.fields; ++i) {
          output.out += "record ";
          output.out += number;
          output.out += ':';
          output.out += t.texts[i];
          output.out += '\n';
        }
        // The lines above are given whenever rules fired, but the total counts fields of records
        // that were really written.
        if (visit.wrote) changedFields += t.fields;
      });
  // Records changed before the failure stay changed, so the message gives their number and the
  // record where it stopped: stoppedAt 149 is told as record 150.
  if (batch.error) {
    output.err += "ombplay: cannot reset record " + std::to_string(batch.stoppedAt + 1) + " of " +
                  platform::EscapeMessage(name) + " (DOS error " + std::to_string(batch.error) +
                  "): " + platform::EscapeMessage(batch.message) + "; " + Counted(batch.changed, "record") +
                  " reset before it\n";
    LogNote(output, log);
    return kExitFile;
  }
  if (batch.pastEnd) return PastEnd(output, name, first, batch.records);
  // Three counts that differ: fields reset, records changed and records looked at, for example 5
  // fields in 2 of 300 records.
  output.out += "ombplay: reset " + Counted(changedFields, "field") + " in " +
                display::ThousandsText(static_cast<std::int32_t>(batch.changed)) + " of " +
                Counted(batch.looked, "record") + " looked at in " + HostName(name) + "\n";
  LogNote(output, log);
  return kExitOk;
}

int ImportCommand(const std::vector<std::string>& arguments, Output& output, Environment environment) {
  std::optional<Arguments> args = Split(arguments, {.dryRun = true}, output);
  if (!args) return kExitUsage;
  if (args->operands.size() != 2) return UsageError(output, "import needs a file and a CSV file");
  ImportOptions options;
  options.dryRun = args->dryRun;
  options.log = args->Log();
  options.utf8 = environment.utf8;
  // The report and the exit code are ImportCsv's own.
  return ImportCsv(args->operands[0], args->operands[1], options, output);
}

int BackupCommand(const std::vector<std::string>& arguments, Output& output) {
  // Backup writes no log: --no-log is let pass, --log is no option of it.
  std::optional<Arguments> args = Split(arguments, {.log = false}, output);
  if (!args) return kExitUsage;
  if (args->operands.size() != 2) return UsageError(output, "backup needs a file and a new file or a directory to copy it to");
  BackupResult result = BackupDatabase(args->operands[0], args->operands[1]);
  if (result.error) return FileError(output, "back up", args->operands[0], result.error, result.message);
  // Bytes after the last whole record are copied too, and are mentioned only when there are some.
  output.out += "ombplay: copied " + Counted(result.records, "record") +
                (result.trailingBytes ? " and the " + Counted(result.trailingBytes, "byte") + " after them" : "") +
                " from " + platform::EscapeMessage(result.hostPath) + " to " + platform::EscapeMessage(result.destinationPath) +
                "\n";
  return kExitOk;
}

}  // namespace ombplay

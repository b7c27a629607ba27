#include "tools/ombplay/log_commands.h"

#include <algorithm>
#include <map>
#include <optional>
#include <unordered_map>

#include "display/utils.h"
#include "display/whole_number.h"
#include "platform/dos.h"
#include "platform/host.h"
#include "platform/escape.h"
#include "tools/ombplay/arguments.h"
#include "tools/ombplay/log_entries.h"
#include "tools/ombplay/reader.h"
#include "tools/ombplay/record_write.h"
#include "tools/ombplay/text.h"
#include "tools/ombplay/values.h"

namespace ombplay {
namespace {

using editor::PlayerField;

// Its usage in full, as the log commands have always shown it.
int UsageMistake(Output& output, const std::string& problem) {
  output.err += "ombplay: " + platform::EscapeMessage(problem) + "\n" + OmbplayUsage();
  return kExitUsage;
}

// The log read: the one of --log, or the editor's in the current directory.
std::string LogName(const Arguments& args) { return args.logFile.value_or(editor::kChangeLogName); }

// One spelling of a host path for comparing: "./x" and "x", or a link and
// what it names, are one file.
std::string SameFileKey(const std::string& hostPath) { return platform::HostFileKey(hostPath); }

// Whether a log line's database is FILE. The log holds the database as the
// writing program named it: the editor a DOS path from ROVADOD.CFG, ombplay
// the name on its command line. Both are resolved as the programs resolve
// them and the host paths compared; a name that no longer resolves (a drive
// not mapped here) can only match as written. Each spelling is resolved
// once, however many lines hold it.
class DatabaseMatch {
 public:
  explicit DatabaseMatch(const std::string& file) : file_(file) {
    if (std::optional<std::string> host = platform::dos::HostPath(file)) key_ = SameFileKey(*host);
  }
  bool operator()(std::string_view escapedPath) {
    auto known = seen_.find(std::string(escapedPath));
    if (known != seen_.end()) return known->second;
    bool same = false;
    if (std::optional<std::string> path = platform::UnescapeLog(escapedPath)) {
      same = *path == file_;
      if (!same && key_)
        if (std::optional<std::string> host = platform::dos::HostPath(*path)) same = SameFileKey(*host) == *key_;
    }
    seen_.emplace(std::string(escapedPath), same);
    return same;
  }

 private:
  std::string file_;
  std::optional<std::string> key_;
  std::unordered_map<std::string, bool> seen_;
};

int LogReadError(Output& output, const std::string& log, const LogReadResult& read) {
  output.err += "ombplay: cannot read the log " + platform::EscapeMessage(log) + ": " + platform::EscapeMessage(read.message) + "\n";
  return kExitFile;
}

void SkippedNote(Output& output, const std::string& log, const LogReadResult& read) {
  if (read.skipped > 0)
    output.err += "ombplay: " + Counted(read.skipped, "line") + " of " + platform::EscapeMessage(log) +
                  (read.skipped == 1 ? " is" : " are") + " no change log entry and " +
                  (read.skipped == 1 ? "was" : "were") + " skipped\n";
}

std::string EntryText(const LogEntry& e, bool utf8) {
  return "record " + std::to_string(e.record) + ": " + editor::FieldName(e.field) + " " +
         ShownValue(e.field, e.oldValue, utf8) + " -> " + ShownValue(e.field, e.newValue, utf8);
}

std::string Entries(std::size_t n) {
  return n == 1 ? "1 entry" : display::ThousandsText(static_cast<std::int32_t>(n)) + " entries";
}

// ---- Putting a value back ----

bool IsName(PlayerField field) { return field == PlayerField::RealName || field == PlayerField::GameName; }

// The value as a log line holds it (FieldValue's text) put into its field:
// false when it is no value the field can hold.
bool PutValue(editor::PlayerRecord& record, PlayerField field, const std::string& value) {
  editor::PlayerRecord from;
  if (IsName(field)) {
    const std::size_t capacity =
        field == PlayerField::RealName ? editor::kRealNameCapacity : editor::kGameNameCapacity;
    if (value.size() > capacity) return false;
    from.RealName = from.GameName = value;
  } else {
    const bool negative = !value.empty() && value[0] == '-';
    const std::optional<std::uint64_t> magnitude =
        display::ParseWhole(std::string_view(value).substr(negative ? 1 : 0), 0, 1ull << 32);
    if (!magnitude) return false;
    const std::int64_t n = negative ? -static_cast<std::int64_t>(*magnitude) : static_cast<std::int64_t>(*magnitude);
    std::int64_t low = -32768, high = 32767;
    if (field == PlayerField::PlayerNumber || field == PlayerField::VisitsToday) low = 0, high = 255;
    if (field == PlayerField::Gold) low = INT32_MIN, high = INT32_MAX;
    if (n < low || n > high) return false;
    from.PlayerNumber = from.VisitsToday = static_cast<std::uint8_t>(n);
    from.KidsSold = from.Gems = from.Defense = from.Strength = static_cast<std::int16_t>(n);
    from.Gold = static_cast<std::int32_t>(n);
  }
  editor::CopyField(record, from, field);
  return true;
}

// The entries of one record, newest first, put back over the record as it
// is: each only while its field holds the entry's new value, and none of a
// field once one of that field could not be (an older one would put back a
// value from before a change that stays). The entries not put back come
// back.
std::vector<const LogEntry*> PutBack(const std::vector<const LogEntry*>& newestFirst, editor::PlayerRecord& record) {
  std::vector<const LogEntry*> left;
  std::vector<PlayerField> stuck;
  for (const LogEntry* e : newestFirst) {
    const bool blocked = std::find(stuck.begin(), stuck.end(), e->field) != stuck.end();
    if (blocked || editor::FieldValue(record, e->field) != e->newValue || !PutValue(record, e->field, e->oldValue)) {
      left.push_back(e);
      if (!blocked) stuck.push_back(e->field);
    }
  }
  return left;
}

// The entries named on the command line: single numbers and ranges A-B.
struct EntrySpan {
  std::uint64_t first, last;
};

// The numbers named one by one, sorted: such a line must be FILE's entry,
// where a range passes over the lines of other databases and those that
// are no entry (a log shared by several boards).
std::optional<std::vector<EntrySpan>> EntrySpans(const std::vector<std::string>& texts,
                                                 std::vector<std::uint64_t>& singles, std::string& problem) {
  std::vector<EntrySpan> spans;
  for (const std::string& text : texts) {
    const std::size_t dash = text.find('-');
    const std::string_view whole = text;
    const std::optional<std::uint64_t> first = display::ParseWhole(whole.substr(0, dash), 1, UINT64_MAX);
    const std::optional<std::uint64_t> last =
        dash == std::string::npos ? first : display::ParseWhole(whole.substr(dash + 1), 1, UINT64_MAX);
    if (!first || !last || *last < *first) {
      problem = "\"" + text + "\" is neither an entry number (from 1) nor a range A-B of them";
      return std::nullopt;
    }
    spans.push_back(EntrySpan{*first, *last});
    if (dash == std::string::npos) singles.push_back(*first);
  }
  std::sort(singles.begin(), singles.end());
  // Sorted and joined, so that a line's number is looked up by halving.
  std::sort(spans.begin(), spans.end(), [](const EntrySpan& a, const EntrySpan& b) { return a.first < b.first; });
  std::vector<EntrySpan> joined;
  for (const EntrySpan& s : spans) {
    if (!joined.empty() && s.first <= joined.back().last + 1) joined.back().last = std::max(joined.back().last, s.last);
    else joined.push_back(s);
  }
  return joined;
}

bool Named(const std::vector<EntrySpan>& spans, std::uint64_t number) {
  auto it = std::upper_bound(spans.begin(), spans.end(), number,
                             [](std::uint64_t n, const EntrySpan& s) { return n < s.first; });
  return it != spans.begin() && number <= std::prev(it)->last;
}

}  // namespace

int HistoryCommand(const std::vector<std::string>& arguments, Output& output, Environment environment) {
  std::optional<Arguments> args = Split(arguments, {}, output);
  if (!args) return kExitUsage;
  if (args->operands.empty() || args->operands.size() > 2)
    return UsageMistake(output, "history needs a file and, if you like, a record number");
  const std::string& file = args->operands[0];
  std::uint64_t record = 0;
  std::string recordText;
  if (args->operands.size() == 2) {
    const std::optional<std::uint64_t> number = display::ParseWhole(args->operands[1], 1, kMaxRecords);
    if (!number)
      return UsageMistake(output, "history: \"" + args->operands[1] + "\" is not a record number (they count from 1)");
    record = *number;
    recordText = std::to_string(record);
  }
  const std::string log = LogName(*args);
  DatabaseMatch matches(file);
  const LogReadResult read = ReadLogEntries(
      log,
      [&](std::uint64_t, const RawLogLine& raw) {
        // The record is compared as written before anything is decoded.
        return (recordText.empty() || raw.record == recordText) && matches(raw.databasePath);
      },
      [&](const LogEntry& e) {
        output.out += std::to_string(e.number) + "  " + platform::EscapeMessage(e.time) + "  " +
                      EntryText(e, environment.utf8) + "\n";
      });
  if (read.error) return LogReadError(output, log, read);
  SkippedNote(output, log, read);
  return kExitOk;
}

int RevertCommand(const std::vector<std::string>& arguments, Output& output, Environment environment) {
  std::optional<Arguments> args = Split(arguments, {.dryRun = true}, output);
  if (!args) return kExitUsage;
  if (args->operands.size() < 2) return UsageMistake(output, "revert needs a file and one or more entries");
  const std::string& file = args->operands[0];
  std::string problem;
  std::vector<std::uint64_t> singles;
  std::optional<std::vector<EntrySpan>> spans =
      EntrySpans(std::vector<std::string>(args->operands.begin() + 1, args->operands.end()), singles, problem);
  if (!spans) return UsageMistake(output, "revert: " + problem);

  // The named lines, read before anything is written: the revert's own
  // lines may then go to the end of the same log.
  const std::string log = LogName(*args);
  DatabaseMatch matches(file);
  std::vector<LogEntry> entries;
  std::vector<std::string> refusals;
  std::vector<std::uint64_t> notEntries;
  const LogReadResult read = ReadLogLines(log, [&](std::uint64_t number, std::string_view line) {
    if (!Named(*spans, number)) return;
    const bool single = std::binary_search(singles.begin(), singles.end(), number);
    std::optional<LogEntry> e = ParseLogLine(line);
    if (!e) {
      if (single) notEntries.push_back(number);
      return;
    }
    e->number = number;
    if (matches(SplitLogLine(line)->databasePath)) entries.push_back(std::move(*e));
    else if (single)
      refusals.push_back("entry " + std::to_string(number) + " is a change of " + platform::EscapeMessage(e->databasePath) +
                         ", not of " + platform::EscapeMessage(file));
  });
  if (read.error) return LogReadError(output, log, read);
  for (std::uint64_t n : notEntries) refusals.push_back("line " + std::to_string(n) + " of the log is no entry");
  if (entries.empty() && refusals.empty() && notEntries.empty())
    refusals.push_back("no entry named is a change of " + platform::EscapeMessage(file));
  if (spans->back().last > read.lines)
    refusals.push_back("the log " + platform::EscapeMessage(log) + " has " + Counted(read.lines, "line") + ", no entry " +
                       std::to_string(spans->back().last));

  Database database;
  std::string message;
  if (int err = ReadDatabase(file, database, message)) {
    output.err += "ombplay: cannot read " + platform::EscapeMessage(file) + " (DOS error " + std::to_string(err) +
                  "): " + platform::EscapeMessage(message) + "\n";
    return kExitFile;
  }

  // Newest first, per record; the check chains through each record's
  // entries as the write will: entry 9 (gems 2 -> 3) put back leaves the
  // 2 that entry 7 (gems 1 -> 2) needs.
  std::map<std::uint32_t, std::vector<const LogEntry*>> byRecord;  // index from 0
  for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
    if (e->record > database.records.size())
      refusals.push_back("entry " + std::to_string(e->number) + ": record " + std::to_string(e->record) +
                         " is past the end; " + platform::EscapeMessage(file) + " holds " +
                         Counted(database.records.size(), "record"));
    else byRecord[e->record - 1].push_back(&*e);
  }
  std::vector<std::string> planned;
  for (auto& [index, list] : byRecord) {
    editor::PlayerRecord state = database.records[index].player;
    for (const LogEntry* e : list) {
      const std::string now = editor::FieldValue(state, e->field);
      const std::string name = "entry " + std::to_string(e->number) + " (" + EntryText(*e, environment.utf8) + ")";
      if (now != e->newValue)
        refusals.push_back(name + ": " + editor::FieldName(e->field) + " holds " +
                           ShownValue(e->field, now, environment.utf8) + " now");
      else if (!PutValue(state, e->field, e->oldValue))
        refusals.push_back(name + ": the old value is none that " + editor::FieldName(e->field) + " can hold");
      else
        planned.push_back("entry " + std::to_string(e->number) + ": record " + std::to_string(e->record) + ": " +
                          editor::FieldName(e->field) + " " + ShownValue(e->field, now, environment.utf8) + " -> " +
                          ShownValue(e->field, e->oldValue, environment.utf8));
    }
  }
  if (!refusals.empty()) {
    for (const std::string& r : refusals) output.err += "ombplay: " + r + "\n";
    output.err += "ombplay: nothing written\n";
    return kExitUsage;
  }
  const std::string where = platform::EscapeMessage(database.hostPath);
  if (args->dryRun) {
    for (const std::string& line : planned) output.out += line + "\n";
    output.out += "ombplay: dry run: " + Entries(entries.size()) + " in " +
                  Counted(byRecord.size(), "record") + " of " + where + " would be put back; nothing written\n";
    return kExitOk;
  }

  ChangeLog changes(file, args->Log());
  WantedRecords wanted;
  for (const auto& [index, list] : byRecord) wanted.indices.push_back(index);
  std::vector<std::vector<const LogEntry*>> left(editor::kRecordsPerVisit);
  std::size_t putBack = 0, notPutBack = 0;
  const BatchResult batch = ChangeStoredRecords(
      file, wanted,
      [&](std::uint32_t index, editor::PlayerRecord& r) {
        // Checked again under the lock: another program may have written
        // the field since the check.
        left[index % left.size()] = PutBack(byRecord[index], r);
      },
      changes,
      [&](const RecordVisit& visit) {
        for (const std::string& line : ChangeLines(visit.index + 1, visit.stored, visit.written, environment.utf8))
          output.out += line + "\n";
        const std::vector<const LogEntry*>& l = left[visit.index % left.size()];
        for (const LogEntry* e : l)
          output.err += "ombplay: not put back: entry " + std::to_string(e->number) + " (" +
                        EntryText(*e, environment.utf8) + "): " + editor::FieldName(e->field) + " holds " +
                        ShownValue(e->field, editor::FieldValue(visit.stored, e->field), environment.utf8) +
                        " (another program changed it during the revert)\n";
        notPutBack += l.size();
        putBack += byRecord[visit.index].size() - l.size();
      });
  if (batch.error != 0 || batch.pastEnd) {
    const std::string why = batch.pastEnd ? "it is no longer in the file, which another program shortened"
                                          : "DOS error " + std::to_string(batch.error) + ": " +
                                                platform::EscapeMessage(batch.message);
    output.err += "ombplay: cannot write record " + std::to_string(batch.stoppedAt + 1) + " of " +
                  platform::EscapeMessage(file) + " (" + why + "); " + Entries(putBack) + " put back in " +
                  Counted(batch.changed, "record") + " before it, the rest not\n";
    output.err += changes.FailureNote();
    return kExitFile;
  }
  output.out += "ombplay: put back " + Entries(putBack) + " in " + Counted(batch.changed, "record") +
                " of " + where + "\n";
  output.err += changes.FailureNote();
  if (notPutBack > 0) {
    output.err += "ombplay: " + Entries(notPutBack) + " not put back, every other one put back\n";
    return kExitFile;
  }
  return kExitOk;
}

}  // namespace ombplay

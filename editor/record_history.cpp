/*
 * Shows what the change log holds about the current record, newest change first. ShowRecordHistory
 * has ReadRecordHistory pass through the whole log and keep the latest matching entries, then
 * HistoryLines turns each into one or two lines for the presentation in use. Width and arrow come
 * from that presentation, so the same code serves the full screen and plain lines.
 */
#include "editor/record_history.h"

#include <algorithm>
#include <deque>

#include "display/utils.h"
#include "editor/change_log.h"
#include "editor/field_display.h"
#include "editor/presentation.h"
#include "editor/state.h"
#include "platform/dos.h"
#include "toolkit/windows/dialogs.h"

namespace editor {
namespace {

constexpr std::size_t kTimeWidth = 19;
constexpr std::size_t kLabelWidth = 13;

// "2026-12-22T09:14:03+01:00" as "2026-12-22 09:14:03": the zone is the
// board's own.
std::string ShownTime(const std::string& time) {
  std::string shown = time.substr(0, kTimeWidth);
  if (shown.size() > 10 && shown[10] == 'T') shown[10] = ' ';
  // Pads a short or malformed time too, so that the labels after it stay in one column.
  shown.resize(kTimeWidth, ' ');
  return shown;
}

std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

}  // namespace

RecordHistory ReadRecordHistory(const std::string& logName, const std::string& databasePath,
                                std::uint32_t record) {
  RecordHistory history;
  std::deque<LogEntry> kept;
  const LogReadResult read = ReadLog(logName, [&](std::uint64_t, const LogEntry& entry) {
    // `record` counts from 0 and the log from 1: index 0 matches entries logged as record 1. The
    // path must match exactly as logged.
    if (entry.record != record + 1 || entry.databasePath != databasePath) return;
    kept.push_back(entry);
    // The log runs from oldest to newest, so dropping the front keeps the latest entries however
    // long the log is; `older` counts those dropped.
    if (kept.size() > kMaxHistoryEntries) {
      kept.pop_front();
      ++history.older;
    }
  });
  history.error = read.error;
  // Copied back to front, which puts the newest entry first.
  history.entries.assign(kept.rbegin(), kept.rend());
  return history;
}

std::vector<std::string> HistoryLines(const LogEntry& entry, std::size_t width, const std::string& arrow) {
  // A column name that is no known field still gets its line, with the name and values as logged.
  const std::optional<PlayerField> field = FieldNamed(entry.field);
  const std::string label = field ? FieldLabel(*field) : entry.field;
  const std::string oldShown = field ? ShownValue(*field, entry.oldValue) : entry.oldValue;
  const std::string newShown = field ? ShownValue(*field, entry.newValue) : entry.newValue;
  const std::string lead = ShownTime(entry.time) + "  " + Padded(label, kLabelWidth) + " ";
  const std::string arrowed = arrow + " " + newShown;
  std::string one = lead + oldShown + " " + arrowed;
  if (one.size() <= width) return {one};
  // The indent puts the arrow under the old value. The lead is 19 + 2 + 13 + 1 = 35 characters for
  // a label of up to 13, so 5 changed to 12 with "->" takes 42 columns and splits only below that
  // width. Neither of the two lines is cut or wrapped further.
  return {lead + oldShown, std::string(lead.size(), ' ') + arrowed};
}

void ShowRecordHistory() {
  const std::string number = display::NumberText(CurrentRecordIndex + 1);
  if (!ChangeLogEnabled) {
    Shown().Message(" History ", toolkit::DialogText("The change log is off (--no-log):|this run reads and writes no log."));
    return;
  }
  // A name given with --log is host text and may hold markup: not shown.
  const std::string logName = ChangeLogFile.empty() ? kChangeLogName : ChangeLogFile;
  const std::string shownLog = ChangeLogFile.empty() ? kChangeLogName : "the change log";
  const RecordHistory history = ReadRecordHistory(logName, DatabasePath, CurrentRecordIndex);
  // A log not there yet is no failure: it has no entries, so the message for an empty history
  // below answers it.
  const bool missing = history.error == platform::dos::kFileNotFound || history.error == platform::dos::kPathNotFound;
  if (history.error != 0 && !missing) {
    Shown().Message(" History ", toolkit::DialogText("The change log could not be read (error " +
                                                     std::to_string(history.error) + ")."));
    return;
  }
  if (history.entries.empty()) {
    Shown().Message(" History ", toolkit::DialogText("No change of record " + number + " is in " + shownLog + "."));
    return;
  }
  std::vector<std::string> lines;
  for (const LogEntry& entry : history.entries)
    for (std::string& line : HistoryLines(entry, Shown().ListWidth(), Shown().ListArrow())) lines.push_back(std::move(line));
  // The count is held to 2,000,000,000 before the cast, as a larger one might not fit the signed
  // 32-bit number.
  if (history.older > 0)
    lines.push_back("... and " + display::ThousandsText(static_cast<std::int32_t>(
                                     std::min<std::uint64_t>(history.older, 2000000000))) +
                    " older changes (ombplay history lists them all)");
  Shown().ShowList(" History of record " + number + " ", lines);
}

}  // namespace editor

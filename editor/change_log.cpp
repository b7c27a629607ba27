#include "editor/change_log.h"

#include "editor/player_fields.h"
#include "platform/escape.h"
#include "platform/wall_clock.h"

namespace editor {

std::string LogEscaped(const std::string& value) { return platform::EscapeLog(value); }

std::string ChangeLogLines(const std::string& timeStamp, const std::string& databasePath,
                           std::uint32_t recordIndex, const PlayerRecord& before, const PlayerRecord& after) {
  std::string lines;
  // The path is escaped too: a tab or line end in it would split the line.
  const std::string lead = timeStamp + "\t" + LogEscaped(databasePath) + "\t" + std::to_string(recordIndex + 1) + "\t";
  for (PlayerField field : kAllFields) {
    if (!FieldDiffers(before, after, field)) continue;
    lines += lead + FieldName(field) + "\t" + LogEscaped(FieldValue(before, field)) + "\t" +
             LogEscaped(FieldValue(after, field)) + "\r\n";
  }
  return lines;
}

ChangeLog::ChangeLog(std::string databasePath, LogTarget target)
    : databasePath_(std::move(databasePath)),
      enabled_(target.enabled),
      name_(target.file.empty() ? std::string(kChangeLogName) : target.file) {
  if (!enabled_) return;
  const auto links = target.file.empty() ? platform::dos::LogLinks::Refused : platform::dos::LogLinks::Followed;
  openError_ = file_.Open(name_, links);
  if (openError_) openReason_ = file_.Reason();
}

void ChangeLog::Record(std::uint32_t recordIndex, const PlayerRecord& before, const PlayerRecord& after) {
  const Change change{recordIndex, &before, &after};
  Record(std::span<const Change>(&change, 1));
}

void ChangeLog::Record(std::span<const Change> changes) {
  if (!enabled_ || changes.empty()) return;
  const std::string timeStamp = platform::LocalTimeStamp();
  std::string lines;
  for (const Change& c : changes) lines += ChangeLogLines(timeStamp, databasePath_, c.recordIndex, *c.before, *c.after);
  if (lines.empty()) return;
  int err = openError_;
  std::string why = openReason_;
  if (err == 0) {
    err = file_.Append(lines);
    why = file_.Reason();
  }
  if (err != 0 && error_ == 0) {
    error_ = err;
    reason_ = why;
  }
}

}  // namespace editor

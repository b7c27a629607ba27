#include "editor/change_log.h"

#include "editor/player_fields.h"
#include "platform/escape.h"
#include "platform/wall_clock.h"

namespace editor {

namespace {

// The time stamp and the database path, each line's start. The path is
// escaped too: a tab or line end in it would split the line.
std::string LinePrefix(const std::string& timeStamp, const std::string& databasePath) {
  return timeStamp + "\t" + platform::EscapeLog(databasePath) + "\t";
}

// A record's lines added to `lines`, each after the prefix.
void AppendRecordLines(std::string& lines, const std::string& prefix, std::uint32_t recordIndex,
                       const PlayerRecord& before, const PlayerRecord& after) {
  const std::string record = std::to_string(recordIndex + 1);
  for (PlayerField field : kAllFields) {
    if (!FieldDiffers(before, after, field)) continue;
    lines += prefix;
    lines += record;
    lines += '\t';
    lines += FieldName(field);
    lines += '\t';
    lines += platform::EscapeLog(FieldValue(before, field));
    lines += '\t';
    lines += platform::EscapeLog(FieldValue(after, field));
    lines += "\r\n";
  }
}

}  // namespace

std::string ChangeLogLines(const std::string& timeStamp, const std::string& databasePath,
                           std::uint32_t recordIndex, const PlayerRecord& before, const PlayerRecord& after) {
  std::string lines;
  AppendRecordLines(lines, LinePrefix(timeStamp, databasePath), recordIndex, before, after);
  return lines;
}

ChangeLog::ChangeLog(std::string databasePath, LogTarget target)
    : databasePath_(std::move(databasePath)),
      enabled_(target.enabled),
      name_(target.file.empty() ? std::string(kChangeLogName) : target.file) {
  if (!enabled_) return;
  // Nothing but the append is to be left once the record is stored.
  platform::PrepareLocalTime();
  const auto links = target.file.empty() ? platform::dos::LogLinks::Refused : platform::dos::LogLinks::Followed;
  openError_ = file_.Open(name_, links, databasePath_);
  if (openError_) openReason_ = file_.Reason();
}

void ChangeLog::Record(std::uint32_t recordIndex, const PlayerRecord& before, const PlayerRecord& after) {
  const Change change{recordIndex, &before, &after};
  Record(std::span<const Change>(&change, 1));
}

void ChangeLog::Record(std::span<const Change> changes) {
  if (!enabled_ || changes.empty()) return;
  const std::string prefix = LinePrefix(platform::LocalTimeStamp(), databasePath_);
  std::string lines;
  for (const Change& c : changes) AppendRecordLines(lines, prefix, c.recordIndex, *c.before, *c.after);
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

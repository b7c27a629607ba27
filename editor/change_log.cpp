#include "editor/change_log.h"

#include "editor/player_fields.h"
#include "editor/state.h"
#include "platform/dos.h"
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

int LogChanges(std::uint32_t recordIndex, const PlayerRecord& before, const PlayerRecord& after) {
  if (!ChangeLogEnabled) return 0;
  const std::string lines = ChangeLogLines(platform::LocalTimeStamp(), DatabasePath, recordIndex, before, after);
  if (lines.empty()) return 0;
  return platform::dos::AppendText(kChangeLogName, lines);
}

}  // namespace editor

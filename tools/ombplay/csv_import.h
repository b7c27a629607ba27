// ombplay import: a CSV in the dump's format sets the named fields of the
// records it lists. Every row is checked against the database before
// anything is written; then each record that changes gets one merged write.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "editor/change_log.h"
#include "tools/ombplay/command.h"
#include "tools/ombplay/csv.h"
#include "tools/ombplay/reader.h"
#include "tools/ombplay/values.h"

namespace ombplay {

struct ImportRow {
  std::size_t line = 0;
  std::uint32_t record = 0;  // from 1
  Edits changes;             // only the fields whose cell differs from the record as read
};

// The rows that change something. A cell that shows what the dump shows for
// the stored value is no change, so a value outside the prompts' ranges that
// the file already holds may stand; every other value is checked as the
// prompts check it. Problems name the file, the line and the column.
std::vector<ImportRow> PlanImport(const std::string& csvName, const std::vector<CsvRow>& rows,
                                  const Database& database, std::vector<std::string>& problems);

struct ImportOptions {
  bool dryRun = false;
  editor::LogTarget log;  // on, off, or the file of --log
  bool utf8 = true;
  // Called after each record's write: tests make another program's writes
  // come between two records here.
  std::function<void(std::uint32_t record)> afterRecord;
};

int ImportCsv(const std::string& databaseName, const std::string& csvName, const ImportOptions& options,
              Output& output);

}  // namespace ombplay

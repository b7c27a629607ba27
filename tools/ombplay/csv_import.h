// ombplay import: a CSV in the dump's format sets the named fields of the
// records it lists. A sheet that carries the dump's "stored" column is read
// three ways: what was dumped, what the sheet says, what is stored now; only
// the cells the operator changed are written, and only over fields that
// nobody else changed since the dump. Every row is checked against the
// database before anything is written; then the records that change get
// merged writes, in visits of up to 256 records (tools/ombplay/record_write.h).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "editor/change_log.h"
#include "tools/ombplay/command.h"
#include "tools/ombplay/csv.h"
#include "tools/ombplay/reader.h"
#include "tools/ombplay/values.h"

namespace ombplay {

// Kept as record bytes, a few hundred thousand of them in a large import:
// a record's fields come back whole from its bytes.
struct ImportRow {
  std::size_t line = 0;
  std::uint32_t record = 0;  // from 1
  // The fields the sheet changes, in the sheet's order.
  std::array<editor::PlayerField, editor::kAllFields.size()> fields{};
  std::uint8_t fieldCount = 0;
  // The record with the sheet's values in those fields.
  editor::RecordBytes sheet{};
  // The record as dumped, when the sheet carries it.
  std::optional<editor::RecordBytes> baseline;

  std::span<const editor::PlayerField> Fields() const { return {fields.data(), fieldCount}; }
};

// A field that the sheet changes and that another program changed since
// the dump as well.
struct ImportConflict {
  std::size_t line = 0;
  std::uint32_t record = 0;
  editor::PlayerField field{};
  editor::PlayerRecord dumped, stored, sheet;
};

struct ImportPlan {
  std::vector<ImportRow> rows;  // only the rows that change something
  // Either of these: nothing is written.
  std::vector<std::string> problems;
  std::vector<ImportConflict> conflicts;
  // Told on standard error; they stop nothing.
  std::vector<std::string> warnings;
};

// Each cell is compared with what the dump showed for the record: its
// "stored" cell, or, in a sheet without that column, the record as stored
// now. An equal cell is no change, so a value outside the prompts' ranges
// may stand; every other value is checked as the prompts check it.
// Problems name the file, the line and the column. The rows are planned
// in the sheet's order while the database is still being read, each as
// soon as its record is in: planning fills the pause the reading leaves
// between two visits.
class ImportPlanner {
 public:
  // Reads the sheet's header; `sheet` is kept by reference.
  ImportPlanner(const std::string& csvName, const CsvSheet& sheet);
  // Plans the rows from the next one on up to the first whose record is
  // not yet among `records` (all of them once `complete`: `records` is then
  // the whole file, and a record past it is a problem).
  void PlanRows(std::span<const editor::RecordBytes> records, const std::string& hostPath, bool complete);
  // The plan, once PlanRows was called with `complete`.
  ImportPlan Finish();

 private:
  void PlanRow(std::size_t r, std::span<const editor::RecordBytes> records, const std::string& hostPath);

  const CsvSheet& sheet_;
  ImportPlan plan_;
  std::string file_;
  std::size_t columns_ = 0;
  std::optional<std::size_t> recordColumn_, storedColumn_;
  std::vector<std::pair<std::size_t, editor::PlayerField>> fieldColumns_;
  std::vector<std::size_t> ignoredColumns_;
  std::vector<std::size_t> dumpOf_;  // for every column the dump's that it is
  std::map<std::size_t, std::vector<std::size_t>> ignoredChangedOn_;  // lines, by column
  std::vector<std::size_t> lineOfRecord_;  // 0 for none yet
  std::size_t next_ = 1;  // the next row to plan
  bool headerRead_ = false;
  // Made again for each row in the same places, so that a row costs no
  // allocation unless it changes something.
  StoredRecord now_, dumped_, after_;
  editor::PlayerRecord values_;  // the sheet's
  std::string shown_, problem_;
};

// What becomes of one changed field over the record as stored now: set
// while it still holds the dumped value (always, without a baseline), left
// when it already holds the sheet's value, and otherwise a conflict.
enum class FieldMerge { Set, AlreadySo, Conflict };
FieldMerge MergeField(const editor::PlayerRecord* baseline, const editor::PlayerRecord& sheet,
                      editor::PlayerField field, const editor::PlayerRecord& stored);

// The row's changes put into the record as stored now, field by field as
// MergeField says; the conflicting fields are left as they are and come back.
std::vector<editor::PlayerField> MergeImportRow(const ImportRow& row, editor::PlayerRecord& stored);

// "record 2, gold: dumped 15000, stored now 999, sheet 20000".
std::string ConflictText(const ImportConflict& conflict, bool utf8);

struct ImportOptions {
  bool dryRun = false;
  editor::LogTarget log;  // on, off, or the file of --log
  bool utf8 = true;
  // Called for each record once the visit that wrote it is over and the
  // lock given back: tests make another program's writes come between two
  // visits here.
  std::function<void(std::uint32_t record)> afterRecord;
};

int ImportCsv(const std::string& databaseName, const std::string& csvName, const ImportOptions& options,
              Output& output);

}  // namespace ombplay

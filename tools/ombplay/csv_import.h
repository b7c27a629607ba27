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

// Kept small, tens of thousands of them in a large import: a record's
// fields come back whole from bytes that the plan keeps once.
struct ImportRow {
  // Where the record as dumped is kept, when the sheet carries it: most
  // records are still as dumped, and their bytes are not kept twice.
  static constexpr std::uint32_t kNoBaseline = UINT32_MAX, kBaselineStored = UINT32_MAX - 1;
  // The sheet's record held as its numbers alone (no name changes).
  static constexpr std::uint32_t kSheetNumbers = UINT32_MAX;

  std::uint32_t line = 0;    // the sheet is far smaller than 4 GB
  std::uint32_t record = 0;  // from 1
  // The fields the sheet changes, in the sheet's order.
  std::array<editor::PlayerField, editor::kAllFields.size()> fields{};
  std::uint8_t fieldCount = 0;
  // The record as dumped: none, the record as stored when the row was
  // planned, or the plan's `dumped` at this index.
  std::uint32_t baseline = kNoBaseline;
  // The record with the sheet's values in those fields: the plan's
  // `sheets` at this index when a name is among them; else these bytes of
  // it, its numbers.
  std::uint32_t sheet = kSheetNumbers;
  std::array<std::uint8_t, editor::kRecordSize - editor::offset::PlayerNumber> numbers{};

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
  // The records as dumped that differed from those stored when planned,
  // and the sheet's records that change a name.
  std::vector<editor::RecordBytes> dumped, sheets;
  // Either of these: nothing is written.
  std::vector<std::string> problems;
  std::vector<ImportConflict> conflicts;
  // Told on standard error; they stop nothing.
  std::vector<std::string> warnings;
};

// Where the planner takes the sheet's rows from: true with the next one,
// false once there is none (at the end, or when the sheet cannot be read or
// is not well-formed CSV: the source knows which).
using NextCsvRow = std::function<bool(CsvRow& row)>;

// Each cell is compared with what the dump showed for the record: its
// "stored" cell, or, in a sheet without that column, the record as stored
// now. An equal cell is no change, so a value outside the prompts' ranges
// may stand; every other value is checked as the prompts check it.
// Problems name the file, the line and the column. The rows are read and
// planned in the sheet's order while the database is still being read,
// each as soon as its record is in: planning fills the pause the reading
// leaves between two visits, and the sheet is never held whole.
class ImportPlanner {
 public:
  // `sheetBytes`, the sheet's size, bounds how many rows it has.
  ImportPlanner(const std::string& csvName, std::size_t sheetBytes, NextCsvRow nextRow);
  // Plans the rows from the next one on up to the first whose record is
  // not yet among `records` (all of them once `complete`: `records` is then
  // the whole file, and a record past it is a problem).
  void PlanRows(std::span<const editor::RecordBytes> records, const std::string& hostPath, bool complete);
  // The plan, once PlanRows was called with `complete`; whatever rows are
  // left are read to the end first, unplanned.
  ImportPlan Finish();

 private:
  // The next row into row_; false at the end.
  bool Pull();
  void ReadHeader();
  // `record`: the number in the row's record cell, 0 for none.
  void PlanRow(std::uint32_t record, std::span<const editor::RecordBytes> records, const std::string& hostPath);

  NextCsvRow nextRow_;
  CsvRow row_;
  bool pending_ = false;  // row_ is read, not yet planned
  bool ended_ = false;
  ImportPlan plan_;
  std::string file_;
  std::vector<std::string> header_;
  std::size_t columns_ = 0;
  std::optional<std::size_t> recordColumn_, storedColumn_;
  std::vector<std::pair<std::size_t, editor::PlayerField>> fieldColumns_;
  std::vector<std::size_t> ignoredColumns_;
  std::vector<std::size_t> dumpOf_;  // for every column the dump's that it is
  std::map<std::size_t, std::vector<std::size_t>> ignoredChangedOn_;  // lines, by column
  std::vector<std::uint32_t> lineOfRecord_;  // 0 for none yet
  std::size_t sheetBytes_ = 0;
  bool headerTried_ = false, headerRead_ = false;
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

// The row's record as dumped, or none; `planned` are the records as stored
// when the plan was made.
const editor::RecordBytes* Baseline(const ImportRow& row, const ImportPlan& plan,
                                    std::span<const editor::RecordBytes> planned);
// A record with the sheet's values in the row's fields (only those are
// read of it).
editor::RecordBytes SheetRecord(const ImportRow& row, const ImportPlan& plan);

// The row's changes put into the record as stored now, field by field as
// MergeField says; the conflicting fields are left as they are and come
// back.
std::vector<editor::PlayerField> MergeImportRow(const ImportRow& row, const ImportPlan& plan,
                                                std::span<const editor::RecordBytes> planned,
                                                editor::PlayerRecord& stored);

// The same made of the stored bytes alone where that can be: the row sets
// numbers only and the record is stored as dumped (or the sheet has no
// dump to compare with), so that each field is set; the bytes are changed
// in place, as MergeImportRow would change them, and true comes back.
// False leaves them as they are.
bool MergeImportBytes(const ImportRow& row, const ImportPlan& plan, std::span<const editor::RecordBytes> planned,
                      editor::RecordBytes& bytes);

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

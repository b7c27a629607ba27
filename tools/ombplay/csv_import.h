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
// Problems name the file, the line and the column.
ImportPlan PlanImport(const std::string& csvName, const CsvSheet& sheet, const StoredFile& database);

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

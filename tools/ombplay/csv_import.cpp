/*
 * Brings the values of a CSV into the database in two stages. PlanImport compares the rows with
 * the records as just read and yields either the changes or a list of problems, and ImportCsv goes
 * on only when that list is empty. The writes then go record by record through ChangeStoredRecord,
 * so a failure midway leaves the earlier records changed. A dry run uses the same plan but applies
 * it to copies in memory.
 */
#include "tools/ombplay/csv_import.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>

#include "platform/dos.h"
#include "tools/ombplay/record_write.h"
#include "tools/ombplay/text.h"

namespace ombplay {
namespace {

using editor::PlayerField;

// Far beyond the dump of the largest database (65,535 records): a name
// such as /dev/zero is refused instead of read for ever.
constexpr std::size_t kMaxCsvBytes = std::size_t{64} << 20;
// Problems beyond these are only counted: 25 of them print 20 lines and "and 5 more problems".
constexpr std::size_t kMaxProblemsShown = 20;

// The dump's columns that only describe a record.
bool IgnoredColumn(const std::string& name) {
  // PlanImport passes over these columns without a problem, so they need not be cut from a dump
  // before it is imported; edits made in them have no effect.
  return name == "real_name_plain" || name == "kesh_name_plain" || name == "notes";
}

// The cell the dump writes for the field.
std::string DumpCell(const editor::PlayerRecord& r, PlayerField field) {
  // PlanImport compares cells with this text, so it has to match what the CSV dump writes;
  // otherwise cells nobody touched would look edited.
  std::string value = editor::FieldValue(r, field);
  return field == PlayerField::RealName || field == PlayerField::GameName ? DisplayText(value) : value;
}

// 0 when the text names no record from 1 up.
std::uint32_t RecordNumber(const std::string& text) {
  std::uint32_t n = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  // 0 can stand for failure because records count from 1. "0" itself, "12x" and a number too large
  // for 32 bits all give 0.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || text[0] == '+') return 0;
  return n;
}

bool ReadWholeFile(const std::string& name, std::string& bytes, std::string& message) {
  std::optional<std::string> host = platform::dos::HostPath(name);
  if (!host) {
    message = "the directory of " + SafeMessageText(name) + " does not exist";
    return false;
  }
  std::FILE* in = std::fopen(host->c_str(), "rb");
  if (in == nullptr) {
    message = SafeMessageText(*host) + ": " + std::strerror(errno);
    return false;
  }
  bytes.clear();
  char chunk[65536];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0) {
    bytes.append(chunk, n);
    // Checked after each chunk, so memory use stays within about one chunk of the limit even when
    // the input has no end.
    if (bytes.size() > kMaxCsvBytes) {
      std::fclose(in);
      message = SafeMessageText(*host) + " is larger than any player database's CSV";
      return false;
    }
  }
  bool failed = std::ferror(in) != 0;
  // Saved before fclose, which may change errno.
  int err = errno;
  std::fclose(in);
  if (failed) message = SafeMessageText(*host) + ": " + std::strerror(err);
  return !failed;
}

}  // namespace

// Row problems are gathered over the whole file instead of stopping at the first. Problems in the
// header end the work before any row, since cells cannot be matched to fields without it. The plan
// may be used only when problems is still empty, because rows that were refused are missing from
// it.
std::vector<ImportRow> PlanImport(const std::string& csvName, const std::vector<CsvRow>& rows,
                                  const Database& database, std::vector<std::string>& problems) {
  std::vector<ImportRow> plan;
  const std::string file = SafeMessageText(csvName);
  if (rows.empty()) {
    problems.push_back(file + ": no header line");
    return plan;
  }
  // Column positions: the record number's and each field's.
  std::optional<std::size_t> recordColumn;
  std::vector<std::pair<std::size_t, PlayerField>> fieldColumns;
  std::map<std::string, std::size_t> seenColumns;
  const CsvRow& header = rows.front();
  for (std::size_t c = 0; c < header.cells.size(); ++c) {
    const std::string& name = header.cells[c];
    const std::string where = file + " line " + std::to_string(header.line) + ", column " + std::to_string(c + 1);
    // emplace leaves an existing entry alone and returns false in second, so a repeated name is
    // reported even for an ignored column.
    if (!seenColumns.emplace(name, c).second) {
      problems.push_back(where + ": \"" + SafeMessageText(name) + "\" is there twice");
      continue;
    }
    if (name == "record") {
      recordColumn = c;
    } else if (std::optional<PlayerField> field = FieldByName(name)) {
      fieldColumns.emplace_back(c, *field);
    } else if (!IgnoredColumn(name)) {
      problems.push_back(where + ": unknown column \"" + SafeMessageText(name) +
                         "\" (the columns are record, real_name, kesh_name, player_number, visits_today, "
                         "kids_sold, gems, defense, strength, gold; real_name_plain, kesh_name_plain and "
                         "notes are ignored)");
    }
  }
  if (!recordColumn) problems.push_back(file + " line " + std::to_string(header.line) + ": no column \"record\"");
  if (!problems.empty()) return plan;

  // The CSV line that first named each record. Two rows for one record would both be planned
  // against the same old values, and the later would be written over the earlier.
  std::map<std::uint32_t, std::size_t> lineOfRecord;
  for (std::size_t r = 1; r < rows.size(); ++r) {
    const CsvRow& row = rows[r];
    const std::string at = file + " line " + std::to_string(row.line);
    // The column positions come from the header, so a shorter row would be indexed past its end
    // below.
    if (row.cells.size() != header.cells.size()) {
      problems.push_back(at + ": " + std::to_string(row.cells.size()) + " fields where the header has " +
                         std::to_string(header.cells.size()));
      continue;
    }
    const std::string& recordText = row.cells[*recordColumn];
    const std::uint32_t record = RecordNumber(recordText);
    if (record == 0) {
      problems.push_back(at + ", column record: \"" + SafeMessageText(recordText) +
                         "\" is not a record number (they count from 1)");
      continue;
    }
    if (record > database.records.size()) {
      problems.push_back(at + ", column record: record " + std::to_string(record) + " is past the end; " +
                         SafeMessageText(database.hostPath) + " holds " + std::to_string(database.records.size()) +
                         " records");
      continue;
    }
    auto [earlier, first] = lineOfRecord.emplace(record, row.line);
    if (!first) {
      problems.push_back(at + ", column record: record " + std::to_string(record) + " is on line " +
                         std::to_string(earlier->second) + " too");
      continue;
    }
    // Records count from 1 in the CSV and from 0 in the vector; the checks above keep the index
    // within it.
    const editor::PlayerRecord& seen = database.records[record - 1].player;
    // Starts from the stored record with an empty field list; only fields added to that list count
    // as changes.
    ImportRow planned{row.line, record, {{}, seen}};
    for (auto [column, field] : fieldColumns) {
      const std::string& cell = row.cells[column];
      // An untouched cell is skipped before it is parsed, so a stored value that ParseFieldValue
      // would refuse does not block the import.
      if (cell == DumpCell(seen, field)) continue;
      std::string problem;
      if (!ParseFieldValue(field, cell, planned.changes.values, problem)) {
        problems.push_back(at + ", column " + editor::FieldName(field) + ": " + problem);
        continue;
      }
      // The cell's text differed from the dump's, but the parsed value may still look the same as
      // the stored one; then it is no change.
      if (!LooksTheSame(seen, planned.changes.values, field)) planned.changes.fields.push_back(field);
    }
    // A row that changes nothing is left out, so its record is neither visited nor counted.
    if (!planned.changes.fields.empty()) plan.push_back(std::move(planned));
  }
  return plan;
}

// Returns kExitFile when a file cannot be read or written and kExitUsage when the CSV is refused,
// in which case no record has been touched.
int ImportCsv(const std::string& databaseName, const std::string& csvName, const ImportOptions& options,
              Output& output) {
  std::string text, message;
  if (!ReadWholeFile(csvName, text, message)) {
    output.err += "ombplay: cannot read " + message + "\n";
    return kExitFile;
  }
  std::vector<CsvRow> rows;
  std::string problem;
  if (!ParseCsv(text, rows, problem)) {
    output.err += "ombplay: " + SafeMessageText(csvName) + " " + problem + "; nothing written\n";
    return kExitUsage;
  }
  // The records as they are now: what each cell is compared with.
  Database database;
  if (int err = ReadDatabase(databaseName, database, message)) {
    output.err += "ombplay: cannot read " + SafeMessageText(databaseName) + " (DOS error " + std::to_string(err) +
                  "): " + SafeMessageText(message) + "\n";
    return kExitFile;
  }
  std::vector<std::string> problems;
  const std::vector<ImportRow> plan = PlanImport(csvName, rows, database, problems);
  if (!problems.empty()) {
    for (std::size_t i = 0; i < problems.size() && i < kMaxProblemsShown; ++i)
      output.err += "ombplay: " + problems[i] + "\n";
    if (problems.size() > kMaxProblemsShown)
      output.err += "ombplay: and " + std::to_string(problems.size() - kMaxProblemsShown) + " more problems\n";
    output.err += "ombplay: nothing written\n";
    return kExitUsage;
  }
  const std::string where = SafeMessageText(database.hostPath);

  if (options.dryRun) {
    std::size_t fields = 0;
    for (const ImportRow& row : plan) {
      // A copy, so that ChangeLines has both the old and the new record to compare.
      editor::PlayerRecord after = database.records[row.record - 1].player;
      ApplyEdits(row.changes, after);
      for (const std::string& line :
           ChangeLines(row.record, database.records[row.record - 1].player, after, options.utf8))
        output.out += line + "\n";
      fields += row.changes.fields.size();
    }
    output.out += "ombplay: dry run: " + Counted(fields, "field") + " in " + Counted(plan.size(), "record") + " of " + where +
                  " would change; nothing written\n";
    return kExitOk;
  }

  // Built only after the checks and the dry run have returned, so neither of them touches the log.
  ChangeLog log(databaseName, options.log);
  std::size_t fields = 0, records = 0;
  for (const ImportRow& row : plan) {
    // The edits go onto the record handed to the lambda, not onto the copy the plan was made from,
    // which may be out of date by now.
    RecordVisit visit = ChangeStoredRecord(databaseName, row.record - 1,
                                           [&](editor::PlayerRecord& r) { ApplyEdits(row.changes, r); });
    // The first failure ends the import. The message gives the number of records already changed,
    // since these are not put back.
    if (visit.error != 0 || visit.pastEnd) {
      const std::string why = visit.pastEnd ? "it is no longer in the file, which another program shortened"
                                            : "DOS error " + std::to_string(visit.error) + ": " +
                                                  SafeMessageText(visit.message);
      output.err += "ombplay: cannot write record " + std::to_string(row.record) + " of " +
                    SafeMessageText(databaseName) + " (" + why + "); " + Counted(records, "record") +
                    (records == 1 ? " was" : " were") + " changed before it, the rest not\n";
      output.err += log.FailureNote();
      return kExitFile;
    }
    // Logged right after its own write, so a later failure does not lose the entry for this
    // record.
    log.Record(row.record - 1, visit.stored, visit.written);
    std::vector<std::string> lines = ChangeLines(row.record, visit.stored, visit.written, options.utf8);
    for (const std::string& line : lines) output.out += line + "\n";
    if (visit.wrote) ++records;
    // Counts the lines reported for this visit, not the planned fields; the two can differ if the
    // record changed after the plan was made.
    fields += lines.size();
    if (options.afterRecord) options.afterRecord(row.record);
  }
  output.out += "ombplay: changed " + Counted(fields, "field") + " in " + Counted(records, "record") + " of " + where + "\n";
  // Trouble with the log is told on standard error but does not alter the exit code, as the
  // records are written by then.
  output.err += log.FailureNote();
  return kExitOk;
}

}  // namespace ombplay

#include "tools/ombplay/csv_import.h"

#include <algorithm>
#include <map>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "display/whole_number.h"
#include "editor/player_fields.h"
#include "platform/escape.h"
#include "platform/host.h"
#include "tools/ombplay/formats.h"
#include "tools/ombplay/record_write.h"
#include "tools/ombplay/sheet_file.h"
#include "tools/ombplay/text.h"

namespace ombplay {
namespace {

using editor::PlayerField;

constexpr std::size_t kMaxProblemsShown = 20;
constexpr std::size_t kMaxLinesNamed = 10;
// About what the report of one changed number takes ("record 65535: gold
// 1999999999 -> 2000000000"); names take more.
constexpr std::size_t kLineRoom = 56;

// The dump's column of that name: its place in kCsvColumns.
std::optional<std::size_t> DumpColumn(std::string_view name) {
  for (std::size_t c = 0; c < kCsvColumns.size(); ++c)
    if (name == kCsvColumns[c].name) return c;
  return std::nullopt;
}

// The dump's columns that only describe a record, and what to edit instead.
struct IgnoredRule {
  const char* column;
  const char* why;
};
constexpr IgnoredRule kIgnored[] = {
    {"real_name_plain", "it only shows real_name without its colour codes; edit real_name instead"},
    {"kesh_name_plain", "it only shows kesh_name without its colour codes; edit kesh_name instead"},
    {"notes", "it only describes the record; edit the column of the value it speaks of instead"},
};

const IgnoredRule* Ignored(std::string_view name) {
  for (const IgnoredRule& rule : kIgnored)
    if (name == rule.column) return &rule;
  return nullptr;
}

// For each column of kCsvColumns, the name that it shows as it is when
// that name is printable ASCII (each such byte is its own glyph), and for
// the plain columns, has no colour codes either; else none, and the cell
// is formatted to be compared. Each name is scanned once for all its
// columns.
using NameCells = std::array<const std::string*, kCsvColumns.size()>;
NameCells NamesAsTheirCells(const editor::PlayerRecord& r) {
  NameCells cells{};
  auto scan = [&](const std::string& name, std::size_t column, std::size_t plainColumn) {
    bool codes = false;
    std::size_t i = 0;
#if defined(__SSE2__)
    // Sixteen at a time, as a real name is often longer; the signed
    // compares take no byte from 0x80 on for printable.
    for (; i + 16 <= name.size(); i += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(name.data() + i));
      const __m128i printable =
          _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8(0x1F)), _mm_cmplt_epi8(bytes, _mm_set1_epi8(0x7F)));
      if (_mm_movemask_epi8(printable) != 0xFFFF) return;
      codes |= _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('`')),
                                              _mm_cmpeq_epi8(bytes, _mm_set1_epi8('~')))) != 0;
    }
#endif
    for (; i < name.size(); ++i) {
      const char c = name[i];
      if (c < 0x20 || c >= 0x7F) return;
      codes |= c == '`' || c == '~';
    }
    cells[column] = &name;
    if (!codes) cells[plainColumn] = &name;
  };
  scan(r.RealName, 1, 2);
  scan(r.GameName, 3, 4);
  return cells;
}

// Whether `text` is `value` as the dump writes a number: in decimal, a
// minus before a negative one, no leading zero. Read digit by digit
// instead of writing the decimal out, as every number of a row is
// compared so.
bool IsDecimalOf(std::string_view text, std::int64_t value) {
  const bool negative = !text.empty() && text.front() == '-';
  const std::string_view digits = text.substr(negative ? 1 : 0);
  // 19 digits always fit: the value's magnitude has at most 19.
  if (digits.empty() || digits.size() > 19 || negative != (value < 0)) return false;
  if (digits.front() == '0' && (digits.size() > 1 || negative)) return false;
  std::uint64_t read = 0;
  for (char c : digits) {
    const auto digit = static_cast<unsigned>(c - '0');
    if (digit > 9) return false;
    read = read * 10 + digit;
  }
  const std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  return read == magnitude;
}

// A field's value for a message: a name quoted, in its glyphs.
std::string Shown(const editor::PlayerRecord& r, PlayerField field, bool utf8) {
  const std::string value = editor::FieldValue(r, field);
  if (field == PlayerField::RealName || field == PlayerField::GameName) return "\"" + DisplayText(value, utf8) + "\"";
  return value;
}

// "line 3", "lines 3, 7 and 9", "lines 1, 2, ... 10 and 5 more".
std::string LinesText(const std::vector<std::size_t>& lines) {
  std::string out = lines.size() == 1 ? "line " : "lines ";
  const std::size_t named = std::min(lines.size(), kMaxLinesNamed);
  for (std::size_t i = 0; i < named; ++i)
    out += (i == 0 ? "" : i + 1 == named && named == lines.size() ? " and " : ", ") + std::to_string(lines[i]);
  if (named < lines.size()) out += " and " + std::to_string(lines.size() - named) + " more";
  return out;
}

}  // namespace

FieldMerge MergeField(const editor::PlayerRecord* baseline, const editor::PlayerRecord& sheet, PlayerField field,
                      const editor::PlayerRecord& stored) {
  if (!baseline || !editor::FieldDiffers(*baseline, stored, field)) return FieldMerge::Set;
  if (LooksTheSame(stored, sheet, field)) return FieldMerge::AlreadySo;
  return FieldMerge::Conflict;
}

const editor::RecordBytes* Baseline(const ImportRow& row, const ImportPlan& plan,
                                    std::span<const editor::RecordBytes> planned) {
  if (row.baseline == ImportRow::kNoBaseline) return nullptr;
  if (row.baseline == ImportRow::kBaselineStored) return &planned[row.record - 1];
  return &plan.dumped[row.baseline];
}

editor::RecordBytes SheetRecord(const ImportRow& row, const ImportPlan& plan) {
  if (row.sheet != ImportRow::kSheetNumbers) return plan.sheets[row.sheet];
  // Empty names, which are read in no time: only the row's fields are read.
  editor::RecordBytes bytes{};
  std::copy(row.numbers.begin(), row.numbers.end(), bytes.begin() + editor::offset::PlayerNumber);
  return bytes;
}

std::vector<PlayerField> MergeImportRow(const ImportRow& row, const ImportPlan& plan,
                                        std::span<const editor::RecordBytes> planned, editor::PlayerRecord& stored) {
  const editor::RecordBytes* baselineBytes = Baseline(row, plan, planned);
  std::vector<PlayerField> conflicts;
  const editor::PlayerRecord sheet = editor::ParseRecord(SheetRecord(row, plan));
  // A record still stored as dumped differs from the dump in no field: every
  // change is set, and the dump need not be read.
  std::optional<editor::PlayerRecord> baseline;
  if (baselineBytes && editor::SerialiseRecord(stored) != *baselineBytes)
    baseline = editor::ParseRecord(*baselineBytes);
  for (PlayerField field : row.Fields()) {
    switch (MergeField(baseline ? &*baseline : nullptr, sheet, field, stored)) {
      case FieldMerge::Set: editor::CopyField(stored, sheet, field); break;
      case FieldMerge::AlreadySo: break;
      case FieldMerge::Conflict: conflicts.push_back(field); break;
    }
  }
  return conflicts;
}

bool MergeImportBytes(const ImportRow& row, const ImportPlan& plan, std::span<const editor::RecordBytes> planned,
                      editor::RecordBytes& bytes) {
  if (row.sheet != ImportRow::kSheetNumbers) return false;
  if (const editor::RecordBytes* baseline = Baseline(row, plan, planned); baseline && bytes != *baseline) return false;
  for (PlayerField field : row.Fields()) {
    const auto [at, size] = editor::FieldBytes(field);
    std::copy_n(row.numbers.begin() + static_cast<std::ptrdiff_t>(at - editor::offset::PlayerNumber), size,
                bytes.begin() + static_cast<std::ptrdiff_t>(at));
  }
  return true;
}

std::string ConflictText(const ImportConflict& c, bool utf8) {
  return "record " + std::to_string(c.record) + ", " + editor::FieldName(c.field) + ": dumped " +
         Shown(c.dumped, c.field, utf8) + ", stored now " + Shown(c.stored, c.field, utf8) + ", sheet " +
         Shown(c.sheet, c.field, utf8);
}

ImportPlanner::ImportPlanner(const std::string& csvName, std::size_t sheetBytes, NextCsvRow nextRow)
    : nextRow_(std::move(nextRow)), file_(platform::EscapeMessage(csvName)), sheetBytes_(sheetBytes) {}

bool ImportPlanner::Pull() {
  if (pending_) return true;
  if (ended_) return false;
  pending_ = nextRow_(row_);
  ended_ = !pending_;
  return pending_;
}

void ImportPlanner::ReadHeader() {
  headerTried_ = true;
  std::vector<std::string>& problems = plan_.problems;
  const std::string& file = file_;
  if (!Pull()) {
    problems.push_back(file + ": no header line");
    return;
  }
  pending_ = false;
  // Column positions: the record number's, the baseline's, each field's
  // and each ignored one's; and for every column the dump's that it is.
  header_.assign(row_.cells.begin(), row_.cells.end());
  columns_ = header_.size();
  const std::size_t headerLine = row_.line;
  dumpOf_.resize(columns_);
  std::map<std::string_view, std::size_t> seenColumns;
  for (std::size_t c = 0; c < columns_; ++c) {
    const std::string_view name = header_[c];
    const std::string where = file + " line " + std::to_string(headerLine) + ", column " + std::to_string(c + 1);
    if (!seenColumns.emplace(name, c).second) {
      problems.push_back(where + ": \"" + platform::EscapeMessage(name) + "\" is there twice");
      continue;
    }
    std::optional<std::size_t> dump = DumpColumn(name);
    if (!dump) {
      problems.push_back(where + ": unknown column \"" + platform::EscapeMessage(name) +
                         "\" (the columns are record, real_name, kesh_name, player_number, visits_today, "
                         "kids_sold, gems, defense, strength, gold and stored; real_name_plain, "
                         "kesh_name_plain and notes are ignored)");
      continue;
    }
    dumpOf_[c] = *dump;
    if (name == "record") recordColumn_ = c;
    else if (name == "stored") storedColumn_ = c;
    else if (std::optional<PlayerField> field = editor::FieldNamed(name)) fieldColumns_.emplace_back(c, *field);
    else ignoredColumns_.push_back(c);
  }
  if (!recordColumn_) problems.push_back(file + " line " + std::to_string(headerLine) + ": no column \"record\"");
  if (!problems.empty()) return;
  headerRead_ = true;
  if (!storedColumn_)
    plan_.warnings.push_back(file + " has no column \"stored\" (the records as dumped), so a change that another "
                                    "program made since the dump cannot be told apart from the sheet's: the "
                                    "sheet's value is written over it");
  // Each planned row is another record, and takes two bytes at least.
  plan_.rows.reserve(std::min<std::size_t>(kMaxRecords, sheetBytes_ / 2 + 1));
  platform::HostAdviseLargeBuffer(plan_.rows.data(), plan_.rows.capacity() * sizeof(ImportRow));
}

void ImportPlanner::PlanRows(std::span<const editor::RecordBytes> records, const std::string& hostPath,
                             bool complete) {
  if (!headerTried_) ReadHeader();
  if (!headerRead_) return;
  if (lineOfRecord_.size() < records.size() + 1) lineOfRecord_.resize(records.size() + 1);
  while (Pull()) {
    // A row whose record is not read yet waits; its record number is
    // checked when it is planned.
    std::uint32_t record = 0;
    if (row_.cells.size() == columns_) {
      record = static_cast<std::uint32_t>(display::ParseWhole(row_.cells[*recordColumn_], 1, UINT32_MAX).value_or(0));
      if (!complete && record > records.size()) return;
    }
    PlanRow(record, records, hostPath);
    pending_ = false;
  }
}

ImportPlan ImportPlanner::Finish() {
  if (!headerTried_) ReadHeader();
  // What is left is read all the same: a sheet is refused whole when any
  // of it is not well-formed.
  while (Pull()) pending_ = false;
  for (const auto& [column, lines] : ignoredChangedOn_) {
    const std::string& name = header_[column];
    plan_.warnings.push_back(file_ + " " + LinesText(lines) + ", column " + name +
                             ": changed, but this column is not imported (" + Ignored(name)->why + ")");
  }
  return std::move(plan_);
}

void ImportPlanner::PlanRow(std::uint32_t record, std::span<const editor::RecordBytes> records,
                            const std::string& hostPath) {
  const std::vector<std::string_view>& cells = row_.cells;
  std::vector<std::string>& problems = plan_.problems;
  const std::string& file = file_;
  StoredRecord &now = now_, &dumped = dumped_, &after = after_;
  editor::PlayerRecord& values = values_;
  std::string &shown = shown_, &problem = problem_;
  const std::size_t line = row_.line;
  auto at = [&] { return file + " line " + std::to_string(line); };
  if (cells.size() != columns_) {
    problems.push_back(at() + ": " + std::to_string(cells.size()) + " fields where the header has " +
                       std::to_string(columns_));
    return;
  }
  const std::string_view recordText = cells[*recordColumn_];
  if (record == 0) {
    problems.push_back(at() + ", column record: \"" + platform::EscapeMessage(recordText) +
                       "\" is not a record number (they count from 1)");
    return;
  }
  if (record > records.size()) {
    problems.push_back(at() + ", column record: record " + std::to_string(record) + " is past the end; " +
                       platform::EscapeMessage(hostPath) + " holds " + std::to_string(records.size()) +
                       " records");
    return;
  }
  if (const std::uint32_t earlier = lineOfRecord_[record]) {
    problems.push_back(at() + ", column record: record " + std::to_string(record) + " is on line " +
                       std::to_string(earlier) + " too");
    return;
  }
  lineOfRecord_[record] = static_cast<std::uint32_t>(line);
  const editor::RecordBytes& nowBytes = records[record - 1];
  if (storedColumn_) {
    editor::RecordBytes bytes{};
    if (!ParseStoredCell(cells[*storedColumn_], bytes)) {
      problems.push_back(at() +
                         ", column stored: not the record as dumped (an x and the 172 hex digits of its 86 bytes)");
      return;
    }
    DescribeRecord(record, bytes, dumped);
  }
  // Most records are still as dumped: read once.
  const bool asDumped = storedColumn_ && dumped.bytes == nowBytes;
  if (!asDumped) DescribeRecord(record, nowBytes, now);
  const editor::PlayerRecord& nowPlayer = asDumped ? dumped.player : now.player;
  // What the sheet's cells are compared with: the record as dumped, or
  // without it, as stored now.
  const StoredRecord& reference = storedColumn_ ? dumped : now;
  auto cellText = [&](std::size_t column) {
    const std::string_view cell = cells[column];
    return kCsvColumns[dumpOf_[column]].text ? CsvTextValue(cell) : cell;
  };
  // A sheet without the baseline may be an older dump, written without
  // the formula guard: a cell as that dump showed the record is no change.
  auto unchanged = [&](std::size_t column, const StoredRecord& of, const NameCells& names) {
    if (const std::string* name = names[dumpOf_[column]]; name && cellText(column) == *name) return true;
    shown.clear();
    AppendCsvCell(shown, of, dumpOf_[column]);
    return cellText(column) == shown || (!storedColumn_ && cells[column] == shown);
  };

  // Made in its place, and taken back when the row changes nothing.
  ImportRow& planned = plan_.rows.emplace_back();
  planned.line = static_cast<std::uint32_t>(line);
  planned.record = record;
  if (storedColumn_) {
    if (asDumped) {
      planned.baseline = ImportRow::kBaselineStored;
    } else {
      planned.baseline = static_cast<std::uint32_t>(plan_.dumped.size());
      plan_.dumped.push_back(dumped.bytes);
    }
  }
  const NameCells referenceNames = NamesAsTheirCells(reference.player);
  values = reference.player;
  bool parsed = true;
  for (auto [column, field] : fieldColumns_) {
    const bool name = field == PlayerField::RealName || field == PlayerField::GameName;
    // A number's cell is its decimal as dumped, or a change.
    const bool same = name ? unchanged(column, reference, referenceNames)
                           : IsDecimalOf(cellText(column), editor::FieldNumber(reference.player, field));
    if (same) continue;
    if (!ParseFieldValue(field, cellText(column), values, problem)) {
      problems.push_back(at() + ", column " + editor::FieldName(field) + ": " + problem);
      parsed = false;
      continue;
    }
    if (LooksTheSame(reference.player, values, field)) continue;
    switch (MergeField(storedColumn_ ? &dumped.player : nullptr, values, field, nowPlayer)) {
      case FieldMerge::Set: planned.fields[planned.fieldCount++] = field; break;
      case FieldMerge::AlreadySo: break;
      case FieldMerge::Conflict:
        plan_.conflicts.push_back({line, record, field, reference.player, nowPlayer, values});
        break;
    }
  }
  // An ignored cell the operator changed, other than as the changed
  // fields change it, would be lost without a word.
  if (parsed) {
    bool afterMade = false;
    NameCells afterNames{};
    for (std::size_t column : ignoredColumns_) {
      if (unchanged(column, reference, referenceNames)) continue;
      if (!afterMade) {
        DescribeRecord(record, editor::SerialiseRecord(values), after);
        afterNames = NamesAsTheirCells(after.player);
      }
      afterMade = true;
      if (!unchanged(column, after, afterNames)) ignoredChangedOn_[column].push_back(line);
    }
  }
  if (planned.fieldCount > 0) {
    const editor::RecordBytes sheetBytes = editor::SerialiseRecord(values);
    const auto fields = planned.Fields();
    if (std::any_of(fields.begin(), fields.end(),
                    [](PlayerField f) { return f == PlayerField::RealName || f == PlayerField::GameName; })) {
      planned.sheet = static_cast<std::uint32_t>(plan_.sheets.size());
      plan_.sheets.push_back(sheetBytes);
    } else {
      std::copy(sheetBytes.begin() + editor::offset::PlayerNumber, sheetBytes.end(), planned.numbers.begin());
    }
  } else {
    if (planned.baseline < ImportRow::kBaselineStored) plan_.dumped.pop_back();
    plan_.rows.pop_back();
  }
}

int ImportCsv(const std::string& databaseName, const std::string& csvName, const ImportOptions& options,
              Output& output) {
  const std::string file = platform::EscapeMessage(csvName);
  std::string message;
  auto cannotReadSheet = [&](int err, const std::string& why) {
    output.err += "ombplay: cannot read " + file + " (DOS error " + std::to_string(err) +
                  "): " + platform::EscapeMessage(why) + "\n";
    return kExitFile;
  };
  SheetFile sheet;
  if (int err = sheet.Open(csvName, message)) return cannotReadSheet(err, message);
  // The records as they are now: what the dumped values are checked
  // against, each run planned as soon as it is read, the sheet read as
  // far as the rows of the records in.
  ImportPlanner planner(csvName, sheet.Size(), [&](CsvRow& row) { return sheet.Next(row); });
  StoredFile database;
  const int err = ReadRecordRuns(
      databaseName,
      [&](std::uint32_t, std::span<const editor::RecordBytes> run, std::uint32_t total) {
        // Megabytes kept to the end: taken in few large pages.
        if (database.records.empty()) {
          database.records.reserve(total);
          platform::HostAdviseLargeBuffer(database.records.data(), sizeof(editor::RecordBytes) * total);
        }
        database.records.insert(database.records.end(), run.begin(), run.end());
        planner.PlanRows(database.records, database.hostPath, false);
      },
      database, message);
  if (err) sheet.Reopen();
  else planner.PlanRows(database.records, database.hostPath, true);
  const ImportPlan plan = planner.Finish();
  // The sheet's own failures first, as of a sheet read before the database.
  if (sheet.Error()) return cannotReadSheet(sheet.Error(), sheet.Message());
  if (!sheet.Problem().empty()) {
    output.err += "ombplay: " + file + " " + sheet.Problem() + "; nothing written\n";
    return kExitUsage;
  }
  if (err) {
    output.err += "ombplay: cannot read " + platform::EscapeMessage(databaseName) + " (DOS error " + std::to_string(err) +
                  "): " + platform::EscapeMessage(message) + "\n";
    return kExitFile;
  }
  for (const std::string& warning : plan.warnings) output.err += "ombplay: warning: " + warning + "\n";
  if (!plan.problems.empty() || !plan.conflicts.empty()) {
    const std::vector<std::string>& problems = plan.problems;
    for (std::size_t i = 0; i < problems.size() && i < kMaxProblemsShown; ++i)
      output.err += "ombplay: " + problems[i] + "\n";
    if (problems.size() > kMaxProblemsShown)
      output.err += "ombplay: and " + std::to_string(problems.size() - kMaxProblemsShown) + " more problems\n";
    // Every conflict, so that the operator can put each right.
    for (const ImportConflict& c : plan.conflicts)
      output.err += "ombplay: conflict: " + file + " line " + std::to_string(c.line) + ", " +
                    ConflictText(c, options.utf8) + "\n";
    if (!plan.conflicts.empty())
      output.err += "ombplay: " + Counted(plan.conflicts.size(), "field") +
                    " changed both in the sheet and, since the dump, by another program; dump again and edit "
                    "the new sheet, or use ombplay set\n";
    output.err += "ombplay: nothing written\n";
    return kExitUsage;
  }
  const std::string where = platform::EscapeMessage(database.hostPath);

  // Written in the order of the records, so that a visit takes all the
  // rows of the run it reads; --dry-run tells them in the same order.
  std::vector<const ImportRow*> order;
  order.reserve(plan.rows.size());
  for (const ImportRow& row : plan.rows) order.push_back(&row);
  // A dump's sheet is in that order already.
  auto byRecord = [](const ImportRow* a, const ImportRow* b) { return a->record < b->record; };
  if (!std::is_sorted(order.begin(), order.end(), byRecord)) std::sort(order.begin(), order.end(), byRecord);

  // A line for each changed field: room for them all at once, so that a
  // large import's report is not copied again and again as it grows.
  std::size_t changedFields = 0;
  for (const ImportRow& row : plan.rows) changedFields += row.fieldCount;
  output.out.reserve(output.out.size() + kLineRoom * changedFields + kLineRoom);
  platform::HostAdviseLargeBuffer(output.out.data(), output.out.capacity());

  if (options.dryRun) {
    std::size_t fields = 0;
    for (const ImportRow* row : order) {
      const editor::PlayerRecord stored = editor::ParseRecord(database.records[row->record - 1]);
      editor::PlayerRecord after = stored;
      MergeImportRow(*row, plan, database.records, after);
      fields += AppendChangeLines(output.out, row->record, stored, after, options.utf8);
    }
    output.out += "ombplay: dry run: " + Counted(fields, "field") + " in " + Counted(plan.rows.size(), "record") +
                  " of " + where + " would change; nothing written\n";
    return kExitOk;
  }

  ChangeLog log(databaseName, options.log);
  WantedRecords wanted;
  wanted.indices.reserve(order.size());
  for (const ImportRow* row : order) wanted.indices.push_back(row->record - 1);
  // Each record's row and the fields that its merge left, kept from its
  // change until its visit stands.
  struct Pending {
    const ImportRow* row = nullptr;
    std::vector<PlayerField> conflicts;
  };
  std::vector<Pending> pending(editor::kRecordsPerVisit);
  // The records are visited in the rows' order: each one's row is at or
  // past the last one's.
  auto nextRow = order.begin();
  auto rowOf = [&](std::uint32_t index) {
    while ((*nextRow)->record < index + 1) ++nextRow;
    return *nextRow;
  };
  std::size_t fields = 0, notWritten = 0;
  const BatchResult batch = ChangeStoredRecords(
      databaseName, wanted,
      [&](std::uint32_t index, editor::PlayerRecord& r) {
        Pending& p = pending[index % pending.size()];
        p.row = rowOf(index);
        // Checked again inside the write: a field that another program
        // changed since the check is left as that program wrote it.
        p.conflicts = MergeImportRow(*p.row, plan, database.records, r);
      },
      log,
      [&](const RecordVisit& visit) {
        const Pending& p = pending[visit.index % pending.size()];
        const ImportRow& row = *p.row;
        const std::size_t lines = AppendChangeLines(output.out, row.record, visit.stored, visit.written, options.utf8);
        for (PlayerField field : p.conflicts) {
          const ImportConflict c{row.line,
                                 row.record,
                                 field,
                                 editor::ParseRecord(*Baseline(row, plan, database.records)),
                                 visit.stored,
                                 editor::ParseRecord(SheetRecord(row, plan))};
          output.err += "ombplay: not written: " + file + " line " + std::to_string(row.line) + ", " +
                        ConflictText(c, options.utf8) + " (another program changed it during the import)\n";
        }
        notWritten += p.conflicts.size();
        fields += lines;
        if (options.afterRecord) options.afterRecord(row.record);
      },
      // Most records are still as dumped and change numbers only: their
      // bytes are changed under the lock without reading them there.
      [&](std::uint32_t index, editor::RecordBytes& bytes) {
        const ImportRow* row = rowOf(index);
        if (!MergeImportBytes(*row, plan, database.records, bytes)) return false;
        Pending& p = pending[index % pending.size()];
        p.row = row;
        p.conflicts.clear();
        return true;
      });
  const std::size_t records = batch.changed;
  if (batch.error != 0 || batch.pastEnd) {
    const std::string why = batch.pastEnd ? "it is no longer in the file, which another program shortened"
                                          : "DOS error " + std::to_string(batch.error) + ": " +
                                                platform::EscapeMessage(batch.message);
    output.err += "ombplay: cannot write record " + std::to_string(batch.stoppedAt + 1) + " of " +
                  platform::EscapeMessage(databaseName) + " (" + why + "); " + Counted(records, "record") +
                  (records == 1 ? " was" : " were") + " changed before it, the rest not\n";
    output.err += log.FailureNote();
    return kExitFile;
  }
  output.out += "ombplay: changed " + Counted(fields, "field") + " in " + Counted(records, "record") + " of " + where + "\n";
  output.err += log.FailureNote();
  if (notWritten > 0) {
    output.err += "ombplay: " + Counted(notWritten, "field") + " of the sheet not written, every other change " +
                  "written; dump again and edit the new sheet, or use ombplay set\n";
    return kExitFile;
  }
  return kExitOk;
}

}  // namespace ombplay

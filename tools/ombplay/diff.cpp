/*
 * Compares two player databases record by record and writes what differs as table lines, CSV or
 * JSON. The command checks its arguments and reads both files before it formats anything, so a
 * usage mistake or an unreadable file leaves the output empty and only adds to the error text. The
 * comparison yields one flat list in record order, and each format is a plain walk over that list.
 * Its entries point into the parsed records, which the command holds until the output is written.
 */
#include "tools/ombplay/diff.h"

#include <algorithm>

#include "editor/player_fields.h"
#include "platform/escape.h"
#include "tools/ombplay/arguments.h"
#include "tools/ombplay/csv.h"
#include "tools/ombplay/formats.h"
#include "tools/ombplay/reader.h"
#include "tools/ombplay/text.h"
#include "tools/ombplay/values.h"

namespace ombplay {
namespace {

using editor::PlayerField;

enum class Format { Table, Csv, Json };

// A difference: a field of a record in both, or (no field) a record in one.
struct Difference {
  // When field is set, both pointers below are set too; without a field exactly one of them is.
  // The formatters rely on this to choose between a change and a record in one file only.
  std::uint32_t record = 0;  // from 1
  std::optional<PlayerField> field;
  const editor::PlayerRecord* file = nullptr;   // null: not in FILE
  const editor::PlayerRecord* other = nullptr;  // null: not in OTHER
};

// Records are matched by position alone, so one inserted in the middle shows every later pair as
// compared with its neighbour. The caller owns parsedA and parsedB: the result points into them,
// so they must outlive it and stay unchanged.
std::vector<Difference> Differences(const StoredFile& a, const StoredFile& b,
                                    std::vector<editor::PlayerRecord>& parsedA,
                                    std::vector<editor::PlayerRecord>& parsedB) {
  parsedA.reserve(a.records.size());
  parsedB.reserve(b.records.size());
  for (const editor::RecordBytes& r : a.records) parsedA.push_back(editor::ParseRecord(r));
  for (const editor::RecordBytes& r : b.records) parsedB.push_back(editor::ParseRecord(r));
  std::vector<Difference> out;
  // With 3 records against 5, records 1 to 3 are compared field by field, and 4 and 5 each give
  // one entry without a field.
  const std::size_t both = std::min(parsedA.size(), parsedB.size());
  for (std::size_t i = 0; i < std::max(parsedA.size(), parsedB.size()); ++i) {
    const auto record = static_cast<std::uint32_t>(i + 1);
    if (i >= both) {
      out.push_back({record, std::nullopt, i < parsedA.size() ? &parsedA[i] : nullptr,
                     i < parsedB.size() ? &parsedB[i] : nullptr});
      continue;
    }
    // A name is its text: the bytes stored behind it are no value.
    for (PlayerField field : editor::kAllFields)
      if (editor::FieldDiffers(parsedA[i], parsedB[i], field)) out.push_back({record, field, &parsedA[i], &parsedB[i]});
  }
  return out;
}

bool IsName(PlayerField field) { return field == PlayerField::RealName || field == PlayerField::GameName; }

// Both names go into the line as they are, so the caller escapes them first.
std::string TableLine(const Difference& d, const std::string& fileName, const std::string& otherName, bool utf8) {
  const std::string lead = "record " + std::to_string(d.record) + ": ";
  if (!d.field) return lead + "only in " + (d.file ? fileName : otherName);
  return lead + editor::FieldName(*d.field) + " " + ShownValue(*d.field, editor::FieldValue(*d.file, *d.field), utf8) +
         " -> " + ShownValue(*d.field, editor::FieldValue(*d.other, *d.field), utf8);
}

// A value cell: a name as its glyphs, guarded against formulas as the
// dump's text cells are; a number as it is; empty where the record is not.
std::string CsvValue(const Difference& d, const editor::PlayerRecord* r) {
  if (!d.field || r == nullptr) return "";
  const std::string value = editor::FieldValue(*r, *d.field);
  return IsName(*d.field) ? CsvTextCell(DisplayText(value)) : value;
}

std::string Csv(const std::vector<Difference>& diffs) {
  // A record in one file only: no field, and "present" in the file that
  // has it.
  std::string out = "record,field,file,other\r\n";
  for (const Difference& d : diffs) {
    out += std::to_string(d.record) + ",";
    if (!d.field) {
      // Keeps the four columns of the header: record 4 in OTHER only becomes "4,,,present".
      out += std::string(",") + (d.file ? "present" : "") + "," + (d.other ? "present" : "") + "\r\n";
      continue;
    }
    out += std::string(editor::FieldName(*d.field)) + "," + CsvValue(d, d.file) + "," + CsvValue(d, d.other) + "\r\n";
  }
  return out;
}

// Reads r without a null check, so it may be called only for an entry with a field. A number's
// text goes in bare, as a JSON number.
std::string JsonValue(const Difference& d, const editor::PlayerRecord* r) {
  const std::string value = editor::FieldValue(*r, *d.field);
  return IsName(*d.field) ? JsonString(value) : value;
}

std::string Json(const std::vector<Difference>& diffs) {
  std::string fields, onlyFile, onlyOther;
  for (const Difference& d : diffs) {
    if (!d.field) {
      std::string& list = d.file ? onlyFile : onlyOther;
      list += (list.empty() ? "" : ", ") + std::to_string(d.record);
      continue;
    }
    fields += std::string(fields.empty() ? "\n" : ",\n") + "  {\"record\": " + std::to_string(d.record) +
              ", \"field\": \"" + editor::FieldName(*d.field) + "\", \"file\": " + JsonValue(d, d.file) +
              ", \"other\": " + JsonValue(d, d.other) + "}";
  }
  // With no differences the array closes at once as [], without a line break inside.
  return "{\"differences\": [" + fields + (fields.empty() ? "" : "\n") + "], \"only_in_file\": [" + onlyFile +
         "], \"only_in_other\": [" + onlyOther + "]}\n";
}

}  // namespace

int DiffCommand(const std::vector<std::string>& arguments, Output& output, Environment environment) {
  constexpr int kTrouble = 2;
  std::optional<Arguments> args = Split(arguments, {.log = false, .flags = {"--csv", "--json"}}, output);
  if (!args) return kTrouble;
  if (args->Has("--csv") && args->Has("--json")) {
    output.err += "ombplay: diff: choose one of --csv and --json\n" + OmbplayUsage();
    return kTrouble;
  }
  if (args->operands.size() != 2) {
    output.err += "ombplay: diff compares two files\n" + OmbplayUsage();
    return kTrouble;
  }
  const Format format = args->Has("--csv") ? Format::Csv : args->Has("--json") ? Format::Json : Format::Table;
  StoredFile files[2];
  for (int i = 0; i < 2; ++i) {
    std::string message;
    // A note about the first file's trailing bytes may already be in the error text when the
    // second file fails.
    if (int err = ReadStoredFile(args->operands[i], files[i], message)) {
      output.err += "ombplay: cannot read " + platform::EscapeMessage(args->operands[i]) + " (DOS error " +
                    std::to_string(err) + "): " + platform::EscapeMessage(message) + "\n";
      return kTrouble;
    }
    // Trailing bytes are noted but not compared: files that differ only there still count as equal
    // in the exit code.
    if (files[i].trailingBytes > 0)
      output.err += "ombplay: " + platform::EscapeMessage(files[i].hostPath) + ": the " + TrailingNote(files[i].trailingBytes) + "\n";
  }
  std::vector<editor::PlayerRecord> a, b;
  const std::vector<Difference> diffs = Differences(files[0], files[1], a, b);
  switch (format) {
    case Format::Table:
      for (const Difference& d : diffs)
        output.out += TableLine(d, platform::EscapeMessage(args->operands[0]), platform::EscapeMessage(args->operands[1]),
                                environment.utf8) + "\n";
      break;
    case Format::Csv: output.out += Csv(diffs); break;
    case Format::Json: output.out += Json(diffs); break;
  }
  return diffs.empty() ? kExitOk : 1;
}

}  // namespace ombplay

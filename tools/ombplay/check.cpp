/*
 * Judges one database file and prints what it found, one line for each finding or note and then a
 * summary line. CheckCommand splits the arguments and has ReadVerdict read the file in runs of
 * records; ReadVerdict passes them to RecordFindings, and both gather their results in one
 * Verdict. What concerns the file as a whole, too many records or bytes left over, is judged after
 * the loop, once the number of records read is known. Nothing from the Verdict is printed unless
 * the whole reading succeeded.
 */
#include "tools/ombplay/check.h"

#include <algorithm>

#include "display/utils.h"
#include "platform/dos.h"
#include "platform/escape.h"
#include "platform/host.h"
#include "tools/ombplay/arguments.h"
#include "tools/ombplay/failure.h"
#include "tools/ombplay/reader.h"
#include "tools/ombplay/text.h"
#include "tools/ombplay/values.h"

namespace ombplay {
namespace {

namespace dos = platform::dos;

std::string Thousands(std::uint64_t n) {
  // Past what the editor's numbers hold, plain digits.
  return n <= 2147483647u ? display::ThousandsText(static_cast<std::int32_t>(n)) : std::to_string(n);
}

struct Verdict {
  std::vector<std::string> findings, notes;
  // The records really read, which can be fewer than the count taken at the open.
  std::uint32_t records = 0;
  std::string hostPath;
};

// Length bytes are tested in the raw record and give findings, a length equal to the capacity
// still passing; RangeNotes judges the parsed fields and gives notes.
void RecordFindings(std::uint32_t number, const editor::RecordBytes& bytes, Verdict& verdict) {
  const std::string lead = "record " + std::to_string(number) + ": ";
  auto length = [&](const char* name, std::size_t offset, std::size_t capacity) {
    if (bytes[offset] > capacity)
      verdict.findings.push_back(lead + name + ": length byte " + std::to_string(bytes[offset]) + " is past its " +
                                 std::to_string(capacity) + " characters");
  };
  length("real name", editor::offset::RealName, editor::kRealNameCapacity);
  length("KESH name", editor::offset::GameName, editor::kGameNameCapacity);
  for (const std::string& note : RangeNotes(editor::ParseRecord(bytes))) verdict.notes.push_back(lead + note);
}

// Every whole record, however many: a file that is no player database is
// what check is asked about, so it is read where the other readers refuse
// it. One visit under a shared lock, in runs of records.
int ReadVerdict(const std::string& name, Verdict& verdict, std::string& message) {
  dos::SetOpenMode(dos::kSharedReadMode);
  dos::RecordFile file;
  std::uint32_t count = 0;
  int err = dos::OpenRecordFile(file, name, editor::kRecordSize);
  if (err == 0) err = dos::RecordFileSize(file, count);
  // An empty file skips the seek and the loop below, and ends as a verdict on 0 records.
  if (err == 0 && count > 0) err = dos::SeekRecord(file, 0);
  if (err) {
    message = LastFileFailure();  // closes the file too
    return err;
  }
  verdict.hostPath = dos::HostPath(name).value_or(name);
  std::vector<editor::RecordBytes> run(editor::kRecordsPerVisit);
  std::uint32_t at = 0;
  while (at < count) {
    // With 256 records a visit, a count of 600 is read as 256, 256 and 88, so a read never asks
    // for more than run holds.
    const std::uint32_t wanted = std::min<std::uint32_t>(editor::kRecordsPerVisit, count - at);
    std::uint32_t read = 0;
    if ((err = dos::ReadRecords(file, run.front().data(), wanted, read)) != 0) {
      message = LastFileFailure();
      return err;
    }
    for (std::uint32_t i = 0; i < read; ++i) RecordFindings(at + i + 1, run[i], verdict);
    at += read;
    // Shortened meanwhile by a program that ignores the lock: what is there
    // is what is judged.
    if (read < wanted) break;
  }
  if ((err = dos::CloseRecordFile(file)) != 0) {
    message = LastFileFailure();
    return err;
  }
  verdict.records = at;
  if (at > kMaxRecords)
    verdict.findings.push_back("the file holds " + Thousands(at) + " records, more than the " + Thousands(kMaxRecords) +
                               " of a player database");
  const std::optional<std::uint64_t> size = platform::HostFileSize(verdict.hostPath);
  // Counting in records cannot show a partial one, so the size in bytes is compared with the whole
  // records read. The product is made in 64 bits, where it cannot wrap as it could in 32.
  const std::uint64_t whole = std::uint64_t{at} * editor::kRecordSize;
  if (size && *size > whole)
    verdict.findings.push_back(Counted(static_cast<std::size_t>(*size - whole), "byte") +
                               " after the last whole record, no record");
  return 0;
}

}  // namespace

int CheckCommand(const std::vector<std::string>& arguments, Output& output, Environment) {
  std::optional<Arguments> args = Split(arguments, {.log = false, .flags = {"--strict"}}, output);
  if (!args) return kExitUsage;
  if (args->operands.size() != 1) {
    output.err += "ombplay: check reads one file\n" + OmbplayUsage();
    return kExitUsage;
  }
  const std::string& name = args->operands[0];
  const bool strict = args->Has("--strict");
  Verdict verdict;
  std::string message;
  if (int err = ReadVerdict(name, verdict, message)) {
    output.err += "ombplay: cannot read " + platform::EscapeMessage(name) + " (DOS error " + std::to_string(err) +
                  "): " + platform::EscapeMessage(message) + "\n";
    return kExitFile;
  }
  for (const std::string& f : verdict.findings) output.out += f + "\n";
  for (const std::string& n : verdict.notes) output.out += (strict ? "" : "note: ") + n + "\n";
  // With 2 findings and 3 notes the summary counts 2 and 3, or 5 findings under --strict. With 3
  // notes alone the exit code is 0, or 1 under --strict.
  const std::size_t findings = verdict.findings.size() + (strict ? verdict.notes.size() : 0);
  const std::size_t notes = strict ? 0 : verdict.notes.size();
  output.out += "ombplay: " + platform::EscapeMessage(verdict.hostPath) + ": " + Counted(verdict.records, "record") + ", " +
                (findings ? Counted(findings, "finding") : "no findings") +
                (notes ? ", " + Counted(notes, "note") : "") + "\n";
  return findings ? 1 : kExitOk;
}

}  // namespace ombplay

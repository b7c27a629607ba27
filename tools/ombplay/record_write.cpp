/*
 * Reads one record, lets the caller change it and writes it back, all within one open under a
 * deny-all lock, so that another program honouring the lock cannot write in between. The record
 * before and after goes back to the caller, who can pass both to ChangeLog.
 */
#include "tools/ombplay/record_write.h"

#include "editor/change_log.h"
#include "platform/dos.h"
#include "platform/wall_clock.h"
#include "tools/ombplay/failure.h"

namespace ombplay {
namespace {

namespace dos = platform::dos;

}  // namespace

RecordVisit ChangeStoredRecord(const std::string& name, std::uint32_t index,
                               const std::function<void(editor::PlayerRecord&)>& change) {
  RecordVisit visit;
  auto fail = [&](int error) {
    visit.error = error;
    visit.message = LastFileFailure();  // closes the file too
    // Closing can fail after the overwrite has set this.
    visit.wrote = false;
    return visit;
  };
  // Must come before the open it governs.
  dos::SetOpenMode(dos::kReadWriteAccess | dos::kDenyAll);
  dos::RecordFile file;
  if (int err = dos::OpenRecordFile(file, name, editor::kRecordSize)) return fail(err);
  if (int err = dos::RecordFileSize(file, visit.records)) return fail(err);
  // Indexes count from 0: with 10 records, 9 is the last and 10 is past the end.
  if (index >= visit.records) {
    visit.pastEnd = true;
    if (int err = dos::CloseRecordFile(file)) return fail(err);
    return visit;
  }
  editor::RecordBytes bytes{};
  if (int err = dos::SeekRecord(file, index)) return fail(err);
  if (int err = dos::ReadRecord(file, bytes.data())) return fail(err);
  visit.stored = editor::ParseRecord(bytes);
  editor::PlayerRecord changed = visit.stored;
  change(changed);
  const editor::RecordBytes out = editor::SerialiseRecord(changed);
  // Equal bytes mean no write at all.
  if (out != bytes) {
    // The read moved the position on to the next record.
    if (int err = dos::SeekRecord(file, index)) return fail(err);
    // Over the record as it is in the file only: never a byte more.
    if (int err = dos::OverwriteRecord(file, out.data())) return fail(err);
    visit.wrote = true;
  }
  if (int err = dos::CloseRecordFile(file)) return fail(err);
  // Parsed from the bytes written, so callers see what the file holds.
  visit.written = editor::ParseRecord(out);
  return visit;
}

void ChangeLog::Record(std::uint32_t index, const editor::PlayerRecord& before, const editor::PlayerRecord& after) {
  if (!enabled_) return;
  const std::string lines = editor::ChangeLogLines(platform::LocalTimeStamp(), databaseName_, index, before, after);
  if (lines.empty()) return;
  int err = dos::AppendText(editor::kChangeLogName, lines);
  // Keeps the first error; later records are still tried.
  if (err != 0 && error_ == 0) error_ = err;
}

std::string ChangeLog::FailureNote() const {
  if (error_ == 0) return "";
  return "ombplay: " + std::string(editor::kChangeLogName) + " could not be written (DOS error " +
         std::to_string(error_) + "); the database was written\n";
}

}  // namespace ombplay

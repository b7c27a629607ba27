#include "tools/ombplay/record_write.h"

#include "platform/dos.h"
#include "tools/ombplay/failure.h"
#include "tools/ombplay/text.h"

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
    visit.wrote = false;
    return visit;
  };
  dos::SetOpenMode(dos::kReadWriteAccess | dos::kDenyAll);
  dos::RecordFile file;
  if (int err = dos::OpenRecordFile(file, name, editor::kRecordSize)) return fail(err);
  if (int err = dos::RecordFileSize(file, visit.records)) return fail(err);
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
  if (out != bytes) {
    if (int err = dos::SeekRecord(file, index)) return fail(err);
    // Over the record as it is in the file only: never a byte more.
    if (int err = dos::OverwriteRecord(file, out.data())) return fail(err);
    visit.wrote = true;
  }
  if (int err = dos::CloseRecordFile(file)) return fail(err);
  visit.written = editor::ParseRecord(out);
  return visit;
}

std::string ChangeLog::FailureNote() const {
  if (Error() == 0) return "";
  std::string why = Reason();
  if (why.ends_with('.')) why.pop_back();  // a sentence inside the brackets
  return "ombplay: " + SafeMessageText(Name()) + " could not be written (DOS error " + std::to_string(Error()) +
         (why.empty() ? "" : ": " + SafeMessageText(why)) + "); the database was written\n";
}

}  // namespace ombplay

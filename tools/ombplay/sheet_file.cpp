#include "tools/ombplay/sheet_file.h"

#include <algorithm>

#include "tools/ombplay/failure.h"

namespace ombplay {
namespace {

namespace dos = platform::dos;

// Far beyond the dump of the largest database (65,535 records): a file of
// gigabytes is refused instead of read into memory.
constexpr std::size_t kMaxCsvBytes = std::size_t{64} << 20;
// What is read at a time of a sheet that is refused already.
constexpr std::size_t kDrainBlock = std::size_t{64} << 10;

}  // namespace

int SheetFile::Open(const std::string& name, std::string& message) {
  // Records of one byte, read without a lock: a sheet is no file that the
  // add-on writes.
  dos::SetOpenMode(dos::kReadAccess | dos::kDenyNone);
  name_ = name;
  if (int err = dos::OpenRecordFile(file_, name, 1)) return Fail(err, message);
  if (int err = dos::RecordFileSize(file_, size_)) return Fail(err, message);
  if (size_ > kMaxCsvBytes) {
    dos::CloseRecordFile(file_);
    message = dos::HostPath(name).value_or(name) + " is larger than any player database's CSV.";
    return dos::kReadError;
  }
  open_ = true;
  return 0;
}

bool SheetFile::Next(CsvRow& row) {
  for (;;) {
    switch (reader_.Next(row)) {
      case CsvReader::Step::Row: return true;
      case CsvReader::Step::More:
        if (!Read()) return false;
        continue;
      case CsvReader::Step::Malformed:
        // A read that fails later on is told instead, as it would be of a
        // file read whole first.
        Drain();
        return false;
      case CsvReader::Step::End: Close(); return false;
    }
  }
}

void SheetFile::Reopen() {
  if (!open_) return;
  dos::CloseRecordFile(file_);  // still open, or no longer: either way, gone
  dos::SetOpenMode(dos::kReadAccess | dos::kDenyNone);
  if (int err = dos::OpenRecordFile(file_, name_, 1)) Fail(err, message_);
  else if (int err = dos::SeekRecord(file_, done_)) Fail(err, message_);
}

int SheetFile::Fail(int err, std::string& message) {
  message = LastFileFailure();  // closes the file too
  open_ = false;
  error_ = err;
  return err;
}

bool SheetFile::Read() {
  const std::span<char> room = reader_.Room();
  bool last = false;
  const std::uint32_t read = ReadInto(room, last);
  reader_.Took(read, last);
  return error_ == 0;
}

std::uint32_t SheetFile::ReadInto(std::span<char> room, bool& last) {
  last = true;
  if (!open_) return 0;
  const std::uint32_t wanted = std::min<std::uint32_t>(static_cast<std::uint32_t>(room.size()), size_ - done_);
  std::uint32_t read = 0;
  if (wanted > 0)
    if (int err = dos::ReadRecords(file_, reinterpret_cast<std::uint8_t*>(room.data()), wanted, read)) {
      Fail(err, message_);
      return 0;
    }
  done_ += read;
  last = read < wanted || done_ == size_;
  if (last) Close();
  return read;
}

void SheetFile::Drain() {
  std::string block(kDrainBlock, '\0');
  for (bool last = !open_; !last;) ReadInto(block, last);
}

void SheetFile::Close() {
  if (!open_) return;
  open_ = false;
  if (int err = dos::CloseRecordFile(file_)) Fail(err, message_);
}

}  // namespace ombplay

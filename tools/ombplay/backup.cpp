#include "tools/ombplay/backup.h"

#include <algorithm>

#include "editor/database.h"
#include "platform/dos.h"
#include "tools/ombplay/failure.h"
#include "tools/ombplay/reader.h"
#include "tools/ombplay/text.h"

namespace ombplay {
namespace {

namespace dos = platform::dos;

// Each visit takes the shared lock: other readers may read meanwhile, no
// writer can, so no record is copied half-written.
constexpr std::uint8_t kSharedRead = dos::kReadAccess | dos::kDenyAll;

int Failed(BackupResult& result, int error) {
  result.error = error;
  result.message = LastFileFailure();  // closes the file too
  return error;
}

// Records from `done` on, at most one batch, appended to the copy; `count`
// is the file's size in records at this visit.
int CopyBatch(const std::string& name, std::string& copy, std::uint32_t& done, std::uint32_t& count,
              BackupResult& result) {
  dos::SetOpenMode(kSharedRead);
  dos::RecordFile file;
  if (int err = dos::OpenRecordFile(file, name, editor::kRecordSize)) return Failed(result, err);
  if (int err = dos::RecordFileSize(file, count)) return Failed(result, err);
  if (count > kMaxRecords) {
    dos::CloseRecordFile(file);
    result.error = dos::kReadError;
    result.message = "the file holds " + std::to_string(count) + " records, more than the " +
                     std::to_string(kMaxRecords) + " of a player database";
    return result.error;
  }
  // Shortened meanwhile: the copy ends where the file now does.
  if (count < done) {
    copy.resize(std::size_t{count} * editor::kRecordSize);
    done = count;
  }
  const std::uint32_t end = std::min(count, done + kBackupBatch);
  if (done < end)
    if (int err = dos::SeekRecord(file, done)) return Failed(result, err);
  editor::RecordBytes bytes{};
  for (; done < end; ++done) {
    if (int err = dos::ReadRecord(file, bytes.data())) return Failed(result, err);
    copy.append(bytes.begin(), bytes.end());
  }
  if (int err = dos::CloseRecordFile(file)) return Failed(result, err);
  return 0;
}

// The bytes after the last whole record, read a byte at a time (there are
// fewer than 86), unless the file gained records meanwhile: false then.
int CopyTail(const std::string& name, std::string& copy, std::uint32_t& done, bool& complete,
             BackupResult& result) {
  dos::SetOpenMode(kSharedRead);
  dos::RecordFile file;
  if (int err = dos::OpenRecordFile(file, name, 1)) return Failed(result, err);
  std::uint32_t size = 0;
  if (int err = dos::RecordFileSize(file, size)) return Failed(result, err);
  const std::uint32_t whole = size / editor::kRecordSize;
  complete = whole <= done;
  if (complete) {
    copy.resize(std::size_t{whole} * editor::kRecordSize);
    done = whole;
    result.trailingBytes = size - whole * static_cast<std::uint32_t>(editor::kRecordSize);
    if (result.trailingBytes > 0)
      if (int err = dos::SeekRecord(file, whole * static_cast<std::uint32_t>(editor::kRecordSize)))
        return Failed(result, err);
    for (std::uint32_t i = 0; i < result.trailingBytes; ++i) {
      std::uint8_t byte = 0;
      if (int err = dos::ReadRecord(file, &byte)) return Failed(result, err);
      copy += static_cast<char>(byte);
    }
  }
  if (int err = dos::CloseRecordFile(file)) return Failed(result, err);
  return 0;
}

}  // namespace

BackupResult BackupDatabase(const std::string& name, const std::string& destination) {
  BackupResult result;
  result.hostPath = dos::HostPath(name).value_or(name);
  result.destinationPath = dos::HostPath(destination).value_or(destination);
  // Refused before the database is read; the exclusive creation at the end
  // still guards against a file that appears meanwhile.
  if (dos::FindFirst(destination, dos::kAnyEntry) == 0) {
    result.error = dos::kFileExists;
    result.message = SafeMessageText(result.destinationPath) + " already exists; a backup is only written to a new file";
    return result;
  }
  std::string copy;
  std::uint32_t done = 0;
  for (bool complete = false; !complete;) {
    std::uint32_t count = 0;
    do {
      if (CopyBatch(name, copy, done, count, result)) return result;
    } while (done < count);
    if (CopyTail(name, copy, done, complete, result)) return result;
  }
  result.records = done;
  switch (int err = dos::WriteNewFile(destination, copy)) {
    case 0: return result;
    case dos::kFileExists:
      result.error = err;
      result.message = SafeMessageText(result.destinationPath) + " already exists; a backup is only written to a new file";
      return result;
    case dos::kPathNotFound:
      result.error = err;
      result.message = "the directory of " + SafeMessageText(destination) + " does not exist";
      return result;
    case dos::kWriteError:
      result.error = err;
      result.message = SafeMessageText(result.destinationPath) + " could not be written whole (is the disk full?); no copy is left";
      return result;
    default:
      result.error = err;
      result.message = SafeMessageText(result.destinationPath) + " could not be created";
      return result;
  }
}

}  // namespace ombplay

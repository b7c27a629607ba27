#include "tools/ombplay/backup.h"

#include <algorithm>
#include <vector>

#include "editor/database.h"
#include "platform/dos.h"
#include "tools/ombplay/failure.h"

namespace ombplay {
namespace {

namespace dos = platform::dos;

constexpr std::uint32_t kRecordBytes = editor::kRecordSize;
constexpr std::uint32_t kRunBytes = kBackupBatch * kRecordBytes;
// The file is visited in bytes, so that the bytes after the last whole
// record come in the same visit as the records before them; the file
// services count them up to this, which stands for this many or more.
constexpr std::uint32_t kMostBytes = 0xFFFFFFFFu;
constexpr std::size_t kWriteBytes = std::size_t{kBackupWriteRuns} * kRunBytes;

int Failed(BackupResult& result, int error) {
  result.error = error;
  result.message = LastFileFailure();  // closes the file too
  return error;
}

struct Run {
  std::uint32_t from = 0;  // where it starts in the file
  std::uint32_t bytes = 0;
  bool last = false;  // it ends where the file ended at this visit
};

// One visit: the file's size, then from where the copy has got to (or,
// when the file has been shortened meanwhile, from its last whole record)
// at most one run, in one read.
int Visit(const std::string& name, std::uint64_t copied, std::vector<std::uint8_t>& buffer, Run& run,
          BackupResult& result) {
  // Other readers may read meanwhile, no writer can, so no record is
  // copied half-written.
  dos::SetOpenMode(dos::kSharedReadMode);
  dos::RecordFile file;
  if (int err = dos::OpenRecordFile(file, name, 1)) return Failed(result, err);
  std::uint32_t size = 0;
  if (int err = dos::RecordFileSize(file, size)) return Failed(result, err);
  dos::FoundEntry entry;
  if (size == kMostBytes && !(dos::FindFirst(name, dos::kAnyEntry, &entry) == 0 && entry.size == kMostBytes)) {
    dos::CloseRecordFile(file);
    result.error = dos::kReadError;
    result.message = "the file holds 4 GiB or more, more than backup copies";
    return result.error;
  }
  run.from = size < copied ? size - size % kRecordBytes : static_cast<std::uint32_t>(copied);
  const std::uint32_t wanted = std::min(kRunBytes, size - run.from);
  if (int err = dos::SeekRecord(file, run.from)) return Failed(result, err);
  if (int err = dos::ReadRecords(file, buffer.data(), wanted, run.bytes)) return Failed(result, err);
  // Fewer only when something that ignores the lock shortened the file.
  run.last = run.bytes < wanted || run.from + run.bytes == size;
  if (int err = dos::CloseRecordFile(file)) return Failed(result, err);
  return 0;
}

// The copy: what is written, and what has been read since, written a
// piece of about 1 MiB at a time rather than after every visit.
struct Copy {
  dos::NewFile file;
  std::string pending;
  std::uint64_t Size() const { return file.size + pending.size(); }
};

// Back to an earlier size.
int CutBack(Copy& copy, std::uint64_t size) {
  if (size >= copy.file.size) {
    copy.pending.resize(static_cast<std::size_t>(size - copy.file.size));
    return 0;
  }
  copy.pending.clear();
  return dos::CutNewFile(copy.file, size);
}

int WritePending(Copy& copy) {
  const int err = dos::AppendNewFile(copy.file, copy.pending.data(), copy.pending.size());
  copy.pending.clear();
  return err;
}

// The destination as cp takes it: an existing directory, or a name ending
// in a separator, gets the database's own name in it.
std::string Destination(const std::string& name, const std::string& destination) {
  if (destination.empty()) return destination;
  const bool separator = destination.back() == '/' || destination.back() == '\\';
  const std::string lastPart = destination.substr(destination.find_last_of("/\\") + 1);
  dos::FoundEntry found;
  const bool directory = separator || (lastPart.find_first_of("*?") == std::string::npos &&
                                       dos::FindFirst(destination, dos::kAnyEntry, &found) == 0 &&
                                       (found.attributes & dos::kDirectory));
  if (!directory) return destination;
  const std::string host = dos::HostPath(name).value_or(name);
  const std::string base = host.substr(host.find_last_of("/\\") + 1);
  return separator ? destination + base : destination + "/" + base;
}

}  // namespace

BackupResult BackupDatabase(const std::string& name, const std::string& destination) {
  BackupResult result;
  result.hostPath = dos::HostPath(name).value_or(name);
  const std::string target = Destination(name, destination);
  result.destinationPath = dos::HostPath(target).value_or(target);
  // Made first: a copy that cannot be made is refused before the database
  // is read.
  Copy copy;
  if (int err = dos::CreateNewFile(copy.file, target)) {
    Failed(result, err);
    return result;
  }
  result.destinationPath = copy.file.host;
  dos::ResolvedOnce resolved;
  std::vector<std::uint8_t> buffer(kRunBytes);
  copy.pending.reserve(kWriteBytes + kRunBytes);
  for (Run run; !run.last;) {
    if (Visit(name, copy.Size(), buffer, run, result)) return result;
    int err = run.from < copy.Size() ? CutBack(copy, run.from) : 0;
    copy.pending.append(reinterpret_cast<const char*>(buffer.data()), run.bytes);
    if (!err && (copy.pending.size() >= kWriteBytes || (run.last && !copy.pending.empty())))
      err = WritePending(copy);
    if (!err && run.last) err = dos::PlaceNewFile(copy.file);
    if (err) {
      Failed(result, err);
      return result;
    }
  }
  result.records = static_cast<std::uint32_t>(copy.file.size / kRecordBytes);
  result.trailingBytes = static_cast<std::uint32_t>(copy.file.size % kRecordBytes);
  return result;
}

}  // namespace ombplay

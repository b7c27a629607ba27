#include "tools/ombplay/reader.h"

#include <algorithm>
#include <filesystem>

#include "display/utils.h"
#include "platform/dos.h"
#include "tools/ombplay/failure.h"

namespace ombplay {
namespace {

namespace dos = platform::dos;

std::string TooManyRecords(const std::string& hostPath, std::uint32_t count) {
  return hostPath + " holds " + std::to_string(count) + " records, more than the " + std::to_string(kMaxRecords) +
         " of a player database";
}

struct Range {
  const char* name;
  std::int64_t value;
  std::int64_t max;
};

}  // namespace

std::vector<std::string> RecordNotes(const editor::RecordBytes& bytes, const editor::PlayerRecord& player) {
  std::vector<std::string> notes;
  auto length = [&](const char* name, std::size_t offset, std::size_t capacity) {
    if (bytes[offset] > capacity)
      notes.push_back(std::string(name) + " length byte " + std::to_string(bytes[offset]) + " is beyond " +
                      std::to_string(capacity) + "; its first " + std::to_string(capacity) +
                      " characters are shown");
  };
  length("real name", editor::offset::RealName, editor::kRealNameCapacity);
  length("KESH name", editor::offset::GameName, editor::kGameNameCapacity);
  for (std::string& note : RangeNotes(player)) notes.push_back(std::move(note));
  return notes;
}

std::vector<std::string> RangeNotes(const editor::PlayerRecord& player) {
  std::vector<std::string> notes;
  const Range ranges[] = {
      {"player number", player.PlayerNumber, 160}, {"visits today", player.VisitsToday, 20},
      {"kids sold", player.KidsSold, 500},         {"gems", player.Gems, 5000},
      {"defense", player.Defense, 16000},          {"strength", player.Strength, 16000},
      {"gold", player.Gold, 2000000000},
  };
  for (const Range& r : ranges)
    if (r.value < 0 || r.value > r.max)
      notes.push_back(std::string(r.name) + " " + display::ThousandsText(static_cast<std::int32_t>(r.value)) +
                      " is outside 0-" + display::ThousandsText(static_cast<std::int32_t>(r.max)));
  return notes;
}

int ReadStoredFile(const std::string& name, StoredFile& stored, std::string& message) {
  stored = StoredFile{};
  // Read access with a lock that shares with other readers but not with a
  // writer: a record the editor is writing at this moment is never read
  // half-written, and read-only files and media can still be shown.
  dos::SetOpenMode(dos::kReadAccess | dos::kDenyAll);
  dos::RecordFile file;
  if (int err = dos::OpenRecordFile(file, name, editor::kRecordSize)) {
    message = LastFileFailure();
    return err;
  }
  auto fail = [&](int err) {
    message = LastFileFailure();
    dos::CloseRecordFile(file);
    stored = StoredFile{};
    return err;
  };
  std::uint32_t count = 0;
  if (int err = dos::RecordFileSize(file, count)) return fail(err);
  stored.hostPath = dos::HostPath(name).value_or(name);
  if (count > kMaxRecords) {
    dos::CloseRecordFile(file);
    message = TooManyRecords(stored.hostPath, count);
    stored = StoredFile{};
    return dos::kReadError;
  }
  std::error_code ec;
  std::uintmax_t size = std::filesystem::file_size(stored.hostPath, ec);
  std::uint64_t whole = std::uint64_t{count} * editor::kRecordSize;
  if (!ec && size > whole) stored.trailingBytes = size - whole;
  stored.records.resize(count);
  if (count > 0)
    if (int err = dos::SeekRecord(file, 0)) return fail(err);
  // In runs, as the editor reads: a record at a time would be a system
  // call each. Each run is read straight into the records' places.
  for (std::uint32_t i = 0; i < count;) {
    const std::uint32_t wanted = std::min<std::uint32_t>(editor::kRecordsPerVisit, count - i);
    std::uint32_t read = 0;
    if (int err = dos::ReadRecords(file, stored.records[i].data(), wanted, read)) return fail(err);
    if (read < wanted) {
      // Shortened under the lock by a program that ignores it.
      // Reading the first missing record alone tells what it tells.
      editor::RecordBytes missing{};
      const int err = dos::ReadRecord(file, missing.data());
      return fail(err != 0 ? err : dos::kReadError);
    }
    i += read;
  }
  if (int err = dos::CloseRecordFile(file)) return fail(err);
  return 0;
}

void DescribeRecord(std::uint32_t number, const editor::RecordBytes& bytes, StoredRecord& record) {
  record.number = number;
  record.bytes = bytes;
  record.player = editor::ParseRecord(bytes);
  record.notes = RecordNotes(bytes, record.player);
}

Database DescribeFile(const StoredFile& file) {
  Database database;
  database.hostPath = file.hostPath;
  database.trailingBytes = file.trailingBytes;
  database.records.resize(file.records.size());
  for (std::size_t i = 0; i < file.records.size(); ++i)
    DescribeRecord(static_cast<std::uint32_t>(i + 1), file.records[i], database.records[i]);
  return database;
}

int ReadDatabase(const std::string& name, Database& database, std::string& message) {
  database = Database{};
  StoredFile stored;
  if (int err = ReadStoredFile(name, stored, message)) return err;
  // The lock is gone; the rest needs no file.
  database = DescribeFile(stored);
  return 0;
}

int CountRecords(const std::string& name, std::uint32_t& count, std::string& message) {
  count = 0;
  dos::SetOpenMode(dos::kReadAccess | dos::kDenyAll);
  dos::RecordFile file;
  int err = dos::OpenRecordFile(file, name, editor::kRecordSize);
  if (err == 0) err = dos::RecordFileSize(file, count);
  if (err != 0) {
    message = LastFileFailure();  // closes the file too
    return err;
  }
  if (int closed = dos::CloseRecordFile(file)) {
    message = LastFileFailure();
    return closed;
  }
  if (count <= kMaxRecords) return 0;
  message = TooManyRecords(dos::HostPath(name).value_or(name), count);
  return dos::kReadError;
}

}  // namespace ombplay

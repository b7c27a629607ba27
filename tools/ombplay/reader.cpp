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

int ReadDatabase(const std::string& name, Database& database, std::string& message) {
  database = Database{};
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
    database = Database{};
    return err;
  };
  std::uint32_t count = 0;
  if (int err = dos::RecordFileSize(file, count)) return fail(err);
  database.hostPath = dos::HostPath(name).value_or(name);
  if (count > kMaxRecords) {
    dos::CloseRecordFile(file);
    message = TooManyRecords(database.hostPath, count);
    database = Database{};
    return dos::kReadError;
  }
  std::error_code ec;
  std::uintmax_t size = std::filesystem::file_size(database.hostPath, ec);
  std::uint64_t whole = std::uint64_t{count} * editor::kRecordSize;
  if (!ec && size > whole) database.trailingBytes = size - whole;
  database.records.resize(count);
  if (count > 0)
    if (int err = dos::SeekRecord(file, 0)) return fail(err);
  // In runs, as the editor reads: a record at a time would be a system
  // call each.
  std::vector<editor::RecordBytes> run(editor::kRecordsPerVisit);
  for (std::uint32_t i = 0; i < count;) {
    const std::uint32_t wanted = std::min<std::uint32_t>(editor::kRecordsPerVisit, count - i);
    std::uint32_t read = 0;
    if (int err = dos::ReadRecords(file, run.front().data(), wanted, read)) return fail(err);
    if (read < wanted) {
      // Shortened under the lock by a program that ignores it.
      // Reading the first missing record alone tells what it tells.
      const int err = dos::ReadRecord(file, run.front().data());
      return fail(err != 0 ? err : dos::kReadError);
    }
    for (std::uint32_t j = 0; j < read; ++j, ++i) {
      database.records[i].number = i + 1;
      database.records[i].bytes = run[j];
    }
  }
  if (int err = dos::CloseRecordFile(file)) return fail(err);
  // The lock is gone; the rest needs no file.
  for (StoredRecord& r : database.records) {
    r.player = editor::ParseRecord(r.bytes);
    r.notes = RecordNotes(r.bytes, r.player);
  }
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

#include "tools/ombplay/reader.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "display/utils.h"
#include "editor/player_fields.h"
#include "platform/dos.h"
#include "platform/host.h"
#include "tools/ombplay/failure.h"
#include "tools/ombplay/visit_pacer.h"

namespace ombplay {
namespace {

namespace dos = platform::dos;

std::string TooManyRecords(const std::string& hostPath, std::uint32_t count) {
  return hostPath + " holds " + std::to_string(count) + " records, more than the " + std::to_string(kMaxRecords) +
         " of a player database";
}

// Each value outside the range the editor allows for it, added to `notes`.
// Asked of every record a dump or an import reads: the fields' limits are
// looked up once, and a record within them costs no more than the test.
void AppendRangeNotes(const editor::PlayerRecord& player, std::vector<std::string>& notes) {
  using editor::PlayerField;
  static constexpr std::pair<const char*, PlayerField> kRanges[] = {
      {"player number", PlayerField::PlayerNumber},
      {"visits today", PlayerField::VisitsToday},
      {"kids sold", PlayerField::KidsSold},
      {"gems", PlayerField::Gems},
      {"defense", PlayerField::Defense},
      {"strength", PlayerField::Strength},
      {"gold", PlayerField::Gold},
  };
  static const std::array<std::int32_t, std::size(kRanges)> kMaxima = [] {
    std::array<std::int32_t, std::size(kRanges)> maxima{};
    for (std::size_t i = 0; i < maxima.size(); ++i) maxima[i] = editor::FieldMaximum(kRanges[i].second);
    return maxima;
  }();
  for (std::size_t i = 0; i < kMaxima.size(); ++i) {
    const std::int64_t value = editor::FieldNumber(player, kRanges[i].second);
    if (value >= 0 && value <= kMaxima[i]) continue;
    notes.push_back(std::string(kRanges[i].first) + " " + display::ThousandsText(static_cast<std::int32_t>(value)) +
                    " is outside 0-" + display::ThousandsText(kMaxima[i]));
  }
}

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
  AppendRangeNotes(player, notes);
  return notes;
}

std::vector<std::string> RangeNotes(const editor::PlayerRecord& player) {
  std::vector<std::string> notes;
  AppendRangeNotes(player, notes);
  return notes;
}

int ReadRecordRuns(const std::string& name, const RecordRun& run, StoredFile& stored, std::string& message) {
  stored = StoredFile{};
  // The name is looked up at the first visit only.
  dos::ResolvedOnce resolved;
  VisitPacer pacer;
  std::vector<editor::RecordBytes> buffer(editor::kRecordsPerVisit);
  std::uint32_t total = 0;
  for (std::uint32_t next = 0;;) {
    pacer.BeforeVisit();
    // Read access with a lock that shares with other readers but not with
    // a writer: a record the editor is writing at this moment is never read
    // half-written, and read-only files and media can still be shown.
    dos::SetOpenMode(dos::kSharedReadMode);
    dos::RecordFile file;
    if (int err = dos::OpenRecordFile(file, name, editor::kRecordSize)) {
      message = LastFileFailure();
      return err;
    }
    auto fail = [&](int err) {
      message = LastFileFailure();  // closes the file too
      return err;
    };
    std::uint32_t count = 0;
    if (int err = dos::RecordFileSize(file, count)) return fail(err);
    if (next == 0) {
      stored.hostPath = dos::HostPath(name).value_or(name);
      if (count > kMaxRecords) {
        dos::CloseRecordFile(file);
        message = TooManyRecords(stored.hostPath, count);
        return dos::kReadError;
      }
      total = count;
    }
    if (count < next) {
      dos::CloseRecordFile(file);
      message = stored.hostPath + " was shortened to " + std::to_string(count) + " records while it was read";
      return dos::kReadError;
    }
    // Shortened meanwhile: read to the end it has now.
    total = std::min(total, count);
    const std::uint32_t wanted = std::min<std::uint32_t>(editor::kRecordsPerVisit, total - next);
    std::uint32_t read = 0;
    if (wanted > 0) {
      if (int err = dos::SeekRecord(file, next)) return fail(err);
      if (int err = dos::ReadRecords(file, buffer.front().data(), wanted, read)) return fail(err);
      if (read < wanted) {
        // Shortened under the lock by a program that ignores it.
        // Reading the first missing record alone tells what it tells.
        if (int err = dos::ReadRecord(file, buffer.front().data())) return fail(err);
        // It came after all: the file changed size between two reads. Its
        // failure is this one's own, not whatever the file services last
        // recorded (nothing), and the file is closed here.
        dos::CloseRecordFile(file);
        message = stored.hostPath + " changed its size while it was read";
        return dos::kReadError;
      }
    }
    if (next + read == total) {
      // The last visit: what lies after the file's last whole record (records
      // that came after the first visit are not read, nor counted here).
      const std::optional<std::uint64_t> size = platform::HostFileSize(stored.hostPath);
      const std::uint64_t whole = std::uint64_t{count} * editor::kRecordSize;
      if (size && *size > whole) stored.trailingBytes = *size - whole;
    }
    if (int err = dos::CloseRecordFile(file)) return fail(err);
    pacer.LetGo();
    if (read > 0) run(next + 1, std::span<const editor::RecordBytes>(buffer.data(), read), total);
    next += read;
    if (next == total) return 0;
  }
}

int ReadStoredFile(const std::string& name, StoredFile& stored, std::string& message) {
  std::vector<editor::RecordBytes> records;
  const int err = ReadRecordRuns(
      name,
      [&](std::uint32_t, std::span<const editor::RecordBytes> run, std::uint32_t total) {
        records.reserve(total);
        records.insert(records.end(), run.begin(), run.end());
      },
      stored, message);
  if (err == 0) stored.records = std::move(records);
  return err;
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
  // Each run is described while the file is left free after its visit.
  const int err = ReadRecordRuns(
      name,
      [&](std::uint32_t number, std::span<const editor::RecordBytes> run, std::uint32_t total) {
        database.records.reserve(total);
        for (const editor::RecordBytes& bytes : run) DescribeRecord(number++, bytes, database.records.emplace_back());
      },
      stored, message);
  if (err) {
    database = Database{};
    return err;
  }
  database.hostPath = stored.hostPath;
  database.trailingBytes = stored.trailingBytes;
  return 0;
}

int CountRecords(const std::string& name, std::uint32_t& count, std::string& message) {
  count = 0;
  dos::SetOpenMode(dos::kSharedReadMode);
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

#include "editor/database.h"

#include <algorithm>
#include <string_view>

#include "display/utils.h"
#include "editor/player_fields.h"
#include "editor/state.h"
#include "platform/dos.h"

namespace editor {
namespace {

namespace dos = platform::dos;

// The field's text over its bytes, read as chars so that it is copied and
// compared as one block.
template <std::size_t N>
std::string_view FieldText(const std::array<std::uint8_t, N>& field) {
  // A length byte beyond the capacity still stops at the field's end.
  std::size_t length = std::min<std::size_t>(field[0], N - 1);
  return {reinterpret_cast<const char*>(field.data() + 1), length};
}

// The field as read, or, when its text was changed, the new length and
// text over the bytes as read.
template <std::size_t N>
void PutField(std::uint8_t* out, const std::array<std::uint8_t, N>& asRead, const std::string& text) {
  std::copy(asRead.begin(), asRead.end(), out);
  if (text == FieldText(asRead)) return;
  std::size_t length = std::min(text.size(), N - 1);
  out[0] = static_cast<std::uint8_t>(length);
  std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length), out + 1);
}

void PutLittleEndian(std::uint8_t* out, std::uint32_t value, int width) {
  for (int i = 0; i < width; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t GetLittleEndian(const std::uint8_t* in, int width) {
  std::uint32_t value = 0;
  for (int i = 0; i < width; ++i) value |= static_cast<std::uint32_t>(in[i]) << (8 * i);
  return value;
}

std::string FormDatabasePath() {
  DatabasePath = DatabasePathFor(DatabaseDir);
  return DatabasePath;
}

// Opens the database with the mode, positioned at the record; any failure
// ends the program.
dos::RecordFile OpenAtRecord(std::uint16_t recordNumber, std::uint8_t mode) {
  const std::string path = FormDatabasePath();
  dos::SetOpenMode(mode);
  dos::RecordFile file;
  dos::OpenRecordFile(file, path, kRecordSize);
  dos::CheckLastFileOperation();
  dos::SeekRecord(file, recordNumber);
  dos::CheckLastFileOperation();
  return file;
}

void CloseChecked(dos::RecordFile& file) {
  dos::CloseRecordFile(file);
  dos::CheckLastFileOperation();
}

// Open, seek, read one record, close; the file is locked only for that
// moment.
void ReadOneRecord(std::uint16_t recordNumber, PlayerRecord& record) {
  dos::RecordFile file = OpenAtRecord(recordNumber, ReadingOpenMode());
  RecordBytes bytes{};
  dos::ReadRecord(file, bytes.data());
  dos::CheckLastFileOperation();
  CloseChecked(file);
  record = ParseRecord(bytes);
}

// The read and the write in one visit, so that no other program's write can
// come between them and be undone.
// With onlyWhereSeen, a changed field goes in only where the record as
// stored still holds the value seen, checked under the same lock.
SaveResult MergeIntoStored(std::uint16_t recordNumber, const PlayerRecord& seen, const PlayerRecord& edited,
                           bool onlyWhereSeen = false) {
  dos::RecordFile file = OpenAtRecord(recordNumber, dos::kExclusiveMode);
  RecordBytes bytes{};
  dos::ReadRecord(file, bytes.data());
  dos::CheckLastFileOperation();
  SaveResult result{ParseRecord(bytes), {}};
  PlayerRecord merged = result.stored;
  for (PlayerField field : kAllFields)
    if (FieldDiffers(edited, seen, field) && !(onlyWhereSeen && FieldDiffers(result.stored, seen, field)))
      CopyField(merged, edited, field);
  bytes = SerialiseRecord(merged);
  dos::SeekRecord(file, recordNumber);
  dos::CheckLastFileOperation();
  // Records are only ever overwritten: the file never grows.
  dos::OverwriteRecord(file, bytes.data());
  dos::CheckLastFileOperation();
  CloseChecked(file);
  result.written = ParseRecord(bytes);
  return result;
}

// Opens the database for one visit as every transfer does; false when it
// is not there (its directory included), the failure left unchecked for
// the caller. Any other failure ends the program.
bool OpenForVisit(dos::RecordFile& file) {
  const std::string path = FormDatabasePath();
  dos::SetOpenMode(ReadingOpenMode());
  const int result = dos::OpenRecordFile(file, path, kRecordSize);
  if (result == dos::kFileNotFound || result == dos::kPathNotFound) return false;
  dos::CheckLastFileOperation();
  return true;
}

std::uint32_t StoredRecordsOf(dos::RecordFile& file) {
  std::uint32_t records = 0;
  dos::RecordFileSize(file, records);
  dos::CheckLastFileOperation();
  return records;
}

std::uint16_t CountOpenRecords(dos::RecordFile& file) { return ReachableRecords(StoredRecordsOf(file)); }

}  // namespace

RecordBytes SerialiseRecord(const PlayerRecord& record) {
  RecordBytes bytes{};
  PutField(bytes.data() + offset::RealName, record.RealNameBytes, record.RealName);
  PutField(bytes.data() + offset::GameName, record.GameNameBytes, record.GameName);
  bytes[offset::PlayerNumber] = record.PlayerNumber;
  bytes[offset::VisitsToday] = record.VisitsToday;
  PutLittleEndian(&bytes[offset::KidsSold], static_cast<std::uint16_t>(record.KidsSold), 2);
  PutLittleEndian(&bytes[offset::Gems], static_cast<std::uint16_t>(record.Gems), 2);
  PutLittleEndian(&bytes[offset::Defense], static_cast<std::uint16_t>(record.Defense), 2);
  PutLittleEndian(&bytes[offset::Strength], static_cast<std::uint16_t>(record.Strength), 2);
  PutLittleEndian(&bytes[offset::Gold], static_cast<std::uint32_t>(record.Gold), 4);
  return bytes;
}

PlayerRecord ParseRecord(const RecordBytes& bytes) {
  PlayerRecord record;
  std::copy_n(bytes.begin() + offset::RealName, record.RealNameBytes.size(), record.RealNameBytes.begin());
  std::copy_n(bytes.begin() + offset::GameName, record.GameNameBytes.size(), record.GameNameBytes.begin());
  record.RealName.assign(FieldText(record.RealNameBytes));
  record.GameName.assign(FieldText(record.GameNameBytes));
  record.PlayerNumber = bytes[offset::PlayerNumber];
  record.VisitsToday = bytes[offset::VisitsToday];
  record.KidsSold = static_cast<std::int16_t>(GetLittleEndian(&bytes[offset::KidsSold], 2));
  record.Gems = static_cast<std::int16_t>(GetLittleEndian(&bytes[offset::Gems], 2));
  record.Defense = static_cast<std::int16_t>(GetLittleEndian(&bytes[offset::Defense], 2));
  record.Strength = static_cast<std::int16_t>(GetLittleEndian(&bytes[offset::Strength], 2));
  record.Gold = static_cast<std::int32_t>(GetLittleEndian(&bytes[offset::Gold], 4));
  return record;
}

PlayerRecord CurrentPlayer;
PlayerRecord SeenPlayer;
PlayerRecord SearchPlayer;

std::uint8_t ReadingOpenMode() { return ReadOnlyMode ? dos::kSharedReadMode : dos::kExclusiveMode; }

void InitDatabase() {
  CurrentPlayer = PlayerRecord{};
  SeenPlayer = PlayerRecord{};
  SearchPlayer = PlayerRecord{};
}

void LoadCurrentRecord() {
  ReadOneRecord(CurrentRecordIndex, CurrentPlayer);
  SeenPlayer = CurrentPlayer;
}

SaveResult SaveCurrentRecord() {
  SaveResult result = MergeIntoStored(CurrentRecordIndex, SeenPlayer, CurrentPlayer);
  CurrentPlayer = result.written;
  SeenPlayer = result.written;
  return result;
}

SaveResult SaveCurrentRecordWhereUnchanged() {
  SaveResult result = MergeIntoStored(CurrentRecordIndex, SeenPlayer, CurrentPlayer, true);
  CurrentPlayer = result.written;
  SeenPlayer = result.written;
  return result;
}

void LoadSearchRecord(std::uint16_t recordNumber) { ReadOneRecord(recordNumber, SearchPlayer); }

std::uint32_t CountStoredRecords() {
  dos::RecordFile file;
  if (!OpenForVisit(file)) return 1;
  const std::uint32_t count = StoredRecordsOf(file);
  CloseChecked(file);
  return count;
}

// Beyond 16 bits the count stays at the last record the index can name,
// instead of wrapping round to a count that hides the file's records.
std::uint16_t ReachableRecords(std::uint32_t records) {
  return static_cast<std::uint16_t>(std::min<std::uint32_t>(records, kReachableRecords));
}

std::uint16_t CountRecords() { return ReachableRecords(CountStoredRecords()); }

std::uint16_t ReadRecordRun(std::uint32_t first, std::span<RecordBytes> into, std::uint32_t& read) {
  read = 0;
  dos::RecordFile file;
  if (!OpenForVisit(file)) return 1;
  std::uint16_t count = CountOpenRecords(file);
  if (first < count && !into.empty()) {
    const auto wanted = std::min(static_cast<std::uint32_t>(into.size()), count - first);
    dos::SeekRecord(file, first);
    dos::CheckLastFileOperation();
    dos::ReadRecords(file, into.front().data(), wanted, read);
    dos::CheckLastFileOperation();
    // Shortened meanwhile by a program that ignores the lock: the records
    // that are there are all there is.
    if (read < wanted) count = static_cast<std::uint16_t>(first + read);
  }
  CloseChecked(file);
  return count;
}

std::uint16_t LoadPickedRecord(std::uint16_t (*pick)(std::uint16_t count)) {
  dos::RecordFile file;
  OpenForVisit(file);
  dos::CheckLastFileOperation();
  const std::uint16_t count = CountOpenRecords(file);
  CurrentRecordIndex = pick(count);
  dos::SeekRecord(file, CurrentRecordIndex);
  dos::CheckLastFileOperation();
  RecordBytes bytes{};
  dos::ReadRecord(file, bytes.data());
  dos::CheckLastFileOperation();
  CloseChecked(file);
  CurrentPlayer = ParseRecord(bytes);
  SeenPlayer = CurrentPlayer;
  return count;
}

}  // namespace editor

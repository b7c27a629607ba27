#include "editor/database.h"

#include <algorithm>

#include "display/utils.h"
#include "editor/state.h"
#include "platform/dos.h"

namespace editor {
namespace {

namespace dos = platform::dos;

constexpr std::uint8_t kExclusiveReadWrite = dos::kReadWriteAccess | dos::kDenyAll;

template <std::size_t N>
std::string FieldText(const std::array<std::uint8_t, N>& field) {
  // A length byte beyond the capacity still stops at the field's end.
  std::size_t length = std::min<std::size_t>(field[0], N - 1);
  return std::string(field.begin() + 1, field.begin() + 1 + static_cast<std::ptrdiff_t>(length));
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

// Open, seek, transfer one record, close; the file is locked only for that
// moment.
void TransferRecord(std::uint16_t recordNumber, PlayerRecord& record, bool write) {
  const std::string path = FormDatabasePath();
  dos::SetOpenMode(kExclusiveReadWrite);
  dos::RecordFile file;
  dos::OpenRecordFile(file, path, kRecordSize);
  dos::CheckLastFileOperation();
  dos::SeekRecord(file, recordNumber);
  dos::CheckLastFileOperation();
  RecordBytes bytes{};
  if (write) {
    bytes = SerialiseRecord(record);
    // Records are only ever overwritten: the file never grows.
    dos::OverwriteRecord(file, bytes.data());
  } else {
    dos::ReadRecord(file, bytes.data());
  }
  dos::CheckLastFileOperation();
  dos::CloseRecordFile(file);
  dos::CheckLastFileOperation();
  if (!write) record = ParseRecord(bytes);
}

// Opens the database for one visit as every transfer does; false when it
// is not there (its directory included), the failure left unchecked for
// the caller. Any other failure ends the program.
bool OpenForVisit(dos::RecordFile& file) {
  const std::string path = FormDatabasePath();
  dos::SetOpenMode(kExclusiveReadWrite);
  const int result = dos::OpenRecordFile(file, path, kRecordSize);
  if (result == dos::kFileNotFound || result == dos::kPathNotFound) return false;
  dos::CheckLastFileOperation();
  return true;
}

std::uint16_t CountOpenRecords(dos::RecordFile& file) {
  std::uint32_t records = 0;
  dos::RecordFileSize(file, records);
  dos::CheckLastFileOperation();
  // Beyond 16 bits the count stays at the last record the index can name,
  // instead of wrapping round to a count that hides the file's records.
  return static_cast<std::uint16_t>(std::min<std::uint32_t>(records, 0xFFFF));
}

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
  record.RealName = FieldText(record.RealNameBytes);
  record.GameName = FieldText(record.GameNameBytes);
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
PlayerRecord SearchPlayer;

void InitDatabase() {
  CurrentPlayer = PlayerRecord{};
  SearchPlayer = PlayerRecord{};
}

void LoadCurrentRecord() { TransferRecord(CurrentRecordIndex, CurrentPlayer, false); }

void SaveCurrentRecord() { TransferRecord(CurrentRecordIndex, CurrentPlayer, true); }

void LoadSearchRecord(std::uint16_t recordNumber) { TransferRecord(recordNumber, SearchPlayer, false); }

std::uint16_t CountRecords() {
  dos::RecordFile file;
  if (!OpenForVisit(file)) return 1;
  const std::uint16_t count = CountOpenRecords(file);
  dos::CloseRecordFile(file);
  dos::CheckLastFileOperation();
  return count;
}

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
  dos::CloseRecordFile(file);
  dos::CheckLastFileOperation();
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
  dos::CloseRecordFile(file);
  dos::CheckLastFileOperation();
  CurrentPlayer = ParseRecord(bytes);
  return count;
}

}  // namespace editor

// OMBPLAY.DAT: fixed-length 86-byte player records, read and written one at
// a time, the file opened, locked and closed around every transfer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace editor {

constexpr std::size_t kRecordSize = 86;
constexpr std::size_t kRealNameCapacity = 50;
constexpr std::size_t kGameNameCapacity = 20;

using RecordBytes = std::array<std::uint8_t, kRecordSize>;

// One player. The two names are the texts as the editor sees and edits them;
// the raw field bytes (length byte, then every character byte) are kept as
// read, so that the bytes behind a shorter text, and a field that is not
// edited, go back to the file exactly as they came.
struct PlayerRecord {
  std::string RealName;  // at most kRealNameCapacity characters
  std::string GameName;  // at most kGameNameCapacity characters
  std::uint8_t PlayerNumber = 0;
  std::uint8_t VisitsToday = 0;
  std::int16_t KidsSold = 0;
  std::int16_t Gems = 0;
  std::int16_t Defense = 0;
  std::int16_t Strength = 0;
  std::int32_t Gold = 0;

  std::array<std::uint8_t, kRealNameCapacity + 1> RealNameBytes{};
  std::array<std::uint8_t, kGameNameCapacity + 1> GameNameBytes{};
};

// Offsets of the fields within a record.
namespace offset {
constexpr std::size_t RealName = 0;
constexpr std::size_t GameName = 51;
constexpr std::size_t PlayerNumber = 72;
constexpr std::size_t VisitsToday = 73;
constexpr std::size_t KidsSold = 74;
constexpr std::size_t Gems = 76;
constexpr std::size_t Defense = 78;
constexpr std::size_t Strength = 80;
constexpr std::size_t Gold = 82;
}  // namespace offset

// The record as stored: little-endian integers, counted strings. A name
// field whose text was not changed is written with its bytes as read; a
// changed one gets the new length byte and text over the bytes as read.
RecordBytes SerialiseRecord(const PlayerRecord& record);
// A length byte beyond the capacity gives the first capacity characters.
PlayerRecord ParseRecord(const RecordBytes& bytes);

// The record at CurrentRecordIndex: shown on the screen, changed by the
// field editors.
extern PlayerRecord CurrentPlayer;
// CurrentPlayer as the file held it at its last read or write: what the
// operator was shown before changing it, so that a save knows which fields
// the operator changed.
extern PlayerRecord SeenPlayer;
// The name search's reading buffer.
extern PlayerRecord SearchPlayer;

// The open mode of every read: the exclusive lock for reading and writing,
// or, in ReadOnlyMode, a lock shared with other readers on a file opened
// for reading only.
std::uint8_t ReadingOpenMode();

// Clears the records.
void InitDatabase();

// What a save found and left: the record as the file held it at the moment
// of the write, and as written.
struct SaveResult {
  PlayerRecord stored;
  PlayerRecord written;
};

// Each forms DatabasePath afresh and moves one record between memory and
// the file; any file failure ends the program with the run-time error
// report.
void LoadCurrentRecord();
// One visit under the exclusive lock: reads record CurrentRecordIndex as it
// is stored now, puts into it every field in which CurrentPlayer differs
// from SeenPlayer and writes it back, so that what another program stored
// meanwhile in the other fields stays. A save that changes nothing writes
// the stored bytes back. CurrentPlayer and SeenPlayer become the record as
// written.
SaveResult SaveCurrentRecord();
// The same, but a field goes in only where the record as stored still holds
// SeenPlayer's value; one that another program changed since stays as it
// is stored (an undo never puts back over a newer change).
SaveResult SaveCurrentRecordWhereUnchanged();
void LoadSearchRecord(std::uint16_t recordNumber);
// The record index has 16 bits: records past this many cannot be shown.
constexpr std::uint32_t kReachableRecords = 0xFFFF;
// A count of records held to what the index can reach.
std::uint16_t ReachableRecords(std::uint32_t records);
// Whole records in the file, at most 65,535; 1 when the file does not exist.
std::uint16_t CountRecords();
// The same without the cap.
std::uint32_t CountStoredRecords();

// The most records one visit to the file reads.
constexpr std::uint32_t kRecordsPerVisit = 256;

// One visit to the file, opened and locked as for every transfer: its whole
// records counted (as CountRecords counts them) and as many as `into`
// holds from `first` on read in one go; `read` tells how many came, fewer
// when the file ends sooner. The lock is held for that one read only.
// Returns the count. A missing file counts 1 and gives no records.
std::uint16_t ReadRecordRun(std::uint32_t first, std::span<RecordBytes> into, std::uint32_t& read);

// Moving to another record in one visit: the count taken, `pick` turning it
// into the record to show, which becomes CurrentRecordIndex and is read
// into CurrentPlayer. Returns the count, for the screen that follows.
std::uint16_t LoadPickedRecord(std::uint16_t (*pick)(std::uint16_t count));

}  // namespace editor

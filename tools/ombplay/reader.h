// Reading a player database for display: every whole record, as the editor
// reads it, in short visits under a shared lock.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "editor/database.h"

namespace ombplay {

// More records than the editor can count is not a player database.
constexpr std::uint32_t kMaxRecords = 65535;

struct StoredRecord {
  std::uint32_t number = 0;  // counted from 1, as the editor shows it
  editor::RecordBytes bytes{};
  editor::PlayerRecord player;
  // Damage and values outside what the editor lets the operator store.
  std::vector<std::string> notes;
};

struct Database {
  std::string hostPath;
  std::vector<StoredRecord> records;
  // Bytes after the last whole record: never part of any record.
  std::uint64_t trailingBytes = 0;
};

// The remarks about one record: a length byte beyond its capacity, and each
// value outside the range the editor allows for it.
std::vector<std::string> RecordNotes(const editor::RecordBytes& bytes, const editor::PlayerRecord& player);
// Only the values outside the editor's ranges ("gems 6,000 is outside
// 0-5,000").
std::vector<std::string> RangeNotes(const editor::PlayerRecord& player);

// The file's whole records as stored, before anything is made of them: a
// dump that formats one record after another needs no more.
struct StoredFile {
  std::string hostPath;
  std::vector<editor::RecordBytes> records;
  std::uint64_t trailingBytes = 0;  // after the last whole record
};

// Reads the file named as in ROVADOD.CFG (a DOS name, or a host path; found
// without regard to letter case): the records it holds at the first visit,
// in visits of up to 256 records, each one read under a lock that other
// readers share and no writer, with the file left free a moment between two
// (tools/ombplay/visit_pacer.h). So a record is never read half-written and
// the add-on never waits long; records of two visits may lie on either side
// of another program's write. A file shortened meanwhile is read to its new
// end, or refused (100) when records already read are no longer in it.
// `run` is given each visit's records once the lock is let go: the number
// of the first (from 1), the records, and how many the read is to give.
// `file` gets the host path and the bytes after the last whole record; its
// records are left to the caller. 0, or the DOS error number with a message
// in plain words.
using RecordRun =
    std::function<void(std::uint32_t number, std::span<const editor::RecordBytes> records, std::uint32_t total)>;
int ReadRecordRuns(const std::string& name, const RecordRun& run, StoredFile& file, std::string& message);
// The same, every record kept in `file`.
int ReadStoredFile(const std::string& name, StoredFile& file, std::string& message);
int ReadDatabase(const std::string& name, Database& database, std::string& message);

// Record `number` (from 1) as the dump shows it: parsed, with its notes.
void DescribeRecord(std::uint32_t number, const editor::RecordBytes& bytes, StoredRecord& record);
// Every record of the file so.
Database DescribeFile(const StoredFile& file);

// How many whole records the file holds, measured as ReadDatabase measures
// it, for the commands that change records in visits of their own and must
// refuse a file that is no player database before any visit. 0, or the DOS
// error number with a message in plain words (100 for too many records, in
// ReadDatabase's words).
int CountRecords(const std::string& name, std::uint32_t& count, std::string& message);

}  // namespace ombplay

// Reading a player database for display: every whole record, as the editor
// reads it, in one short visit under a shared lock.
#pragma once

#include <cstdint>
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

// The file's whole records as stored, from one short visit under a shared
// lock, before anything is made of them: a dump that formats one record
// after another needs no more.
struct StoredFile {
  std::string hostPath;
  std::vector<editor::RecordBytes> records;
  std::uint64_t trailingBytes = 0;  // after the last whole record
};

// Reads the file named as in ROVADOD.CFG (a DOS name, or a host path; found
// without regard to letter case). 0, or the DOS error number with a message
// in plain words.
int ReadStoredFile(const std::string& name, StoredFile& file, std::string& message);
int ReadDatabase(const std::string& name, Database& database, std::string& message);

// Record `number` (from 1) as the dump shows it: parsed, with its notes.
void DescribeRecord(std::uint32_t number, const editor::RecordBytes& bytes, StoredRecord& record);
// Every record of the file so.
Database DescribeFile(const StoredFile& file);

// How many whole records the file holds, measured as ReadDatabase measures
// it, for the commands that change records one visit at a time and must
// refuse a file that is no player database before any visit. 0, or the DOS
// error number with a message in plain words (100 for too many records, in
// ReadDatabase's words).
int CountRecords(const std::string& name, std::uint32_t& count, std::string& message);

}  // namespace ombplay

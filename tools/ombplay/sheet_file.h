// The sheet that ombplay import reads: a file read a block at a time as its
// rows are wanted, so that a large sheet is never held whole. Every byte
// counts as it is (a cell may hold any UTF-8, a CR, a Ctrl+Z); the file is
// read to the size it had when opened, or to a sooner end when another
// program cut it meanwhile.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/dos.h"
#include "tools/ombplay/csv.h"

namespace ombplay {

class SheetFile {
 public:
  // Opened without a lock, as every DOS name is found: 0, or the DOS error
  // with the file services' account of it.
  int Open(const std::string& name, std::string& message);
  std::uint32_t Size() const { return size_; }

  // The next row; false at the end, or once the file could not be read
  // (Error) or is not well-formed CSV (Problem).
  bool Next(CsvRow& row);

  // After the database's failure, which may have closed every open file:
  // the reading goes on from where it was, in a file opened afresh.
  void Reopen();

  int Error() const { return error_; }
  const std::string& Message() const { return message_; }
  const std::string& Problem() const { return reader_.Problem(); }

 private:
  int Fail(int err, std::string& message);
  // The next block into the reader; false once it failed.
  bool Read();
  // Up to `room` bytes more; `last` once the file is read to its end, and
  // then closed.
  std::uint32_t ReadInto(std::span<char> room, bool& last);
  // The rest of the file, read for its failure only.
  void Drain();
  void Close();

  std::string name_;
  platform::dos::RecordFile file_;
  bool open_ = false;
  std::uint32_t size_ = 0, done_ = 0;
  CsvReader reader_;
  int error_ = 0;
  std::string message_;
};

}  // namespace ombplay

// Another program that writes the database all the time, as the add-on
// does: a child process that, until stopped, takes the exclusive lock, adds
// one to a little-endian field of the next record, and gives the lock back,
// round and round every fifth of a millisecond. At the end it reports how
// often it changed each record.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ombplaytest {

class FieldWriter {
 public:
  // The field at `offset` in each record, of `width` bytes (1 or 2), of the
  // first `records` records of the file.
  FieldWriter(const std::string& host, std::uint32_t records, std::size_t offset, std::size_t width);
  ~FieldWriter();
  FieldWriter(const FieldWriter&) = delete;
  FieldWriter& operator=(const FieldWriter&) = delete;

  // True once the child has made its first change.
  bool Started() const { return started_; }

  // Stops the child: how often it changed each record; empty when it failed.
  std::vector<std::uint32_t> Stop();

 private:
  std::uint32_t records_;
  pid_t child_ = -1;
  int stop_ = -1;
  int counts_ = -1;
  bool started_ = false;
};

}  // namespace ombplaytest

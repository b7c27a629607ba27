/*
 * Forks a child that counts up a field in record after record and tallies its rounds. Three pipes
 * join the processes: a byte on one ends the constructor's wait, closing another stops the child,
 * and the last carries the tallies back to Stop, which also reaps the child.
 */
#include "tests/tools/field_writer.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "editor/database.h"

namespace ombplaytest {

FieldWriter::FieldWriter(const std::string& host, std::uint32_t records, std::size_t offset, std::size_t width)
    : records_(records) {
  int started[2], stop[2], counts[2];
  if (::pipe(started) != 0 || ::pipe(stop) != 0 || ::pipe(counts) != 0) throw std::runtime_error("pipe");
  child_ = ::fork();
  if (child_ < 0) throw std::runtime_error("fork");
  if (child_ == 0) {
    ::close(started[0]);
    ::close(stop[1]);
    ::close(counts[0]);
    ::fcntl(stop[0], F_SETFL, O_NONBLOCK);
    std::vector<std::uint32_t> done(records, 0);
    int fd = ::open(host.c_str(), O_RDWR);
    bool ok = fd >= 0;
    for (std::uint64_t n = 0; ok; ++n) {
      char c;
      // Non-blocking, so an open but empty pipe gives -1 and the loop goes on; end of file gives
      // 0.
      if (::read(stop[0], &c, 1) >= 0) break;  // the parent closed its end
      const auto r = static_cast<std::uint32_t>(n % records);
      const auto at = static_cast<off_t>(r * editor::kRecordSize + offset);
      // Start and length stay zero, which locks the whole file however far it grows.
      struct flock lock{};
      lock.l_type = F_WRLCK;
      lock.l_whence = SEEK_SET;
      ok = ::fcntl(fd, F_SETLKW, &lock) == 0;
      unsigned char v[2] = {0, 0};
      ok = ok && ::pread(fd, v, width, at) == static_cast<ssize_t>(width);
      // Wraps within the width: two bytes FF 00 become 00 01, a single FF becomes 00.
      const auto value = static_cast<std::uint16_t>((v[0] | (v[1] << 8)) + 1);
      v[0] = static_cast<unsigned char>(value);
      v[1] = static_cast<unsigned char>(value >> 8);
      ok = ok && ::pwrite(fd, v, width, at) == static_cast<ssize_t>(width);
      lock.l_type = F_UNLCK;
      ::fcntl(fd, F_SETLK, &lock);
      ++done[r];
      if (n == 0) (void)!::write(started[1], "s", 1);
      // As a game writes: often, but with the file free most of the
      // time (one that never lets go gets the DOS error 5 it deserves).
      ::usleep(200);
    }
    bool whole = ::write(counts[1], done.data(), done.size() * sizeof done[0]) ==
                 static_cast<ssize_t>(done.size() * sizeof done[0]);
    ::_exit(ok && whole ? 0 : 1);
  }
  ::close(started[1]);
  ::close(stop[0]);
  ::close(counts[1]);
  stop_ = stop[1];
  counts_ = counts[0];
  char c;
  // A child that exits without sending the byte closes the pipe, so this reads 0 instead of
  // hanging.
  started_ = ::read(started[0], &c, 1) == 1;
  ::close(started[0]);
}

std::vector<std::uint32_t> FieldWriter::Stop() {
  ::close(stop_);
  std::vector<std::uint32_t> done(records_, 0);
  std::size_t want = done.size() * sizeof done[0], got = 0;
  while (got < want) {
    // Read before waitpid, since a child blocked on a full pipe would never exit.
    ssize_t n = ::read(counts_, reinterpret_cast<char*>(done.data()) + got, want - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(counts_);
  int status = 0;
  ::waitpid(child_, &status, 0);
  // Keeps the destructor from stopping it a second time.
  child_ = -1;
  if (got != want || !WIFEXITED(status) || WEXITSTATUS(status) != 0) done.clear();
  return done;
}

FieldWriter::~FieldWriter() {
  if (child_ > 0) Stop();
}

}  // namespace ombplaytest

/*
 * Runs a thread that locks the whole file, may rewrite its first bytes, and unlocks it, until Stop
 * sets the flag and joins it. The waits and the write result are plain members filled by that
 * thread, so read them after Stop has returned. The destructor stops the thread before closing the
 * descriptor it uses.
 */
#include "lock_taker.h"

#include <fcntl.h>
#include <unistd.h>

namespace bench {

using Clock = std::chrono::steady_clock;

LockTaker::LockTaker(const std::string& path, LockVisit visit)
    : fd_(open(path.c_str(), O_RDWR | O_CLOEXEC)), visit_(visit) {
  thread_ = std::thread([this] { Run(); });
}

LockTaker::~LockTaker() {
  Stop();
  if (fd_ >= 0) close(fd_);
}

void LockTaker::Stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

void LockTaker::Run() {
  constexpr std::size_t kRecord = 86;
  char record[kRecord];
  if (visit_.writeRecord && pread(fd_, record, kRecord, 0) != static_cast<ssize_t>(kRecord)) writesHeld_ = false;
  auto next = Clock::now();
  while (!stop_) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    auto start = Clock::now();
    // A file that could not be opened ends the thread here, with no waits noted.
    if (fcntl(fd_, F_SETLKW, &lock) != 0) return;
    waits_.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    if (visit_.writeRecord && pwrite(fd_, record, kRecord, 0) != static_cast<ssize_t>(kRecord)) writesHeld_ = false;
    if (visit_.hold.count() > 0) std::this_thread::sleep_until(Clock::now() + visit_.hold);
    lock.l_type = F_UNLCK;
    fcntl(fd_, F_SETLK, &lock);
    // Counted from the last due time, not from now: a visit of 3 ms is followed by 7 ms of sleep.
    next += std::chrono::milliseconds(10);
    std::this_thread::sleep_until(next);
  }
}

}  // namespace bench

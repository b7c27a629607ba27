// The add-on's stand-in in the contention benchmarks: another thread of
// the benchmark (so another process than the program measured) that every
// 10 ms waits for the whole file's exclusive lock, does its work under it
// and lets go, noting how long each wait took.
#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace bench {

struct LockVisit {
  // How long the lock is held once taken.
  std::chrono::microseconds hold{1000};
  // Writes the first record under the lock (its own bytes again, so that
  // a copy of the file can still be checked against it).
  bool writeRecord = false;
};

class LockTaker {
 public:
  explicit LockTaker(const std::string& path, LockVisit visit = {});
  ~LockTaker();
  LockTaker(const LockTaker&) = delete;
  LockTaker& operator=(const LockTaker&) = delete;

  void Stop();
  const std::vector<double>& WaitsMs() const { return waits_; }
  // Records written; false when a write failed.
  bool WritesHeld() const { return writesHeld_; }

 private:
  void Run();

  int fd_;
  LockVisit visit_;
  std::atomic<bool> stop_{false};
  bool writesHeld_ = true;
  std::vector<double> waits_;
  std::thread thread_;
};

}  // namespace bench

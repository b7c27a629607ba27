// Mouse reports on their way into the mouse driver's state. A report that
// changes the buttons waits until the program has read the state since the
// change before it (or a short while has passed), so that a click whose
// press and release arrive together still shows its press to a program that
// polls the buttons; a report that only moves the pointer goes at once.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>

#include "platform/terminal/decoder.h"

namespace platform::terminal {

class MouseQueue {
 public:
  // How long a change waits for the program to read the one before it.
  static constexpr std::uint64_t kSeenWaitMs = 250;

  void Push(const InputEvent& report) { pending_.push_back(report); }
  // Applies what may go now; true when anything was applied.
  bool Deliver(std::uint64_t nowMs);
  // When a waiting report may go regardless; nullopt when none waits.
  std::optional<std::uint64_t> Deadline() const;
  bool Empty() const { return pending_.empty(); }

 private:
  std::deque<InputEvent> pending_;
  std::uint16_t appliedButtons_ = 0;
  bool changeUnseen_ = false;
  std::uint64_t readsAtChange_ = 0;
  std::uint64_t deadline_ = 0;
};

}  // namespace platform::terminal

/*
 * Applies queued reports in arrival order and stops at the first button change that must wait,
 * holding later moves behind it.
 */
#include "platform/terminal/mouse.h"

#include "platform/backend.h"

namespace platform::terminal {

bool MouseQueue::Deliver(std::uint64_t nowMs) {
  bool any = false;
  while (!pending_.empty()) {
    const InputEvent& e = pending_.front();
    bool changesButtons = e.buttons != appliedButtons_;
    // A press applied at 1000 holds its release until a read or 1250.
    if (changesButtons && changeUnseen_ && MouseReads() == readsAtChange_ && nowMs < deadline_) break;
    ApplyMouseReport(e.buttons, e.column, e.row, e.shift);
    if (changesButtons) {
      appliedButtons_ = e.buttons;
      changeUnseen_ = true;
      readsAtChange_ = MouseReads();
      deadline_ = nowMs + kSeenWaitMs;
    }
    pending_.pop_front();
    any = true;
  }
  return any;
}

std::optional<std::uint64_t> MouseQueue::Deadline() const {
  if (pending_.empty()) return std::nullopt;
  // Current once Deliver has stopped at a held change.
  return deadline_;
}

}  // namespace platform::terminal

#include "tools/ombplay/visit_pacer.h"

#include <thread>

namespace ombplay {

void VisitPacer::BeforeVisit() const {
  if (!freed_) return;
  // A sleep's least is longer than the pause, so the time is given away
  // instead (a program waiting on the same processor runs meanwhile).
  while (std::chrono::steady_clock::now() - *freed_ < kLeaveFree) std::this_thread::yield();
}

void VisitPacer::LetGo() { freed_ = std::chrono::steady_clock::now(); }

}  // namespace ombplay

// The pause between two visits of a command that visits the database again
// and again (reading it in runs, changing it in runs): the file is left free
// a moment, so that a program waiting for the lock (the add-on) gets it.
// A released lock goes to whoever asks first, and without the pause the
// next visit would ask before the waiting program has woken: it would wait
// for the whole command.
#pragma once

#include <chrono>
#include <optional>

namespace ombplay {

class VisitPacer {
 public:
  // How long the file is left free.
  static constexpr std::chrono::microseconds kLeaveFree{50};

  // Returns once the file has been free for kLeaveFree since the last
  // visit let go; at once before the first visit.
  void BeforeVisit() const;
  // The visit has let go of the file now.
  void LetGo();

 private:
  std::optional<std::chrono::steady_clock::time_point> freed_;
};

}  // namespace ombplay

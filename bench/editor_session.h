// The real editor started in a pseudo-terminal on a sample database, up to
// its first complete screen.
#pragma once

#include <memory>

#include "pty_program.h"
#include "workplace.h"

namespace bench {

struct EditorSession {
  explicit EditorSession(std::size_t records = 25);
  Workplace place;
  std::unique_ptr<PtyProgram> program;
  // False when the editor screen did not come.
  bool ready = false;
};

// The editor started in the workplace, as the operator starts it.
Launch EditorLaunch(const Workplace& place);

// The editor screen is complete once its last line is there.
bool EditorScreenShown(const PtyProgram& program);

// The end of a synchronised update: every present ends with it.
inline constexpr std::string_view kUpdateEnd = "\x1b[?2026l";

}  // namespace bench

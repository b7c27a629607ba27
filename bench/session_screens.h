// The screens of a real editing session, recorded on the headless machine:
// page 0 and the cursor at every moment the program was about to wait, that
// is every screen a terminal would have been sent.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/pc.h"

namespace bench {

struct ScreenShot {
  std::array<platform::Cell, platform::kScreenCells> cells{};
  int cursorColumn0 = 0, cursorRow0 = 0;
  bool cursorVisible = false;
  bool blockCursor = false;
  std::string step;  // what the operator had just done
};

// The editor on the 25-record sample database: paging through every record
// and back, the player-number notice, each field's prompt opened, typed
// into and closed, the search, the stats reset, the credits.
std::vector<ScreenShot> RecordSession();

}  // namespace bench

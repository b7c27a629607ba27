#include "platform/terminal.h"

namespace platform {

bool StartTerminal(std::string& error) {
  error = "the terminal back end is not built yet";
  return false;
}

}  // namespace platform

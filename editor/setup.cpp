#include "editor/setup.h"

#include <string>

#include "display/utils.h"
#include "editor/config.h"
#include "editor/presentation.h"

namespace editor {

void RunFirstTimeSetup() {
  const std::string answer = Shown().AskText(60, "Enter dir. path to Ombervale IGM", " Installation ", "");
  // Not checked: a wrong directory shows up as the missing-database notice,
  // which names the path that was looked for.
  display::AppendLine(display::AddBackslash(display::UpperCase(answer)), kConfigFileName, true);
}

}  // namespace editor

#include "editor/setup.h"

#include <string>

#include "display/utils.h"
#include "editor/config.h"
#include "toolkit/forms/prompts.h"

namespace editor {

void RunFirstTimeSetup() {
  const std::string answer = toolkit::PromptString(0, 0, 60, "Enter dir. path to Ombervale IGM", " Installation ", "",
                                                   false);
  // Not checked: a wrong directory shows up as the missing-database notice,
  // which names the path that was looked for.
  display::AppendLine(display::AddBackslash(display::UpperCase(answer)), kConfigFileName, true);
}

}  // namespace editor

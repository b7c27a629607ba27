// The credits box shown when the operator leaves the editor.
#pragma once

#include <string>

namespace editor {

extern const std::string ReleaseDateText;

// The version, the release date and the database path in one message box;
// returns when the operator closes it.
void ShowCredits();

}  // namespace editor

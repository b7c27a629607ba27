// The line presentation: the record as ten lines, a command per line,
// prompts and questions on one line each, messages printed and not waited
// for. Text goes out and comes in through platform/line.h.
#pragma once

#include <memory>

#include "editor/presentation.h"

namespace editor {

std::unique_ptr<Presentation> MakeLinePresentation();

}  // namespace editor

// The file services' plain-words account of their last failure, for a
// message instead of the editor's run-time error report: without the
// report's final full stop, as ombplay's messages end.
#pragma once

#include <string>

namespace ombplay {

// Also closes every file still open, as the report would.
std::string LastFileFailure();

}  // namespace ombplay

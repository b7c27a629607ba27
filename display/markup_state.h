// The library-wide switch for backtick colour codes: off after the library
// starts, on once the editor has prepared its screen.
#pragma once

namespace display {

// When false, backticks are ordinary characters and only tilde commands act.
extern bool BacktickTranslation;

}  // namespace display

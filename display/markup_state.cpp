/*
 * Defines the single flag shared by code that includes the header.
 */
#include "display/markup_state.h"

namespace display {

bool BacktickTranslation = false;

}  // namespace display

// How DOS compares names: without regard to letter case, with * and ? in
// the last component of a search.
#pragma once

#include <string>

namespace platform::dos {

// DOS wildcard match of one name, case-blind.
bool WildcardMatch(const std::string& pattern, const std::string& name);

// Case-blind as DOS compares names: a-z and A-Z are the same.
bool SameName(const std::string& a, const std::string& b);

}  // namespace platform::dos

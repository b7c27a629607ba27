// Record numbers, counts and entry numbers as an operator types them on a
// command line or a sheet holds them: the one rule every reader of such a
// number follows, so that none takes what another refuses.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace display {

// The number the text is, when it is nothing but decimal digits (at least
// one; leading zeros allowed) and lies from min to max; nullopt for any
// other text: a sign (+ or -), a blank, a fraction, a value out of range.
std::optional<std::uint64_t> ParseWhole(std::string_view text, std::uint64_t min, std::uint64_t max);

}  // namespace display

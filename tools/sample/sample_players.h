// The deterministic sample database: the same records on every run, for the
// tools, the demonstration and the tests.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "editor/database.h"

namespace sample {

constexpr std::size_t kSamplePlayerCount = 25;

// The 25 hand-made players: colour-coded names, empty and full-length
// names, all-zero stats, negative values, every field at its maximum, a
// player number above 160, bytes behind a short name that are not zero.
std::vector<editor::PlayerRecord> SamplePlayers();

// count players: the 25 above first (or the first count of them), then
// generated ones, the same for the same count.
std::vector<editor::PlayerRecord> SamplePlayers(std::size_t count);

// The records as the file holds them.
std::vector<std::uint8_t> DatabaseBytes(const std::vector<editor::PlayerRecord>& players);

// Writes count sample players to the host file; false with a reason when
// the file cannot be written.
bool WriteSampleDatabase(const std::string& hostPath, std::size_t count, std::string& error);

}  // namespace sample

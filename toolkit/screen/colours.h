// The active colour scheme: 135 attributes that every component takes its
// colours from, copied at start-up from the colour or the monochrome table.
#pragma once

#include <array>
#include <cstdint>

namespace toolkit {

constexpr int kSchemeSize = 135;
using SchemeTable = std::array<std::uint8_t, kSchemeSize>;

extern SchemeTable ColorScheme;
extern const SchemeTable ColorTable;
extern const SchemeTable MonoTable;
extern bool SchemeIsMono;
extern bool SchemeReady;

void UseColorTable();
void UseMonoTable();
// Start-up: the table that ColorInUse asks for; SchemeReady = true.
void SetColorScheme();

}  // namespace toolkit

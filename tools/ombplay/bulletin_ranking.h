// Who a score bulletin shows and in which order: the players ranked by one
// of their numbers, highest first. The formats that draw it are
// bulletin_text.h (ANSI and ASCII) and bulletin_html.h; the command is
// bulletin.h.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "display/markup.h"
#include "editor/database.h"
#include "editor/player_fields.h"

namespace ombplay {

struct BulletinColumns {
  editor::PlayerField by = editor::PlayerField::Gold;
  std::vector<editor::PlayerField> shown;  // after the ranked value, numbers only
  std::optional<std::uint32_t> top = 10;   // nullopt: every player
};

struct RankedPlayer {
  std::uint32_t rank = 0;    // players with equal values share the rank of the first
  std::uint32_t record = 0;  // from 1
  std::string name;          // the KESH name as stored, colour codes and all
  std::vector<std::int64_t> values;  // the ranked value, then each shown column's
};

// Takes the records as they are read, run by run, and keeps only what the
// bulletin shows of each. A record with no real name and no KESH name is
// no player and is left out.
class BulletinRanking {
 public:
  explicit BulletinRanking(BulletinColumns columns) : columns_(std::move(columns)) {}
  void Add(std::uint32_t number, std::span<const editor::RecordBytes> records);
  // Highest value first, equal values in the order of their records; the
  // first `top` of them.
  std::vector<RankedPlayer> Ranked() const;
  const BulletinColumns& Columns() const { return columns_; }

 private:
  BulletinColumns columns_;
  std::vector<RankedPlayer> players_;
};

// A KESH name as the game shows it: its colour codes carried out from
// `attribute` (a tilde in it is text, as on the editor's screen), and, when `censor` is set, the censor list's words in it
// turned into '*' (display::Censored on its visible characters).
std::vector<display::ShownChar> ShownName(const std::string& name, std::uint8_t attribute, bool censor);

}  // namespace ombplay

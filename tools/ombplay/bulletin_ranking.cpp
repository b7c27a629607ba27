/*
 * Reduces each record to its number, name and column values while the file is read, and sorts only
 * when asked. Ranked works on a copy, so the collected players stay in record order. ShownName
 * prepares a name for either kind of bulletin.
 */
#include "tools/ombplay/bulletin_ranking.h"

#include <algorithm>

#include "display/censor.h"
#include "editor/player_fields.h"
#include "editor/screen.h"

namespace ombplay {

void BulletinRanking::Add(std::uint32_t number, std::span<const editor::RecordBytes> records) {
  for (const editor::RecordBytes& bytes : records) {
    const editor::PlayerRecord player = editor::ParseRecord(bytes);
    // Counted before the empty records are skipped, so the number remains the position in the
    // file.
    const std::uint32_t record = number++;
    if (player.RealName.empty() && player.GameName.empty()) continue;
    RankedPlayer& ranked = players_.emplace_back();
    ranked.record = record;
    ranked.name = player.GameName;
    ranked.values.push_back(editor::FieldNumber(player, columns_.by));
    for (editor::PlayerField field : columns_.shown) ranked.values.push_back(editor::FieldNumber(player, field));
  }
}

std::vector<RankedPlayer> BulletinRanking::Ranked() const {
  std::vector<RankedPlayer> ranked = players_;
  // Records come in order, so a stable sort keeps equal values so.
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const RankedPlayer& a, const RankedPlayer& b) { return a.values[0] > b.values[0]; });
  if (columns_.top && ranked.size() > *columns_.top) ranked.resize(*columns_.top);
  // Values 500, 300, 300, 100 get the ranks 1, 2, 2, 4: a tie copies the rank above it, and the
  // next player takes his position.
  for (std::size_t i = 0; i < ranked.size(); ++i)
    ranked[i].rank = i > 0 && ranked[i].values[0] == ranked[i - 1].values[0] ? ranked[i - 1].rank
                                                                              : static_cast<std::uint32_t>(i + 1);
  return ranked;
}

std::vector<display::ShownChar> ShownName(const std::string& name, std::uint8_t attribute, bool censor) {
  std::vector<display::ShownChar> shown = display::ShownChars(display::TranslateBackticks(editor::NameMarkup(name)), attribute);
  if (!censor) return shown;
  // The words are looked for in the text without its colours, so a colour change inside a word
  // does not hide it. The result goes back by index and must therefore be as long as the text was.
  std::string visible;
  for (const display::ShownChar& c : shown) visible += c.ch;
  visible = display::Censored(visible);
  for (std::size_t i = 0; i < shown.size(); ++i) shown[i].ch = visible[i];
  return shown;
}

}  // namespace ombplay

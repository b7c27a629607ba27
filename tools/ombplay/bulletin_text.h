// The score bulletin as a text file for the BBS's bulletin menu: a box of
// the toolkit's double frame around a title and the table, at most 79
// columns, CR LF line ends and a Ctrl-Z at the end, as DOS bulletin files
// have. ANSI: code page 437 with colour sequences; ASCII: the same layout in
// plain ASCII (+ - | frames), no colour. The page for the web is
// bulletin_html.h.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "display/markup.h"
#include "tools/ombplay/bulletin_ranking.h"

namespace ombplay {

// Widest line of a text bulletin: a line of 80 wraps on some terminals.
constexpr std::size_t kBulletinWidth = 79;

struct BulletinPage {
  std::string title;  // code page 437, plain text
  BulletinColumns columns;
  std::vector<RankedPlayer> players;
  bool censor = true;
};

// The column headers and the widest text each column can hold, whatever
// the file holds, so that the layout is the same every hour: the rank,
// "Player" (20 characters, as the KESH name has), the ranked value, then
// each shown column.
struct BulletinColumn {
  std::string header;
  std::size_t width;
};
std::vector<BulletinColumn> BulletinTable(const BulletinColumns& columns);

// A number as the editor's screen shows the field's value (gold, gems,
// defense and strength with thousands separators).
std::string BulletinValue(editor::PlayerField field, std::int64_t value);

// The default title: "Ombervale: the top 10 by Gold", "Ombervale: every
// player by Gold".
std::string BulletinTitle(const BulletinColumns& columns);

// Whether the title and the table fit in kBulletinWidth: empty, or the
// reason in plain words. The page's lines and files assume they do.
std::string BulletinFits(const std::string& title, const BulletinColumns& columns);

using BulletinLine = std::vector<display::ShownChar>;
// The lines, each a row of code page 437 characters with their colours.
std::vector<BulletinLine> BulletinLines(const BulletinPage& page);

// The file's bytes.
std::string AnsiBulletin(const BulletinPage& page);
std::string AsciiBulletin(const BulletinPage& page);

}  // namespace ombplay

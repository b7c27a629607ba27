/*
 * Writes the page from top to bottom into one string: the fixed head, the title, the styles with a
 * class for each PC colour, the header cells from BulletinTable, then one row for each ranked
 * player. Columns and values come from the same helpers as the text bulletins, so both show the
 * same figures. Only names carry colour runs; the other cells are coloured by the style sheet.
 */
#include "tools/ombplay/bulletin_html.h"

#include "platform/escape.h"
#include "tools/svg/screen_svg.h"

namespace ombplay {
namespace {

// The head is left open here: HtmlBulletin adds the title and the styles and then closes it. The
// page's own style block needs 'unsafe-inline' in the policy; without it the browser would ignore
// the colours and the layout.
constexpr const char* kHead =
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
    "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">\n";

constexpr const char* kStyle =
    "body{margin:0;padding:1rem;background:#000;color:#aaaaaa;"
    "font-family:\"DejaVu Sans Mono\",Consolas,monospace;font-size:1rem}\n"
    "table{margin:0 auto;border-collapse:collapse;border:3px double #5555ff}\n"
    "caption{padding:.6rem;color:#ffffff;font-weight:bold;font-size:1.2rem}\n"
    "th,td{padding:.25rem .7rem;text-align:right;white-space:nowrap}\n"
    "th{color:#55ffff;border-bottom:1px solid #5555ff}\n"
    "th.player,td.player{text-align:left}\n"
    "td.ranked{color:#55ff55}\n"
    "main{overflow-x:auto}\n"
    // A phone's width: the letters shrink with it, and what still does not
    // fit scrolls inside the page rather than the page itself.
    "@media (max-width:36rem){body{padding:.25rem;font-size:min(.85rem,3.1vw)}"
    "th,td{padding:.15rem .3rem}caption{font-size:1.1em}}\n";

// A run of a name in one colour.
void AddRun(std::string& out, const std::string& run, std::uint8_t attribute) {
  // The low four bits choose the letter colour and the next three the background: 0x0E gives
  // "f14", 0x1E gives "f14 b1". Background 0 gets no class, as the page is black already, and the
  // blink bit is left out.
  out += "<span class=\"f" + std::to_string(attribute & 0x0F);
  if (attribute & 0x70) out += " b" + std::to_string((attribute >> 4) & 0x07);
  out += "\">" + platform::EscapeHtml(run) + "</span>";
}

void AddName(std::string& out, const std::vector<display::ShownChar>& name) {
  std::string run;
  for (std::size_t i = 0; i < name.size(); ++i) {
    run += name[i].ch;
    // Looks one character ahead and closes the run at the last character or before a colour
    // change, so attributes 14, 14, 10 make two spans. The size test comes first so that the look
    // ahead stays inside the name; an empty name adds nothing.
    if (i + 1 == name.size() || name[i + 1].attribute != name[i].attribute) {
      AddRun(out, run, name[i].attribute);
      run.clear();
    }
  }
}

}  // namespace

std::string HtmlBulletin(const BulletinPage& page) {
  // The same yellow start as the text bulletins, the same palette as the
  // PC's screen.
  constexpr std::uint8_t kName = 0x0E;
  const std::string title = platform::EscapeHtml(page.title);
  std::string out = kHead;
  out += "<title>" + title + "</title>\n<style>\n" + kStyle;
  for (int c = 0; c < 16; ++c) out += ".f" + std::to_string(c) + "{color:" + svg::kPcColours[c] + "}\n";
  // Starts at 1 because AddRun writes no class for background 0.
  for (int c = 1; c < 8; ++c) out += ".b" + std::to_string(c) + "{background:" + svg::kPcColours[c] + "}\n";
  out += "</style>\n</head>\n<body>\n<main>\n<table>\n<caption>" + title + "</caption>\n<thead>\n<tr>";
  const std::vector<BulletinColumn> table = BulletinTable(page.columns);
  for (std::size_t c = 0; c < table.size(); ++c)
    out += std::string("<th scope=\"col\"") + (c == 1 ? " class=\"player\"" : "") + ">" +
           platform::EscapeHtml(table[c].header) + "</th>";
  out += "</tr>\n</thead>\n<tbody>\n";
  // The same order as RankedPlayer::values, the ranked field first and then the shown ones, so
  // that one index serves both in the rows below.
  std::vector<editor::PlayerField> fields = {page.columns.by};
  fields.insert(fields.end(), page.columns.shown.begin(), page.columns.shown.end());
  for (const RankedPlayer& player : page.players) {
    out += "<tr><td>" + std::to_string(player.rank) + "</td><td class=\"player\">";
    AddName(out, ShownName(player.name, kName, page.censor));
    out += "</td>";
    for (std::size_t v = 0; v < fields.size(); ++v)
      out += std::string(v == 0 ? "<td class=\"ranked\">" : "<td>") +
             platform::EscapeHtml(BulletinValue(fields[v], player.values[v])) + "</td>";
    out += "</tr>\n";
  }
  // The row spans every column: with the default gold, gems and strength that is 5, counting rank
  // and player.
  if (page.players.empty())
    out += "<tr><td class=\"player\" colspan=\"" + std::to_string(table.size()) + "\">No players yet.</td></tr>\n";
  out += "</tbody>\n</table>\n</main>\n</body>\n</html>\n";
  return out;
}

}  // namespace ombplay

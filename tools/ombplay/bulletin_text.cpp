/*
 * Lays the page out as rows of coloured characters and then encodes them. BulletinLines takes the
 * column widths from BulletinTable, builds each row from padded cells and frames it; Encode turns
 * the rows into file bytes, with colour sequences or without. Both formats share the one layout
 * and so differ only in the encoding. Nothing here shortens a title or a table that is too wide,
 * so BulletinFits has to pass first.
 */
#include "tools/ombplay/bulletin_text.h"

#include <algorithm>
#include <limits>

#include "editor/field_display.h"
#include "platform/escape.h"
#include "toolkit/screen/frames.h"

namespace ombplay {
namespace {

using editor::PlayerField;

// Colours as the bulletin menu shows them; names start in the Yellow the
// editor's screen shows them in.
constexpr std::uint8_t kFrame = 0x09;   // LightBlue
constexpr std::uint8_t kTitle = 0x0F;   // White
constexpr std::uint8_t kHeader = 0x0B;  // LightCyan
constexpr std::uint8_t kRank = 0x07;    // LightGray
constexpr std::uint8_t kName = 0x0E;    // Yellow
constexpr std::uint8_t kRanked = 0x0A;  // LightGreen
constexpr std::uint8_t kShown = 0x07;   // LightGray

constexpr std::size_t kGap = 2;
// The frame and a blank on either side.
constexpr std::size_t kInside = kBulletinWidth - 4;
// The name column is as wide as the longest name a record can hold, so colour codes, which take up
// room in the record but not on the screen, only leave it emptier.
constexpr std::size_t kNameWidth = editor::kGameNameCapacity;

constexpr char kEndOfFile = '\x1A';

// The fields that can be a column. The two names have no entry, as columns hold numbers only.
struct FieldRange {
  PlayerField field;
  std::int64_t min, max;
};
// What each field's bytes can hold.
constexpr FieldRange kFieldRanges[] = {
    {PlayerField::PlayerNumber, 0, 255},
    {PlayerField::VisitsToday, 0, 255},
    {PlayerField::KidsSold, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()},
    {PlayerField::Gems, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()},
    {PlayerField::Defense, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()},
    {PlayerField::Strength, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()},
    {PlayerField::Gold, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()},
};

// Measures both ends of the range as they are shown, because the sign counts: -32768 takes one
// character more than 32767. A field without an entry gives 0, which leaves the header to set the
// width.
std::size_t WidestValue(PlayerField field) {
  for (const FieldRange& r : kFieldRanges)
    if (r.field == field)
      return std::max(BulletinValue(field, r.min).size(), BulletinValue(field, r.max).size());
  return 0;
}

// Gaps stand between columns only, so five columns add four gaps, 8 characters. The table must not
// be empty, or the subtraction would wrap around; BulletinTable gives at least three columns.
std::size_t TableWidth(const std::vector<BulletinColumn>& table) {
  std::size_t width = 0;
  for (const BulletinColumn& c : table) width += c.width;
  return width + kGap * (table.size() - 1);
}

void Add(BulletinLine& line, const std::string& text, std::uint8_t attribute) {
  for (char ch : text) line.push_back({ch, attribute});
}
// Blanks show nothing but their background, which is black in this colour.
void Pad(BulletinLine& line, std::size_t count) { Add(line, std::string(count, ' '), kRank); }

// Right-aligned in the column's width, or left-aligned.
void AddCell(BulletinLine& line, const std::string& text, std::size_t width, std::uint8_t attribute, bool right) {
  // The min keeps the unsigned subtraction from wrapping around when the text is wider than the
  // column; such a text is written whole, without padding. In a column of 2, "7" gets one blank
  // and "10" none.
  if (right) Pad(line, width - std::min(width, text.size()));
  Add(line, text, attribute);
  if (!right) Pad(line, width - std::min(width, text.size()));
}

// "║ " + the inside, padded to its width + " ║".
BulletinLine Framed(const BulletinLine& inside, std::size_t width) {
  // The result is width + 4 characters, the same as Edge makes with its two corners and width + 2
  // between them. An inside of 75 thus fills the 79 columns.
  const char* set = toolkit::kBorderSets[2];
  BulletinLine line;
  Add(line, std::string(1, set[toolkit::border::kLeft]) + " ", kFrame);
  line.insert(line.end(), inside.begin(), inside.end());
  Pad(line, width - std::min(width, inside.size()));
  Add(line, " " + std::string(1, set[toolkit::border::kRight]), kFrame);
  return line;
}

BulletinLine Edge(std::size_t width, toolkit::border::Part left, toolkit::border::Part edge,
                  toolkit::border::Part right) {
  const char* set = toolkit::kBorderSets[2];
  BulletinLine line;
  Add(line, set[left] + std::string(width + 2, set[edge]) + set[right], kFrame);
  return line;
}

// The text lines as a file: each colour change as one SGR sequence.
std::string Encode(const BulletinPage& page, bool colour) {
  std::string out;
  // No attribute equals -1, so the first character writes a sequence. The value is kept from line
  // to line: a row ends and the next begins in the frame's colour, and no sequence is needed
  // between them.
  int current = -1;  // the caller's terminal's colours are not known
  for (const BulletinLine& line : BulletinLines(page)) {
    std::string run;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (colour && line[i].attribute != current) {
        // The text collected so far belongs to the old colour and has to go out before the new
        // sequence.
        out += platform::EscapeCp437File(run);
        run.clear();
        current = line[i].attribute;
        // The PC and ANSI number the colours differently, with red and blue changed over: PC blue,
        // 1, is ANSI 4.
        static constexpr char kAnsi[] = "04261537";
        // The leading 0 clears the bold and blink of the colour before, which the codes after it
        // could not turn off. Yellow, 0x0E, comes out as ESC [0;1;33;40m.
        out += "\x1b[0;";
        if (current & 0x08) out += "1;";
        if (current & 0x80) out += "5;";
        out += std::string("3") + kAnsi[current & 7] + ";4" + kAnsi[(current >> 4) & 7] + "m";
      }
      run += line[i].ch;
    }
    // Without colour the run is never cut, so this writes the whole line at once.
    out += colour ? platform::EscapeCp437File(run) : platform::EscapeAsciiFile(run);
    out += "\r\n";
  }
  // Resets the caller's terminal, which would otherwise go on in the frame's colour after the
  // bulletin.
  if (colour) out += "\x1b[0m";
  return out + kEndOfFile;
}

}  // namespace

std::string BulletinValue(PlayerField field, std::int64_t value) {
  return editor::ShownValue(field, std::to_string(value));
}

std::vector<BulletinColumn> BulletinTable(const BulletinColumns& columns) {
  // A rank is never above the limit, so its digits set the width: 2 for the top 10. With no limit
  // 65535 stands in, which makes 5.
  const std::size_t ranks = std::to_string(columns.top.value_or(65535)).size();
  std::vector<BulletinColumn> table = {{"#", std::max<std::size_t>(1, ranks)}, {"Player", kNameWidth}};
  std::vector<PlayerField> fields = {columns.by};
  fields.insert(fields.end(), columns.shown.begin(), columns.shown.end());
  for (PlayerField field : fields) {
    const std::string header = editor::FieldLabel(field);
    // The wider of the header and the widest value, so neither can push the columns after it out
    // of line.
    table.push_back({header, std::max(header.size(), WidestValue(field))});
  }
  return table;
}

std::string BulletinTitle(const BulletinColumns& columns) {
  const std::string label = editor::FieldLabel(columns.by);
  if (!columns.top) return "Ombervale: every player by " + label;
  return "Ombervale: the top " + std::to_string(*columns.top) + " by " + label;
}

std::string BulletinFits(const std::string& title, const BulletinColumns& columns) {
  if (title.size() > kInside)
    return "the title has " + std::to_string(title.size()) + " characters; a bulletin line has room for " +
           std::to_string(kInside);
  const std::size_t width = TableWidth(BulletinTable(columns));
  if (width > kInside)
    return "the columns take " + std::to_string(width) + " characters; a bulletin line has room for " +
           std::to_string(kInside) + ": show fewer";
  return "";
}

std::vector<BulletinLine> BulletinLines(const BulletinPage& page) {
  const std::vector<BulletinColumn> table = BulletinTable(page.columns);
  const std::size_t tableWidth = TableWidth(table);
  // Whichever is wider, title or table, sets the box and the other is centred in it. A title of 61
  // over a table of 50 indents the table by 5; Framed adds the odd blank on the right.
  const std::size_t width = std::max(tableWidth, page.title.size());
  const std::size_t indent = (width - tableWidth) / 2;
  using namespace toolkit::border;
  std::vector<BulletinLine> lines;
  lines.push_back(Edge(width, kTopLeft, kTop, kTopRight));
  BulletinLine title;
  Pad(title, (width - page.title.size()) / 2);
  Add(title, page.title, kTitle);
  lines.push_back(Framed(title, width));
  BulletinLine rule;
  Add(rule, std::string(width, toolkit::kBorderSets[1][kTop]), kFrame);
  lines.push_back(Framed(rule, width));
  BulletinLine header;
  Pad(header, indent);
  for (std::size_t c = 0; c < table.size(); ++c) {
    if (c > 0) Pad(header, kGap);
    // Column 1, the player, is aligned left like the names under it; the numbers and their headers
    // go right.
    AddCell(header, table[c].header, table[c].width, kHeader, c != 1);
  }
  lines.push_back(Framed(header, width));
  lines.push_back(Framed(rule, width));
  for (const RankedPlayer& player : page.players) {
    BulletinLine row;
    Pad(row, indent);
    AddCell(row, std::to_string(player.rank), table[0].width, kRank, true);
    Pad(row, kGap);
    BulletinLine name = ShownName(player.name, kName, page.censor);
    // Cut by visible characters, after the colour codes are carried out. The padding below relies
    // on it: a longer name would make the subtraction wrap around.
    name.resize(std::min(name.size(), kNameWidth));
    row.insert(row.end(), name.begin(), name.end());
    Pad(row, kNameWidth - name.size());
    std::vector<PlayerField> fields = {page.columns.by};
    fields.insert(fields.end(), page.columns.shown.begin(), page.columns.shown.end());
    for (std::size_t v = 0; v < fields.size(); ++v) {
      Pad(row, kGap);
      // Values start at the table's third column, after rank and player, hence v + 2.
      AddCell(row, BulletinValue(fields[v], player.values[v]), table[v + 2].width, v == 0 ? kRanked : kShown, true);
    }
    lines.push_back(Framed(row, width));
  }
  // An empty ranking still gives a complete box, with this one line in place of the rows.
  if (page.players.empty()) {
    BulletinLine none;
    Pad(none, indent);
    Add(none, "No players yet.", kRank);
    lines.push_back(Framed(none, width));
  }
  lines.push_back(Edge(width, kBottomLeft, kBottom, kBottomRight));
  return lines;
}

std::string AnsiBulletin(const BulletinPage& page) { return Encode(page, true); }

std::string AsciiBulletin(const BulletinPage& page) { return Encode(page, false); }

}  // namespace ombplay

/*
 * Turns one command line into one finished bulletin. The columns are settled first, then the
 * title, which needs them, then the fit check, which needs both; mistakes in these are reported
 * before any file is read or written. After that come the censor list, the temporary file for -o
 * and the records, which pass run by run into a BulletinRanking. Its ranked players complete the
 * BulletinPage that was being filled all along, and one of three format functions turns that page
 * into bytes for standard output or the new file.
 */
#include "tools/ombplay/bulletin.h"

#include <algorithm>
#include <filesystem>

#include "display/censor.h"
#include "display/whole_number.h"
#include "editor/field_display.h"
#include "platform/dos.h"
#include "platform/pc.h"
#include "tools/ombplay/arguments.h"
#include "tools/ombplay/bulletin_html.h"
#include "tools/ombplay/bulletin_text.h"
#include "tools/ombplay/failure.h"
#include "tools/ombplay/reader.h"
#include "tools/ombplay/values.h"

namespace ombplay {
namespace {

namespace dos = platform::dos;
using editor::PlayerField;

enum class Format { Ansi, Ascii, Html };

// The players' stats a bulletin may rank by; player_number is no standing
// but may be shown beside them.
constexpr PlayerField kRankable[] = {PlayerField::Gold,     PlayerField::Gems,     PlayerField::Strength,
                                     PlayerField::Defense,  PlayerField::KidsSold, PlayerField::VisitsToday};

// The --by check. A field can be known to the editor and still be refused here, as PlayerNumber
// is, though --show accepts it.
bool Rankable(PlayerField field) { return std::find(std::begin(kRankable), std::end(kRankable), field) != std::end(kRankable); }

// Built from kRankable itself, so the usage message follows the table when a field is added to it.
std::string RankableNames() {
  std::string names;
  for (PlayerField field : kRankable) names += std::string(names.empty() ? "" : ", ") + editor::FieldName(field);
  return names;
}

// The problem with a --show field; empty when it may be shown.
std::string ShowProblem(const std::string& name, std::optional<PlayerField> field) {
  // The order matters: the later tests dereference the field, which this line has shown to be
  // there.
  if (!field) return "--show: no field is called '" + name + "'";
  if (*field == PlayerField::RealName) return "--show: the real name is the operator's and never in a bulletin";
  if (*field == PlayerField::GameName) return "--show: the KESH name is always shown";
  return "";
}

// BulletinColumns from the options, or the usage problem.
std::string ReadColumns(const Arguments& args, BulletinColumns& columns) {
  // --by is settled before --show, because the loop below leaves out the ranked field by comparing
  // with columns.by. Without the option the default of BulletinColumns, Gold, stays.
  if (std::optional<std::string> by = args.Value("--by")) {
    std::optional<PlayerField> field = editor::FieldNamed(*by);
    if (!field || !Rankable(*field)) return "--by takes " + RankableNames() + "; not '" + *by + "'";
    columns.by = *field;
  }
  if (std::optional<std::string> top = args.Value("--top")) {
    const std::optional<std::uint64_t> n = display::ParseWhole(*top, 1, kMaxRecords);
    // "all" is tested before the parse result, since it is no number and would otherwise end in
    // the usage message. An empty top means no limit; 0 is below the range and is refused.
    if (*top == "all") columns.top.reset();
    else if (!n)
      return "--top takes a whole number from 1 to " + std::to_string(kMaxRecords) + " or all; not '" + *top + "'";
    else columns.top = static_cast<std::uint32_t>(*n);
  }
  std::string show = args.Value("--show").value_or("gems,strength");
  columns.shown.clear();
  // Cuts the list at its commas. For "gems,strength" the first name runs from 0 to the comma at 4
  // and the second from 5 to the end at 13; start then becomes 14, past the size, and the loop
  // ends. A trailing comma gives one more, empty name to look up. An empty list skips the loop and
  // leaves no extra columns.
  for (std::size_t start = 0; !show.empty() && start <= show.size();) {
    // find gives npos when no comma is left; the smaller of that and the size makes the last name
    // end with the text.
    std::size_t comma = std::min(show.find(',', start), show.size());
    const std::string name = show.substr(start, comma - start);
    const std::optional<PlayerField> field = editor::FieldNamed(name);
    if (std::string problem = ShowProblem(name, field); !problem.empty()) return problem;
    // The ranked value has its column already.
    if (*field != columns.by && std::find(columns.shown.begin(), columns.shown.end(), *field) == columns.shown.end())
      columns.shown.push_back(*field);
    start = comma + 1;
  }
  return "";
}

// Whether OUT is the database under another name (a different spelling, a
// hard link): replaced by a bulletin, every player's record would be gone.
bool IsTheDatabase(const std::string& out, const std::string& database) {
  const std::optional<std::string> outHost = dos::HostPath(out), databaseHost = dos::HostPath(database);
  std::error_code ec;
  // The comparison is of the files themselves, not of the spelling of their paths. An OUT that
  // does not exist yet cannot be the database, so a failed comparison counts as no match.
  return outHost && databaseHost && std::filesystem::equivalent(*outHost, *databaseHost, ec) && !ec;
}

}  // namespace

int BulletinCommand(const std::vector<std::string>& arguments, Output& output, Environment) {
  std::optional<Arguments> args = Split(arguments,
                                        {.log = false,
                                         .flags = {"--ansi", "--ascii", "--html", "--no-censor"},
                                         .valued = {{"--by", "a field"},
                                                    {"--top", "a number or all"},
                                                    {"--show", "fields", true},
                                                    {"--title", "a text"},
                                                    {"-o", "a file"}}},
                                        output);
  if (!args) return kExitUsage;
  // Each Has counts as 0 or 1, so a sum above 1 means that formats were combined. A sum of 0 falls
  // through to Ansi below.
  const int formats = args->Has("--ansi") + args->Has("--ascii") + args->Has("--html");
  if (formats > 1) return UsageError(output, "bulletin: choose one of --ansi, --ascii and --html");
  const Format format = args->Has("--html") ? Format::Html : args->Has("--ascii") ? Format::Ascii : Format::Ansi;
  if (args->operands.size() != 1) return UsageError(output, "bulletin needs one player database");
  BulletinPage page;
  if (std::string problem = ReadColumns(*args, page.columns); !problem.empty())
    return UsageError(output, "bulletin: " + problem);
  // The default title stands unless --title replaces it below. It names the ranked field and the
  // limit, so it can only be made once ReadColumns has filled them in.
  page.title = BulletinTitle(page.columns);
  if (std::optional<std::string> title = args->Value("--title")) {
    std::string problem;
    if (!ToCodePage437(*title, page.title, problem)) return UsageError(output, "bulletin: the title " + problem);
  }
  // Checked for all three formats, HTML too, and on the converted title: in code page 437 a
  // character is one byte, so the size is the number of columns it takes.
  if (std::string problem = BulletinFits(page.title, page.columns); !problem.empty())
    return UsageError(output, "bulletin: " + problem);
  const std::string& name = args->operands[0];
  const std::optional<std::string> out = args->Value("-o");
  if (out && IsTheDatabase(*out, name))
    return UsageError(output, "bulletin: -o " + *out + " is the player database itself; a bulletin never replaces it");
  page.censor = !args->Has("--no-censor");
  // The editor's list: built-in words and censor.dat where the editor
  // finds it.
  if (page.censor) {
    // Must run before a name is censored. With --no-censor the list is not loaded at all, so a bad
    // censor.dat does not matter then.
    try {
      display::InitDisplayLibrary();
    } catch (const platform::ProgramEnded& ended) {
      // An unreadable censor.dat stops the editor at start-up; here it
      // stops the bulletin, in a message.
      return FileError(output, "read", "censor.dat", ended.code, LastFileFailure());
    }
  }

  // Begun first: a bulletin that cannot be put in place is refused before
  // the database is read.
  dos::NewFile file;
  // The file object is declared outside this block because it has to last until the finished bytes
  // are put in place at the end.
  if (out) {
    if (int err = dos::CreateReplacingFile(file, *out)) return FileError(output, "write", *out, err, LastFileFailure());
  }
  BulletinRanking ranking(page.columns);
  StoredFile stored;
  std::string message;
  // The reader hands over each run with the number of its first record; Add counts on from there.
  // A failure returns before anything is ranked or put in place.
  if (int err = ReadRecordRuns(
          name,
          [&](std::uint32_t number, std::span<const editor::RecordBytes> records, std::uint32_t) {
            ranking.Add(number, records);
          },
          stored, message))
    return FileError(output, "read", name, err, message);
  page.players = ranking.Ranked();
  const std::string bytes = format == Format::Html    ? HtmlBulletin(page)
                            : format == Format::Ascii ? AsciiBulletin(page)
                                                      : AnsiBulletin(page);
  if (!out) {
    output.out += bytes;
    return kExitOk;
  }
  // PlaceNewFile is reached only when the append returned 0, so a partly written bulletin does not
  // take OUT's place. Either error ends up in err and is reported the same way.
  if (int err = dos::AppendNewFile(file, bytes.data(), bytes.size()); err || (err = dos::PlaceNewFile(file)))
    return FileError(output, "write", *out, err, LastFileFailure());
  return kExitOk;
}

}  // namespace ombplay

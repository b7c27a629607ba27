#include "tools/ombplay/command_help.h"

#include <string_view>

#include "tools/ombplay/command.h"

namespace ombplay {
namespace {

struct CommandWords {
  const char* command;
  const char* words;
};

// A command added to the tool gets its paragraph here; without one its
// help is its usage lines alone.
constexpr CommandWords kWords[] = {
    {"dump",
     "Prints every record: its number as the editor counts (from 1), both names\n"
     "as stored and as shown, every stat, and notes on damage and out-of-range\n"
     "values; as a table, CSV or JSON. FILE is OMBPLAY.DAT in the current\n"
     "directory unless given. The file is only read.\n"},
    {"sample", "Writes N sample players (0 to 256) into FILE, which must not exist.\n"},
    {"set",
     "Sets fields of record RECORD (from 1), checked as the editor checks them.\n"
     "FIELD as in the CSV: real_name, kesh_name, player_number, visits_today,\n"
     "kids_sold, gems, defense, strength, gold.\n"},
    {"reset", "The editor's stats reset for record RECORD (from 1), or for every record.\n"},
    {"import",
     "Sets the fields of a CSV in the dump's format; every row is checked first,\n"
     "and nothing is written when one is refused. --dry-run shows what would\n"
     "change and writes nothing.\n"},
    {"backup",
     "Copies FILE, read under the lock, into DEST, which must not exist (or into\n"
     "the directory DEST, under FILE's name).\n"},
};

constexpr std::string_view kLogWords =
    "Each changed value goes to the change log: ROVADOD.LOG in the current\n"
    "directory, or LOG with --log LOG; --no-log writes none.\n";

}  // namespace

bool AsksForHelp(const std::vector<std::string>& arguments) {
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    if (a == "--") return false;
    if (a == "--log") ++i;
    else if (a == "-h" || a == "--help") return true;
  }
  return false;
}

std::optional<std::string> CommandHelp(const std::string& command) {
  const std::string usage = OmbplayUsage();
  const std::string wanted = "ombplay " + command;
  std::string lines;
  for (std::size_t start = 0; start < usage.size();) {
    std::size_t end = usage.find('\n', start);
    if (end == std::string::npos) end = usage.size();
    std::string_view line(usage.data() + start, end - start);
    const std::size_t at = line.find(wanted);
    const std::string_view rest = at == std::string_view::npos ? "" : line.substr(at + wanted.size());
    if (at != std::string_view::npos && (rest.empty() || rest.front() == ' '))
      lines += std::string(lines.empty() ? "Usage: " : "       ") + std::string(line.substr(at)) + "\n";
    start = end + 1;
  }
  if (lines.empty()) return std::nullopt;
  std::string help = lines;
  for (const CommandWords& w : kWords)
    if (command == w.command) help += "\n" + std::string(w.words);
  if (lines.find("--log") != std::string::npos) help += "\n" + std::string(kLogWords);
  return help + "\n  -h, --help  print this help and exit\n";
}

}  // namespace ombplay

/*
 * Turns the argument list into a CommandLine. ReadArguments sorts each argument into long switch,
 * short cluster or plain text; the readers look the name up in kSwitches and hand the match to
 * Apply. A false result travels back up and ends the loop after help, version or a bad switch, so
 * what stood earlier stays set and what follows is not looked at.
 */
#include "editor/command_line.h"

#include <string_view>

namespace editor {
namespace {

enum class Switch { Help, Version, ReadOnly, NoLog };

struct SwitchRule {
  char shortName;  // 0: long form only
  std::string_view longName;
  Switch what;
};

// A new row is found by the lookups without further change, but a new Switch value also needs its
// case in Apply. Long names that share a beginning can no longer be shortened to it.
constexpr SwitchRule kSwitches[] = {
    {'h', "help", Switch::Help},
    {'V', "version", Switch::Version},
    {0, "read-only", Switch::ReadOnly},
    {0, "no-log", Switch::NoLog},
};

// A typed argument in a message: control bytes could drive the terminal.
std::string Shown(std::string_view text) {
  std::string shown(text);
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return shown;
}

// Applies one switch; false once reading should stop.
bool Apply(Switch what, CommandLine& line) {
  switch (what) {
    case Switch::Help:
      line.information = CommandLine::Information::Help;
      return false;
    case Switch::Version:
      line.information = CommandLine::Information::Version;
      return false;
    case Switch::ReadOnly:
      line.readOnly = true;
      break;
    case Switch::NoLog:
      line.noLog = true;
      break;
  }
  return true;
}

// An exact name, or else the one switch whose name begins so.
const SwitchRule* FindLong(std::string_view name, bool& ambiguous) {
  const SwitchRule* found = nullptr;
  ambiguous = false;
  for (const SwitchRule& rule : kSwitches) {
    // An exact name wins at once, even if it is also the beginning of another name.
    if (rule.longName == name) return &rule;
    // An empty name begins every entry, so --=x is reported as ambiguous, while --r finds
    // read-only.
    if (rule.longName.starts_with(name)) {
      if (found) ambiguous = true;
      found = &rule;
    }
  }
  return ambiguous ? nullptr : found;
}

const SwitchRule* FindShort(char name) {
  for (const SwitchRule& rule : kSwitches)
    if (rule.shortName != 0 && rule.shortName == name) return &rule;
  return nullptr;
}

bool ReadLong(std::string_view argument, CommandLine& line) {
  std::string_view name = argument.substr(2);
  // Noted before the name is cut at the equals sign, so that --help=1 can be refused for its value
  // once the name is known.
  const bool withValue = name.find('=') != std::string_view::npos;
  name = name.substr(0, name.find('='));
  bool ambiguous = false;
  const SwitchRule* rule = FindLong(name, ambiguous);
  if (ambiguous) {
    line.error = "option '--" + Shown(name) + "' is ambiguous";
  } else if (rule == nullptr) {
    line.error = "unknown option '" + Shown(argument.substr(0, argument.find('='))) + "'";
  } else if (withValue) {
    line.error = "option '--" + std::string(rule->longName) + "' takes no value";
  } else {
    return Apply(rule->what, line);
  }
  return false;
}

bool ReadShort(std::string_view argument, CommandLine& line) {
  for (char name : argument.substr(1)) {
    const SwitchRule* rule = FindShort(name);
    if (rule == nullptr) {
      line.error = "unknown option '-" + Shown(std::string_view(&name, 1)) + "'";
      return false;
    }
    // Letters act from left to right: -hx gives help and never reaches x, while -xh is an error.
    if (!Apply(rule->what, line)) return false;
  }
  return true;
}

}  // namespace

CommandLine ReadArguments(const std::vector<std::string>& arguments) {
  CommandLine line;
  bool switches = true;
  for (const std::string& argument : arguments) {
    bool goOn = true;
    if (switches && argument == "--") {
      // Only the first -- is taken away; a second one counts as a plain argument.
      switches = false;
    } else if (switches && argument.starts_with("--")) {
      goOn = ReadLong(argument, line);
    } else if (switches && argument.size() > 1 && argument[0] == '-') {
      goOn = ReadShort(argument, line);
    } else if (!line.first) {
      // A lone "-" is no switch either.
      line.first = argument;
    }
    if (!goOn) break;
  }
  return line;
}

}  // namespace editor

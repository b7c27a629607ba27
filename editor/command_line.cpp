/*
 * Turns the argument list into one CommandLine, which is handed by reference through all the
 * steps. ReadArguments sorts each argument into long switch, short cluster or plain argument;
 * ReadLong and ReadShort find its rule in kSwitches, and Apply enters the effect. Each of these
 * three returns false to end the reading, after help, version or an error, and what was entered
 * before that stays in the result. A reader that uses up the following argument as a value reports
 * it through tookNext, so that the loop skips it.
 */
#include "editor/command_line.h"

#include <string_view>

#include "platform/escape.h"

namespace editor {
namespace {

enum class Switch { Help, Version, Plain, ReadOnly, NoLog, Log, Directory };

struct SwitchRule {
  char shortName;  // 0: long form only
  std::string_view longName;
  Switch what;
  bool takesValue = false;  // as --name=VALUE or --name VALUE
};

// A long name that shares its beginning with another makes the shared abbreviations ambiguous:
// "--l" means "--log" only as long as no other name starts with l.
constexpr SwitchRule kSwitches[] = {
    {'h', "help", Switch::Help},
    {'V', "version", Switch::Version},
    {0, "plain", Switch::Plain},
    {0, "screen-reader", Switch::Plain},
    {0, "read-only", Switch::ReadOnly},
    {0, "no-log", Switch::NoLog},
    {0, "log", Switch::Log, true},
    {'C', "directory", Switch::Directory, true},
};

constexpr std::string_view kLogConflict = "options '--log' and '--no-log' cannot be used together";

// Applies one switch; false once reading should stop.
bool Apply(Switch what, std::string_view value, CommandLine& line) {
  switch (what) {
    case Switch::Help:
      line.information = CommandLine::Information::Help;
      return false;
    case Switch::Version:
      line.information = CommandLine::Information::Version;
      return false;
    case Switch::Plain:
      line.plain = true;
      break;
    case Switch::ReadOnly:
      line.readOnly = true;
      break;
    case Switch::NoLog:
      // Which of the two was meant cannot be told: neither wins.
      if (line.logFile) line.error = kLogConflict;
      line.noLog = true;
      break;
    case Switch::Log:
      // The checks run in this order and only the last branch stores the name, so after "--log=A
      // --log=B" logFile is still A and the error is set.
      if (value.empty()) line.error = "option '--log' needs a file name";
      else if (line.logFile) line.error = "option '--log' is given twice";
      else if (line.noLog) line.error = kLogConflict;
      else line.logFile = std::string(value);
      break;
    case Switch::Directory:
      if (value.empty()) line.error = "option '--directory' needs a directory name";
      else line.directories.emplace_back(value);
      break;
  }
  // Any error set above ends the reading here, so a later switch cannot overwrite its message.
  return line.error.empty();
}

// An exact name, or else the one switch whose name begins so.
const SwitchRule* FindLong(std::string_view name, bool& ambiguous) {
  const SwitchRule* found = nullptr;
  ambiguous = false;
  for (const SwitchRule& rule : kSwitches) {
    // An exact name wins at once, even if it is also the beginning of a longer one.
    if (rule.longName == name) return &rule;
    if (rule.longName.starts_with(name)) {
      // A second match makes the beginning ambiguous. An empty name, as in "--=x", begins every
      // entry and ends up here.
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

// `next` is the argument after this one, if any; `tookNext` is set when it
// was the switch's value.
bool ReadLong(std::string_view argument, const std::string* next, bool& tookNext, CommandLine& line) {
  std::string_view name = argument.substr(2);
  const std::size_t equals = name.find('=');
  const bool withValue = equals != std::string_view::npos;
  // Without an equals sign `equals` is npos, and substr then keeps the whole name.
  name = name.substr(0, equals);
  bool ambiguous = false;
  const SwitchRule* rule = FindLong(name, ambiguous);
  if (ambiguous) {
    line.error = "option '--" + platform::EscapeMessage(name) + "' is ambiguous";
  } else if (rule == nullptr) {
    line.error = "unknown option '" + platform::EscapeMessage(argument.substr(0, argument.find('='))) + "'";
  } else if (withValue && !rule->takesValue) {
    line.error = "option '--" + std::string(rule->longName) + "' takes no value";
  } else if (withValue) {
    // `equals` counts from behind the two dashes, hence the 2. In "--log=a=b" it is 3, so the
    // value starts at 6 and is "a=b"; only the first equals sign divides.
    return Apply(rule->what, argument.substr(2 + equals + 1), line);
  } else if (rule->takesValue && next == nullptr) {
    line.error = "option '--" + std::string(rule->longName) + "' requires an argument";
  } else if (rule->takesValue) {
    // The next argument is taken whatever it looks like: "--log --plain" names a file "--plain".
    tookNext = true;
    return Apply(rule->what, *next, line);
  } else {
    return Apply(rule->what, {}, line);
  }
  // Only the branches that set an error get here.
  return false;
}

// A switch that takes a value takes the rest of the cluster (-CDIR), or
// else the next argument (-C DIR).
bool ReadShort(std::string_view argument, const std::string* next, bool& tookNext, CommandLine& line) {
  for (std::size_t at = 1; at < argument.size(); ++at) {
    const char name = argument[at];
    const SwitchRule* rule = FindShort(name);
    if (rule == nullptr) {
      line.error = "unknown option '-" + platform::EscapeMessage(std::string_view(&name, 1)) + "'";
      return false;
    }
    if (!rule->takesValue) {
      // Switches earlier in the cluster have already taken effect when a later letter stops it.
      if (!Apply(rule->what, {}, line)) return false;
      continue;
    }
    // The rest is the value even if its letters are switches themselves: "-CV" names the directory
    // V and does not ask for the version.
    if (at + 1 < argument.size()) return Apply(rule->what, argument.substr(at + 1), line);
    if (next == nullptr) {
      line.error = "option '-" + std::string(1, name) + "' requires an argument";
      return false;
    }
    tookNext = true;
    return Apply(rule->what, *next, line);
  }
  return true;
}

}  // namespace

CommandLine ReadArguments(const std::vector<std::string>& arguments) {
  CommandLine line;
  bool switches = true;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    bool goOn = true;
    // Only the first "--" is swallowed. A second one is an ordinary argument, as is anything with
    // a dash that follows.
    if (switches && argument == "--") {
      switches = false;
    } else if (switches && argument.starts_with("--")) {
      bool tookNext = false;
      // The last argument has no successor, and null tells the reader so.
      goOn = ReadLong(argument, i + 1 < arguments.size() ? &arguments[i + 1] : nullptr, tookNext, line);
      if (tookNext) ++i;
    } else if (switches && argument.size() > 1 && argument[0] == '-') {
      bool tookNext = false;
      goOn = ReadShort(argument, i + 1 < arguments.size() ? &arguments[i + 1] : nullptr, tookNext, line);
      if (tookNext) ++i;
    } else if (!line.first) {
      // A lone "-" is no switch either.
      line.first = argument;
    }
    if (!goOn) break;
  }
  // Ordinary arguments after the first have been passed over without an error.
  return line;
}

}  // namespace editor

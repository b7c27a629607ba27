// The editor's command line read the way getopt_long reads one: switches
// anywhere, short ones clustered, long ones by any unambiguous beginning,
// "--" ending them. Arguments that are no switch are the DOS-style ones.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace editor {

struct CommandLine {
  // Help or version, whichever stood first; then nothing else is done.
  enum class Information { None, Help, Version } information = Information::None;
  bool readOnly = false;
  // --plain or --screen-reader: the line presentation.
  bool plain = false;
  bool noLog = false;
  // --log FILE (or --log=FILE): the change log goes there. Given once, and
  // not with --no-log.
  std::optional<std::string> logFile;
  // -C DIR, --directory=DIR, in the order given: the program works in each
  // in turn, a relative one taken from the one before (as make -C does).
  std::vector<std::string> directories;
  // The first argument that is no switch: the one that may be /DEBUG.
  std::optional<std::string> first;
  // A switch that no rule knows or that is used wrongly, already worded:
  // "unknown option '-x'". It stops the reading unless help or the version
  // came before it.
  std::string error;
};

// Arguments without argument 0.
CommandLine ReadArguments(const std::vector<std::string>& arguments);

}  // namespace editor

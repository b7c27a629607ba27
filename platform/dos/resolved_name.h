// What looking a DOS name up finds on either host, before the host's own
// facts of the entry (names.h, names_win32.h): the one shape that the file
// services, the log and new files take it in.
#pragma once

#include <string>

namespace platform::dos {

struct ResolvedName {
  int error = 0;          // 0, or 3 when the drive or a directory is missing
  std::string reason;     // in plain words, when error is set
  std::string directory;  // host directory that holds the last component
  std::string last;       // the last component as given
  std::string host;       // the entry found, or the path a new file would get
  bool exists = false;
  bool wildcard = false;  // the last component holds * or ?

  // Not a wildcard, nor a name ending in a separator.
  bool Single() const { return !wildcard && !last.empty(); }
};

}  // namespace platform::dos

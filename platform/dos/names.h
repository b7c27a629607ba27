// How DOS names become host paths, shared by the directory search and the
// file services.
#pragma once

#include <string>
#include <sys/stat.h>

#include "platform/dos/wildcard.h"

namespace platform::dos {

struct Resolution {
  int error = 0;          // 0, or 3 when the drive or a directory is missing
  std::string reason;     // in plain words, when error is set
  std::string directory;  // host directory that holds the last component
  std::string last;       // the last component as given
  std::string host;       // the entry found, or the path a new file would get
  bool exists = false;
  struct stat st {};      // the entry's status, when it exists
  bool wildcard = false;  // the last component holds * or ?
};

Resolution Resolve(const std::string& name);

// Directories read for case-blind lookups are remembered while they stay
// unchanged; the file services' start-up forgets them.
void ForgetDirectoryListings();

// The read-only attribute: no write permission, for anyone or for us.
bool IsReadOnly(const struct stat& st, const std::string& host);

// The DOS error number for a host errno; fallback for those DOS has no
// counterpart for.
int ErrorFromErrno(int err, int fallback);

}  // namespace platform::dos

// How DOS names become host paths, shared by the directory search and the
// file services.
#pragma once

#include <string>
#include <sys/stat.h>

#include "platform/dos/resolved_name.h"
#include "platform/dos/wildcard.h"

namespace platform::dos {

struct Resolution : ResolvedName {
  struct stat st {};  // the entry's status, when it exists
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

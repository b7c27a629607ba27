// ombplay backup: a copy of any regular file, every record read whole
// under the lock, put in place whole under a name that held nothing.
#pragma once

#include <cstdint>
#include <string>

namespace ombplay {

// Records read per visit under the shared lock, in one read: the add-on
// waits at most for one run.
constexpr std::uint32_t kBackupBatch = 256;
// Runs written to the copy at a time (about 1 MiB).
constexpr std::uint32_t kBackupWriteRuns = 48;

struct BackupResult {
  int error = 0;  // DOS error number, 0 when the copy is written
  std::string message;
  std::uint32_t records = 0;
  std::uint32_t trailingBytes = 0;  // copied too: the copy is of the file
  std::string hostPath;             // of the database
  std::string destinationPath;      // of the copy
};

// The destination is a new file, or an existing directory (or a name that
// ends in a separator) that the copy goes into under the file's own name.
// Any number of records is copied. While it runs, the copy is a temporary
// file beside its destination (platform::dos::NewFile); on any failure
// nothing is left under the destination's name.
BackupResult BackupDatabase(const std::string& name, const std::string& destination);

}  // namespace ombplay

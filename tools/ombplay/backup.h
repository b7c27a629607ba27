// ombplay backup: a copy of the database, every record read whole under
// the lock, written to a new file.
#pragma once

#include <cstdint>
#include <string>

namespace ombplay {

// Records read per visit under the shared lock: the add-on waits at most
// for one batch.
constexpr std::uint32_t kBackupBatch = 256;

struct BackupResult {
  int error = 0;  // DOS error number, 0 when the copy is written
  std::string message;
  std::uint32_t records = 0;
  std::uint32_t trailingBytes = 0;  // copied too: the copy is of the file
  std::string hostPath;             // of the database
  std::string destinationPath;
};

BackupResult BackupDatabase(const std::string& name, const std::string& destination);

}  // namespace ombplay

#include "tools/ombplay/sample.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/dos.h"
#include "tools/ombplay/text.h"
#include "tools/sample/sample_players.h"

namespace ombplay {

SampleResult WriteNewSampleDatabase(const std::string& name, std::size_t count, std::string& message) {
  std::optional<std::string> host = platform::dos::HostPath(name);
  if (!host) {
    message = "the directory of " + SafeMessageText(name) + " does not exist";
    return SampleResult::Failed;
  }
  const std::string shown = SafeMessageText(*host);
  // Created exclusively: also a file that appears between any check and the
  // creation is never written over.
  std::FILE* out = std::fopen(host->c_str(), "wbx");
  if (out == nullptr) {
    int err = errno;
    if (err == EEXIST) {
      message = shown + " already exists; ombplay writes only new files";
      return SampleResult::Exists;
    }
    message = "cannot create " + shown + ": " + std::strerror(err);
    return SampleResult::Failed;
  }
  std::vector<std::uint8_t> bytes = sample::DatabaseBytes(sample::SamplePlayers(count));
  std::size_t written = bytes.empty() ? 0 : std::fwrite(bytes.data(), 1, bytes.size(), out);
  int writeErr = written == bytes.size() ? 0 : errno;
  if (std::fclose(out) != 0 && writeErr == 0) writeErr = errno ? errno : EIO;
  if (writeErr != 0 || written != bytes.size()) {
    // Half a database is worse than none; this file is ours to remove.
    std::remove(host->c_str());
    message = "cannot write " + shown + ": " + std::strerror(writeErr ? writeErr : EIO);
    return SampleResult::Failed;
  }
  message = "wrote " + std::to_string(count) + " sample player" + (count == 1 ? "" : "s") + " to " + shown;
  return SampleResult::Written;
}

}  // namespace ombplay

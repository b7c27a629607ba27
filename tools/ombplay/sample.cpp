#include "tools/ombplay/sample.h"

#include "platform/dos.h"
#include "platform/escape.h"
#include "tools/ombplay/failure.h"
#include "tools/ombplay/text.h"
#include "tools/sample/sample_players.h"

namespace ombplay {

namespace dos = platform::dos;

SampleResult WriteNewSampleDatabase(const std::string& name, std::size_t count, std::string& message) {
  std::optional<std::string> host = dos::HostPath(name);
  if (!host) {
    message = "the directory of " + platform::EscapeMessage(name) + " does not exist";
    return SampleResult::Failed;
  }
  const std::string shown = platform::EscapeMessage(*host);
  // A new file put in place whole: one that appears meanwhile, or a link
  // there, is never written over or through, and half a database is never
  // left behind.
  dos::NewFile file;
  if (int err = dos::CreateNewFile(file, name)) {
    if (err == dos::kFileExists) {
      LastFileFailure();
      message = shown + " already exists; ombplay writes only new files";
      return SampleResult::Exists;
    }
    message = "cannot create " + shown + ": " + LastFileFailure();
    return SampleResult::Failed;
  }
  std::vector<std::uint8_t> bytes = sample::DatabaseBytes(sample::SamplePlayers(count));
  int err = bytes.empty() ? 0 : dos::AppendNewFile(file, reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (!err) err = dos::PlaceNewFile(file);
  if (err) {
    message = "cannot write " + shown + ": " + LastFileFailure();
    return err == dos::kFileExists ? SampleResult::Exists : SampleResult::Failed;
  }
  message = "wrote " + std::to_string(count) + " sample player" + (count == 1 ? "" : "s") + " to " + shown;
  return SampleResult::Written;
}

}  // namespace ombplay

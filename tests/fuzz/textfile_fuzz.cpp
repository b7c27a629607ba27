// ROVADOD.CFG and censor.dat as an operator's editor, another system or a
// damaged disk may have left them: any bytes, any line ends, Ctrl+Z
// anywhere, lines of any length. Reading them must never fail and must keep
// what the format says: the first line (cut, upper-cased) as the database
// directory, the first seven lines (each cut to ten) as censor words.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "display/censor.h"
#include "editor/config.h"
#include "editor/state.h"
#include "fuzz_check.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "platform/pc.h"

namespace {

// The DOS text-file reader's rules, on a string: a line ends at CR LF, LF
// or CR; Ctrl+Z or the end of the bytes ends the file.
class Lines {
 public:
  explicit Lines(std::string bytes) : bytes_(std::move(bytes)) {}
  bool AtEnd() const { return at_ >= bytes_.size() || bytes_[at_] == '\x1a'; }
  std::string Next(std::size_t capacity) {
    std::string line;
    while (!AtEnd()) {
      char c = bytes_[at_++];
      if (c == '\n') break;
      if (c == '\r') {
        if (at_ < bytes_.size() && bytes_[at_] == '\n') ++at_;
        break;
      }
      if (line.size() < capacity) line += c;
    }
    return line;
  }

 private:
  std::string bytes_;
  std::size_t at_ = 0;
};

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

// A directory of the run's own, worked in and removed when the run ends.
char gScratch[] = "/tmp/rovadod-fuzz-XXXXXX";

void RemoveScratch() {
  ::unlink((std::string(gScratch) + "/ROVADOD.CFG").c_str());
  ::unlink((std::string(gScratch) + "/censor.dat").c_str());
  ::rmdir(gScratch);
}

std::string Scratch() {
  static const bool made = [] {
    if (!::mkdtemp(gScratch) || ::chdir(gScratch) != 0) std::abort();
    std::atexit(RemoveScratch);
    return true;
  }();
  (void)made;
  return gScratch;
}

void WriteFile(const std::string& name, const std::string& bytes) {
  int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  FUZZ_CHECK(fd >= 0);
  FUZZ_CHECK(::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()));
  ::close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first byte picks the file.
  if (size == 0) return 0;
  bool censor = (data[0] & 1) != 0;
  std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string dir = Scratch();

  headless::Start();
  platform::dos::InitDosServices();
  platform::OverrideProgramPath(dir + "/rovadod");
  try {
    if (censor) {
      WriteFile(dir + "/censor.dat", bytes);
      display::InitDisplayLibrary();
      ::unlink((dir + "/censor.dat").c_str());
      std::array<std::string, display::kCensorWordCount> expected{"FUCK", "SHIT", "CUNT"};
      Lines lines(bytes);
      for (std::size_t entry = 3; entry < expected.size(); ++entry) {
        expected[entry] = lines.Next(display::kCensorWordCapacity);
        if (lines.AtEnd()) break;
      }
      FUZZ_CHECK(display::CensorWords == expected);
    } else {
      WriteFile(dir + "/ROVADOD.CFG", bytes);
      editor::InitEditorState();
      editor::ReadConfig();
      FUZZ_CHECK(editor::DatabaseDir == Upper(Lines(bytes).Next(editor::kMaxPathText)));
    }
  } catch (const platform::ProgramEnded&) {
    FUZZ_CHECK(!"a readable file ended the program");
  }
  FUZZ_CHECK(platform::LastRunTimeErrorReport().empty());
  return 0;
}

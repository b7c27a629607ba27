#include "workplace.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/pc.h"
#include "tools/sample/sample_players.h"

namespace bench {

namespace {

// An installation that has been in place for a while: directories whose
// entries changed long ago (what the editor's name lookups may rely on).
// Each time a different one, so that no change can hide behind an equal
// time.
void Settle(const std::string& dir) {
  static long nudge = 0;
  struct timespec times[2] = {{1577836800 + ++nudge, 0}, {1577836800 + nudge, 0}};
  utimensat(AT_FDCWD, dir.c_str(), times, 0);
}

}  // namespace

// Beside the benchmarks rather than in the system's busy temporary
// directory, as an installation would be.
Workplace::Workplace(std::size_t records) {
  std::string parent = std::string(ROVADOD_BENCH_WORK) + "/work";
  std::filesystem::create_directories(parent);
  std::string pattern = parent + "/XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a scratch directory");
  path_ = pattern;
  std::filesystem::create_directories(path_ + "/data");
  std::string error;
  if (!sample::WriteSampleDatabase(DatabasePath(), records, error)) throw std::runtime_error(error);
  std::ofstream(path_ + "/ROVADOD.CFG", std::ios::binary) << path_ << "/data/\r\n";
  Settle(path_ + "/data");
  Settle(path_);
  Settle(parent);
}

Workplace::~Workplace() {
  if (!previous_.empty()) {
    platform::OverrideProgramPath(std::nullopt);
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
  }
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void Workplace::Enter() {
  previous_ = std::filesystem::current_path().string();
  std::filesystem::current_path(path_);
  platform::OverrideProgramPath(path_ + "/rovadod");
}

std::string ProgramPath() { return ROVADOD_BINARY; }

std::string FindOnPath(const std::string& name) {
  for (const char* dir : {"/usr/bin", "/bin", "/usr/local/bin"}) {
    std::string path = std::string(dir) + "/" + name;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return {};
}

}  // namespace bench

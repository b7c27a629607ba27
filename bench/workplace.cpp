#include "workplace.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/pc.h"
#include "tools/sample/sample_players.h"

namespace bench {

Workplace::Workplace(std::size_t records) {
  std::string pattern = (std::filesystem::temp_directory_path() / "rovadod-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a scratch directory");
  path_ = pattern;
  std::filesystem::create_directories(path_ + "/data");
  std::string error;
  if (!sample::WriteSampleDatabase(DatabasePath(), records, error)) throw std::runtime_error(error);
  std::ofstream(path_ + "/ROVADOD.CFG", std::ios::binary) << path_ << "/data/\r\n";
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

}  // namespace bench

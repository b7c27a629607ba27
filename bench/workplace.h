// A scratch directory holding a sample player database of a given size and
// a ROVADOD.CFG that names it, removed with everything in it at the end.
#pragma once

#include <cstddef>
#include <string>

namespace bench {

class Workplace {
 public:
  explicit Workplace(std::size_t records);
  ~Workplace();
  Workplace(const Workplace&) = delete;
  Workplace& operator=(const Workplace&) = delete;

  const std::string& Path() const { return path_; }
  std::string DatabasePath() const { return path_ + "/data/OMBPLAY.DAT"; }

  // The process works in the directory (for runs on the headless machine)
  // until the object goes.
  void Enter();

 private:
  std::string path_;
  std::string previous_;
};

// The editor built beside the benchmarks.
std::string ProgramPath();

// A program in the system's usual places, for a comparison; empty when it
// is not installed.
std::string FindOnPath(const std::string& name);

}  // namespace bench

// A scratch directory for the file services' tests that both hosts run:
// the current directory while it lives, removed with its contents after.
#pragma once

#include <string>

#ifdef _WIN32
#include "tests/windows/hold.h"
#else
#include "tests/support/temp_dir.h"
#endif

namespace dostest {

class ScratchDir {
 public:
#ifdef _WIN32
  void Write(const std::string& name, const std::string& bytes) const { dir_.Write(name, bytes); }
  std::string Read(const std::string& name) const { return dir_.Read(name); }
#else
  void Write(const std::string& name, const std::string& bytes) const { dir_.WriteFile(name, bytes); }
  std::string Read(const std::string& name) const { return dir_.ReadFile(name); }
#endif
  bool Exists(const std::string& name) const { return dir_.Exists(name); }

 private:
#ifdef _WIN32
  wintest::TempDir dir_;
#else
  testsupport::TempDir dir_;
#endif
};

}  // namespace dostest

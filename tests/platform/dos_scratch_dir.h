// A scratch directory for the file services' tests that both hosts run:
// the current directory while it lives, removed with its contents after.
#pragma once

#include <string>

#include "platform/dos.h"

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
  // Whether another process can take the file exclusively now: this
  // process's own POSIX locks would not stand in its own way.
#ifdef _WIN32
  bool AnotherProcessCanHold(const std::string& name) const {
    wintest::Holder other(name, platform::dos::kExclusiveMode);
    const bool held = other.Started() == "held";
    other.Release();
    return held;
  }
#else
  bool AnotherProcessCanHold(const std::string& name) const {
    return testsupport::OtherProcessCanLock(dir_.HostPath(name));
  }
#endif

 private:
#ifdef _WIN32
  wintest::TempDir dir_;
#else
  testsupport::TempDir dir_;
#endif
};

}  // namespace dostest

// Test support under Windows: a scratch directory, environment settings,
// and a second process that holds a file open with a DOS open mode.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace wintest {

// The --hold mode of the test program: 0 once the file was held and given
// back, else the DOS error number of the open.
int HoldFile(const std::string& name, std::uint8_t openMode);

// The --beside mode: prints the first line of the text file NAME beside
// the program, found through the program's own path and the file services
// ("missing N" when it cannot be opened).
int ReadBeside(const std::string& name);
// Runs the test program at the wide path in that mode; what it printed.
std::string RunBeside(const std::wstring& program, const std::string& name);

// A new directory under the temporary directory, the current directory
// while the object lives; removed with its contents at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  // The full Windows path, ending in a backslash.
  const std::string& Path() const { return path_; }
  void Write(const std::string& relative, const std::string& bytes) const;
  std::string Read(const std::string& relative) const;
  bool Exists(const std::string& relative) const;

 private:
  std::string path_;
  std::string previous_;
};

class ScopedEnv {
 public:
  ScopedEnv(const std::string& name, const std::optional<std::string>& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// The test program run as --hold FILE MODE. Started() is what it said
// first: "held", or "denied N".
class Holder {
 public:
  Holder(const std::string& name, std::uint8_t openMode);
  ~Holder();
  Holder(const Holder&) = delete;
  Holder& operator=(const Holder&) = delete;
  const std::string& Started() const { return started_; }
  // Ends it: its standard input closes; the exit code.
  int Release();

 private:
  void* process_ = nullptr;
  void* input_ = nullptr;
  std::string started_;
};

}  // namespace wintest

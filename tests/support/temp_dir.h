// Test fixtures on real files: a fresh temporary directory that is the
// current directory for the test's lifetime, file helpers, a second
// process that holds a file locked, and the program run on the headless
// machine.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editor/database.h"
#include "platform/keys.h"

namespace testsupport {

// A new directory under the system's temporary directory; the process
// works in it until the object goes, then returns and removes it. The
// program's own path is set to a file in it, so censor.dat is looked for
// there too.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  // The host path of a name relative to the directory.
  std::string HostPath(const std::string& relative) const;

  void WriteFile(const std::string& relative, const std::string& bytes) const;
  std::string ReadFile(const std::string& relative) const;
  bool Exists(const std::string& relative) const;
  void MakeDir(const std::string& relative) const;
  void MakeReadOnly(const std::string& relative) const;
  // Names in a directory, sorted.
  std::vector<std::string> List(const std::string& relative = ".") const;

 private:
  std::string path_;
  std::string previous_;
};

// Bytes of a database holding the records, then the extra bytes.
std::string DatabaseBytes(const std::vector<editor::PlayerRecord>& records,
                          const std::string& extra = "");

// A record with the given names and stats, as it would be read back.
editor::PlayerRecord MakePlayer(const std::string& realName, const std::string& gameName,
                                std::int32_t gold = 0);
// The same with every stat given.
editor::PlayerRecord Player(const std::string& realName, const std::string& gameName, std::uint8_t number,
                            std::uint8_t visits, std::int16_t kids, std::int16_t gems, std::int16_t defense,
                            std::int16_t strength, std::int32_t gold);

// An environment variable set (or, with nullopt, unset) for the object's
// lifetime.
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

// A child process that holds an exclusive fcntl lock on a host file until
// the object goes.
class LockHolder {
 public:
  explicit LockHolder(const std::string& hostPath);
  ~LockHolder();
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;
  bool Holding() const { return holding_; }

 private:
  pid_t child_ = -1;
  int release_ = -1;
  bool holding_ = false;
};

// Whether another process could take an exclusive lock on the file now.
bool OtherProcessCanLock(const std::string& hostPath);

// Writes the bytes at the offset as the add-on writes: in a child process
// that takes the exclusive lock on the whole file (waiting for it), writes,
// and gives the lock back. True when the child wrote every byte.
bool WriteAsAnotherProcess(const std::string& hostPath, std::size_t offset, const std::string& bytes);

struct RunResult {
  int code = -1;
  std::string report;  // the run-time error report, empty when none
  std::string screen;  // page 0 as 25 lines
  // The script ran out while the program waited for a key: the screen is
  // what the operator would be looking at, and the program had not ended.
  bool waitingForInput = false;
};

// Runs the program on the headless machine, which the test has started and
// scripted: arguments as typed, without argument 0.
RunResult RunProgram(const std::vector<std::string>& arguments = {});

// Scripts a key once the program waits for it, as an operator types: a
// short pause first, so that every screen on the way is shown.
void Press(char ch);
void Press(platform::Key key);

}  // namespace testsupport

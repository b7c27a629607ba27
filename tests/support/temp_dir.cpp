/*
 * Gives tests a scratch directory, record builders, environment overrides, file locks held by
 * other processes, and a run of the program that ends in a plain result. The fixtures work by
 * scope: a constructor saves the old state and changes it, and the destructor puts it back, so
 * nested objects must go in reverse order. Current directory, environment and path overrides
 * belong to the whole process, so two live fixtures share them. The lock helpers fork because
 * fcntl locks count per process, and each child ends with _exit so that it never runs the test's
 * own destructors.
 */
#include "tests/support/temp_dir.h"

#include "platform/backend.h"
#include "platform/headless.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "editor/program.h"
#include "platform/headless.h"
#include "platform/pc.h"

namespace testsupport {
namespace fs = std::filesystem;

TempDir::TempDir() {
  // mkdtemp replaces the six X's in place, so the string must be writable and holds the real name
  // afterwards.
  std::string pattern = (fs::temp_directory_path() / "rovadod-test-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  // Read before the change of directory, since the destructor returns here.
  previous_ = fs::current_path().string();
  fs::current_path(path_);
  platform::OverrideProgramPath(path_ + "/rovadod");
  // The machine's own /etc/rovadod never leaks into a test.
  platform::OverrideSystemConfigDir(path_ + "/etc/rovadod/");
}

TempDir::~TempDir() {
  platform::OverrideProgramPath(std::nullopt);
  platform::OverrideSystemConfigDir(std::nullopt);
  // Passed to the filesystem calls below so that a failure does not throw out of the destructor,
  // which would end the test program.
  std::error_code ec;
  fs::current_path(previous_, ec);
  // Read-only entries must become writable again before they can go.
  for (auto it = fs::recursive_directory_iterator(path_, ec); it != fs::recursive_directory_iterator();
       it.increment(ec))
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

std::string TempDir::HostPath(const std::string& relative) const { return path_ + "/" + relative; }

void TempDir::WriteFile(const std::string& relative, const std::string& bytes) const {
  std::ofstream out(HostPath(relative), std::ios::binary | std::ios::trunc);
  out << bytes;
  // A failed open also leaves the stream in a failed state, so this one check covers both opening
  // and writing.
  if (!out) throw std::runtime_error("cannot write " + relative);
}

// A file that cannot be opened gives an empty string, the same as an empty file; use Exists to
// tell them apart.
std::string TempDir::ReadFile(const std::string& relative) const {
  std::ifstream in(HostPath(relative), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool TempDir::Exists(const std::string& relative) const {
  struct stat st;
  // lstat does not follow links, so a symbolic link whose target is gone still counts as existing.
  return ::lstat(HostPath(relative).c_str(), &st) == 0;
}

void TempDir::MakeDir(const std::string& relative) const { fs::create_directories(HostPath(relative)); }

void TempDir::MakeReadOnly(const std::string& relative) const {
  fs::permissions(HostPath(relative),
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
}

std::vector<std::string> TempDir::List(const std::string& relative) const {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(HostPath(relative))) names.push_back(e.path().filename().string());
  // Directory iteration has no set order; sorting lets a test compare against a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

std::string DatabaseBytes(const std::vector<editor::PlayerRecord>& records, const std::string& extra) {
  std::string bytes;
  for (const auto& r : records) {
    editor::RecordBytes b = editor::SerialiseRecord(r);
    bytes.append(b.begin(), b.end());
  }
  return bytes + extra;
}

editor::PlayerRecord MakePlayer(const std::string& realName, const std::string& gameName, std::int32_t gold) {
  editor::PlayerRecord p;
  p.RealName = realName;
  p.GameName = gameName;
  p.Gold = gold;
  // The trip through the record's bytes leaves each field as a reader of the file would get it, so
  // the result compares equal to a record read back.
  return editor::ParseRecord(editor::SerialiseRecord(p));
}

editor::PlayerRecord Player(const std::string& realName, const std::string& gameName, std::uint8_t number,
                            std::uint8_t visits, std::int16_t kids, std::int16_t gems, std::int16_t defense,
                            std::int16_t strength, std::int32_t gold) {
  editor::PlayerRecord p;
  p.RealName = realName;
  p.GameName = gameName;
  p.PlayerNumber = number;
  p.VisitsToday = visits;
  p.KidsSold = kids;
  p.Gems = gems;
  p.Defense = defense;
  p.Strength = strength;
  p.Gold = gold;
  return editor::ParseRecord(editor::SerialiseRecord(p));
}

ScopedEnv::ScopedEnv(const std::string& name, const std::optional<std::string>& value) : name_(name) {
  // Copied before setenv, which may invalidate the pointer from getenv. A variable that was not
  // set leaves old_ empty, and the destructor then unsets it.
  if (const char* old = std::getenv(name.c_str())) old_ = old;
  if (value)
    ::setenv(name.c_str(), value->c_str(), 1);
  else
    ::unsetenv(name.c_str());
}

ScopedEnv::~ScopedEnv() {
  if (old_)
    ::setenv(name_.c_str(), old_->c_str(), 1);
  else
    ::unsetenv(name_.c_str());
}

namespace {

// Start and length stay zero, which in fcntl means the whole file, however far it grows. F_SETLK
// fails at once when another process holds a conflicting lock.
bool TryLock(int fd) {
  struct flock lock{};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  return ::fcntl(fd, F_SETLK, &lock) == 0;
}

}  // namespace

// Two pipes join parent and child: one byte on ready says whether the lock was taken, so the
// constructor returns only once that is settled, and the end of release tells the child to go.
LockHolder::LockHolder(const std::string& hostPath) {
  int ready[2], release[2];
  if (::pipe(ready) != 0 || ::pipe(release) != 0) throw std::runtime_error("pipe failed");
  child_ = ::fork();
  if (child_ < 0) throw std::runtime_error("fork failed");
  if (child_ == 0) {
    ::close(ready[0]);
    ::close(release[1]);
    int fd = ::open(hostPath.c_str(), O_RDWR);
    char ok = (fd >= 0 && TryLock(fd)) ? 'y' : 'n';
    (void)!::write(ready[1], &ok, 1);
    // The child closed its own copy of the write end above; with that still open, this read would
    // never see the end of the pipe.
    char wait;
    (void)!::read(release[0], &wait, 1);  // returns when the parent closes its end
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(release[0]);
  release_ = release[1];
  char ok = 'n';
  // A child that dies before answering closes the pipe, read gives 0, and holding_ is false.
  holding_ = ::read(ready[0], &ok, 1) == 1 && ok == 'y';
  ::close(ready[0]);
}

// The pipe must close before the wait, or parent and child would wait for each other. The child's
// exit drops its lock.
LockHolder::~LockHolder() {
  if (release_ >= 0) ::close(release_);
  if (child_ > 0) {
    int status;
    ::waitpid(child_, &status, 0);
  }
}

bool WriteAsAnotherProcess(const std::string& hostPath, std::size_t offset, const std::string& bytes) {
  pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    int fd = ::open(hostPath.c_str(), O_RDWR);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (fd < 0 || ::fcntl(fd, F_SETLKW, &lock) != 0) ::_exit(1);
    // pwrite leaves the rest of the file as it is; a short write counts as failure.
    bool whole = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)) ==
                 static_cast<ssize_t>(bytes.size());
    lock.l_type = F_UNLCK;
    ::fcntl(fd, F_SETLK, &lock);
    ::_exit(whole ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child killed by a signal has no exit status and gives false too.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Asked from a child because a process never conflicts with its own fcntl locks. The trial lock
// goes when the child exits; a file that cannot be opened for writing also gives false.
bool OtherProcessCanLock(const std::string& hostPath) {
  pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    int fd = ::open(hostPath.c_str(), O_RDWR);
    ::_exit(fd >= 0 && TryLock(fd) ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Press(char ch) {
  headless::Pause(10);
  headless::Char(ch);
}

void Press(platform::Key key) {
  headless::Pause(10);
  headless::Key(key);
}

RunResult RunProgram(const std::vector<std::string>& arguments) {
  RunResult result;
  try {
    result.code = editor::RunOnMachine(arguments);
  } catch (const platform::InputExhausted&) {
    // The exception skipped the assignment, so code is still -1 and report stays empty.
    result.waitingForInput = true;
    result.screen = headless::ScreenText();
    platform::FinishMachine();
    return result;
  }
  result.report = platform::LastRunTimeErrorReport();
  result.screen = headless::ScreenText();
  return result;
}

}  // namespace testsupport

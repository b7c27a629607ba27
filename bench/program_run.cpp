/*
 * Starts a program with its output sent to a file, waits for its end and gives the wall time, and
 * reads or rewrites whole files around such runs. Failures come back as an empty result or false,
 * not as exceptions.
 */
#include "program_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <iterator>

extern char** environ;

namespace bench {

std::optional<double> TimedRun(const std::vector<std::string>& argv, const std::string& output) {
  std::vector<char*> args;
  // The pointers borrow the caller's strings. The first must be a path, as posix_spawn does not
  // search PATH.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  // Taken before the spawn, so creating the process is part of the time.
  const auto start = std::chrono::steady_clock::now();
  const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return std::nullopt;
  int status = 0;
  // A signal may interrupt the wait; only then is it repeated.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return ms;
}

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool Overwrite(const std::string& path, const std::string& bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::size_t done = 0;
  // A write may take only part of the bytes, so each goes on from where the last ended.
  while (done < bytes.size()) {
    const ssize_t n = pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  // Cuts off an old tail: 100 bytes written over 150 would leave 50 old ones behind.
  const bool cut = ftruncate(fd, static_cast<off_t>(bytes.size())) == 0;
  close(fd);
  return done == bytes.size() && cut;
}

}  // namespace bench

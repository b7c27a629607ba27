/*
 * Runs test code in a forked child, so that dropping root or changing mounts cannot affect the
 * test process. The body's string comes back through a pipe. RunUnprivileged builds on this and
 * marks the string to tell a skipped run from a real result. BecomeUnprivileged and
 * MountPrivateTmpfs alter the calling process itself and return an empty string on success or the
 * reason for failure.
 */
#include "tests/support/child.h"

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace testsupport {
namespace {

constexpr uid_t kNobody = 65534;

// A pipe may take only part of the bytes, so writing resumes where it stopped; an interrupted call
// is retried.
bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool WriteTo(const char* path, const std::string& text) {
  int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = WriteAll(fd, text);
  ::close(fd);
  return ok;
}

std::string Why(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

std::optional<std::string> RunInChild(const std::function<std::string()>& body) {
  int pipe[2];
  if (::pipe2(pipe, O_CLOEXEC) != 0) return std::nullopt;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipe[0]);
    // The child leaves through _exit, so it runs none of the exit handlers and flushes none of the
    // stdio buffers copied from the parent.
    const bool sent = WriteAll(pipe[1], body());
    ::_exit(sent ? 0 : 1);
  }
  ::close(pipe[1]);
  std::string result;
  char chunk[4096];
  // Read to the end before waiting: a child whose result overfills the pipe would otherwise block
  // while the parent waits for it. The end comes only because the parent has closed its own write
  // end.
  for (;;) {
    ssize_t n = ::read(pipe[0], chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    result.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(pipe[0]);
  int status = 0;
  if (pid < 0) return std::nullopt;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return result;
}

std::string BecomeUnprivileged() {
  if (::geteuid() != 0) return "";
  // Groups go first and the user id last, since giving up root also gives up the right to change
  // the groups.
  if (::setgroups(0, nullptr) != 0) return Why("setgroups");
  if (::setresgid(kNobody, kNobody, kNobody) != 0) return Why("setresgid to nobody");
  if (::setresuid(kNobody, kNobody, kNobody) != 0) return Why("setresuid to nobody");
  return "";
}

UnprivilegedRun RunUnprivileged(const std::string& directory, const std::function<std::string()>& body) {
  UnprivilegedRun run;
  if (::geteuid() == 0 && ::chmod(directory.c_str(), 0755) != 0) {
    run.skipped = Why("opening the directory to nobody");
    return run;
  }
  std::optional<std::string> sent = RunInChild([&]() -> std::string {
    if (std::string why = BecomeUnprivileged(); !why.empty()) return "S" + why;
    return "R" + body();
  });
  // The first letter is the mark: Sreason becomes skipped, Rabc becomes the result abc. If the
  // child failed, neither is set.
  if (sent && !sent->empty() && (*sent)[0] == 'S') run.skipped = sent->substr(1);
  else if (sent && !sent->empty()) run.result = sent->substr(1);
  return run;
}

std::string MountPrivateTmpfs(const std::string& directory, const std::string& size) {
  if (::unshare(CLONE_NEWNS) != 0) {
    // Not allowed to mount here: a user namespace of its own may, with the
    // user mapped onto its root so that files can still be made.
    const std::string refused = Why("unshare(CLONE_NEWNS)");
    // Taken before the new namespace exists; inside it, until the maps are written, both ids would
    // read as the overflow id.
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return refused + "; " + Why("unshare(CLONE_NEWUSER)");
    // The kernel refuses an unprivileged gid_map until setgroups is denied, so that write comes
    // first.
    if (!WriteTo("/proc/self/setgroups", "deny") ||
        !WriteTo("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !WriteTo("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
      return Why("mapping the user namespace");
  }
  // Mounts copied from a shared tree stay peers of the originals; made
  // private, nothing mounted below reaches any other namespace.
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return Why("making / private");
  const std::string options = "size=" + size;
  if (::mount("tmpfs", directory.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
    return Why("mounting a tmpfs");
  return "";
}

}  // namespace testsupport

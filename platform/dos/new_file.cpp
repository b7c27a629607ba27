// A new file written whole: created only when no entry of that name exists,
// even one that appears at the last moment, so nothing is ever written over.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos.h"
#include "platform/dos/names.h"
#include "platform/dos/posix_io.h"

namespace platform::dos {

int WriteNewFile(const std::string& name, const std::string& bytes) {
  Resolution r = Resolve(name);
  if (r.error) return r.error;
  if (r.wildcard || r.last.empty()) return kPathNotFound;
  if (r.exists) return kFileExists;
  int fd = ::open(r.host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return errno == EEXIST ? kFileExists : ErrorFromErrno(errno, kAccessDenied);
  int result = WriteWhole(fd, bytes.data(), bytes.size()) ? 0 : kWriteError;
  // On the disk before it is called done: a copy is often made just before
  // something risky.
  if (result == 0 && ::fsync(fd) != 0 && errno != EINVAL) result = kWriteError;
  if (::close(fd) != 0 && errno != EINTR && result == 0) result = kWriteError;
  // Half a file is no copy; this one is ours to take away again.
  if (result != 0) ::unlink(r.host.c_str());
  return result;
}

}  // namespace platform::dos

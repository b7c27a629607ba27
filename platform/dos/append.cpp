// Appending a whole text to a file in one write: lines that belong together
// never interleave with another writer's, and no handle is kept open.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos.h"
#include "platform/dos/names.h"
#include "platform/dos/posix_io.h"

namespace platform::dos {

int AppendText(const std::string& name, const std::string& text) {
  Resolution r = Resolve(name);
  if (r.error) return r.error;
  if (r.wildcard || r.last.empty()) return kPathNotFound;
  // A directory, a pipe or a device of that name is not a file to append to
  // (a pipe with no reader would hold the program up for good).
  if (r.exists && !S_ISREG(r.st.st_mode)) return kAccessDenied;
  if (r.exists && IsReadOnly(r.st, r.host)) return kAccessDenied;
  int fd = ::open(r.host.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  if (fd < 0) return ErrorFromErrno(errno, kAccessDenied);
  // Past the file-size limit a write stops part-way: refused whole instead.
  struct stat st;
  const auto limit = FileSizeLimit();
  if (limit && ::fstat(fd, &st) == 0 && static_cast<std::uint64_t>(st.st_size) + text.size() > *limit) {
    ::close(fd);
    return kWriteError;
  }
  int result = WriteWhole(fd, text.data(), text.size()) ? 0 : kWriteError;
  if (::close(fd) != 0 && errno != EINTR && result == 0) result = kWriteError;
  return result;
}

}  // namespace platform::dos

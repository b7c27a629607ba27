// The references of ombplay's bulk work, as programs of their own, so that
// they start and end as ombplay does:
//   rovadod_bench_reference one-pass FILE      the whole file locked as the
//       add-on locks it, read, every record changed in memory as the stats
//       reset changes it, written back, unlocked;
//   rovadod_bench_reference read-write FILE N  the file read, and N bytes of
//       it, round and round, written to standard output: the least that
//       reading a database and writing a dump of N bytes takes.
// Exit status 0 when every step went through.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr std::size_t kRecord = 86;

bool ReadAll(int fd, std::string& data) {
  struct stat st;
  if (fstat(fd, &st) != 0) return false;
  data.resize(static_cast<std::size_t>(st.st_size));
  return pread(fd, data.data(), data.size(), 0) == static_cast<ssize_t>(data.size());
}

bool OnePass(const char* path) {
  const int fd = open(path, O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  std::string data;
  bool ok = fcntl(fd, F_SETLKW, &lock) == 0 && ReadAll(fd, data);
  for (std::size_t at = 0; ok && at + kRecord <= data.size(); at += kRecord) {
    auto& number = reinterpret_cast<unsigned char&>(data[at + 72]);
    if (number > 160) number = 160;
    std::memset(&data[at + 73], 0, kRecord - 73);
  }
  ok = ok && pwrite(fd, data.data(), data.size(), 0) == static_cast<ssize_t>(data.size());
  lock.l_type = F_UNLCK;
  fcntl(fd, F_SETLK, &lock);
  close(fd);
  return ok;
}

bool ReadWrite(const char* path, std::size_t bytes) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::string data;
  bool ok = ReadAll(fd, data) && !data.empty();
  close(fd);
  for (std::size_t done = 0; ok && done < bytes;) {
    const std::size_t piece = std::min(data.size(), bytes - done);
    const ssize_t n = write(1, data.data(), piece);
    ok = n > 0;
    done += ok ? static_cast<std::size_t>(n) : 0;
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "one-pass") == 0) return OnePass(argv[2]) ? 0 : 1;
  if (argc == 4 && std::strcmp(argv[1], "read-write") == 0)
    return ReadWrite(argv[2], std::strtoull(argv[3], nullptr, 10)) ? 0 : 1;
  return 2;
}

#include "platform/host.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <langinfo.h>
#include <sys/stat.h>
#include <sys/mman.h>
#include <unistd.h>

namespace platform {

// Read with plain calls: a file stream would set up the C++ locales, whose
// code and tables would otherwise stay untouched, on the editor's first
// heap check.
std::uint32_t HostAvailableMemory() {
  constexpr std::uint32_t kMost = 2147483647;
  int fd = open("/proc/meminfo", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return kMost;
  char text[8192];
  std::size_t length = 0;
  for (ssize_t n; length < sizeof text - 1 && (n = read(fd, text + length, sizeof text - 1 - length)) > 0;)
    length += static_cast<std::size_t>(n);
  close(fd);
  text[length] = '\0';
  const char* line = std::strstr(text, "MemAvailable:");
  if (line == nullptr) return kMost;
  unsigned long long kb = std::strtoull(line + std::strlen("MemAvailable:"), nullptr, 10);
  return static_cast<std::uint32_t>(std::min<unsigned long long>(kb * 1024, kMost));
}

std::string HostExecutablePath() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

bool HostChangeDirectory(const std::string& path, std::string& reason) {
  // A directory that can be entered but not listed would fail later, at the
  // first name looked up without regard to case; it is refused here.
  if (path.empty()) {
    reason = std::strerror(ENOENT);
    return false;
  }
  if (chdir(path.c_str()) != 0 || access(".", R_OK | X_OK) != 0) {
    reason = std::strerror(errno);
    return false;
  }
  return true;
}

std::vector<std::string> HostArguments(int argc, char** argv) {
  return argc < 1 ? std::vector<std::string>() : std::vector<std::string>(argv + 1, argv + argc);
}

std::optional<std::uint64_t> HostFileSize(const std::string& host) {
  struct stat st;
  if (::stat(host.c_str(), &st) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

std::string HostFileKey(const std::string& host) {
  char* real = realpath(host.c_str(), nullptr);
  if (real == nullptr) return host;
  std::string key(real);
  std::free(real);
  return key;
}

std::string HostPlainLinesAlso() { return "; also when TERM is dumb"; }
std::string HostDocumentation() { return "man rovadod"; }

bool HostOutputIsUtf8() {
  if (std::setlocale(LC_CTYPE, "") == nullptr) return false;
  // The codeset is copied before the locale is set back, since that call may overwrite
  // nl_langinfo's string.
  std::string codeset = nl_langinfo(CODESET);
  std::setlocale(LC_CTYPE, "C");
  return codeset == "UTF-8" || codeset == "utf8";
}

void HostAdviseLargeBuffer(void* data, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
  // Only the whole pages inside the buffer: its first and last may be
  // shared with other allocations.
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto from = (reinterpret_cast<std::uintptr_t>(data) + page - 1) / page * page;
  const auto to = (reinterpret_cast<std::uintptr_t>(data) + bytes) / page * page;
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
  (void)data;
  (void)bytes;
#endif
}

void HostEndProcess(int code) {
#if defined(__SANITIZE_ADDRESS__)
  // The leak check runs at exit.
  std::exit(code);
#else
#if defined(__GLIBC__)
  // Asking glibc's buffer itself spares a call into a page of the library
  // that the run never needed.
  bool pending = stdout->_IO_write_ptr != stdout->_IO_write_base;
#else
  bool pending = true;
#endif
  if (pending) std::fflush(stdout);
  _exit(code);
#endif
}

}  // namespace platform

/*
 * Answers from the Linux /proc files and the user's locale, with a fallback for each question the
 * host leaves open.
 */
#include "platform/host.h"

#include <algorithm>
#include <clocale>
#include <fstream>
#include <langinfo.h>
#include <unistd.h>

namespace platform {

std::uint32_t HostAvailableMemory() {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  std::uint64_t kb = 0;
  std::string unit;
  while (meminfo >> key >> kb >> unit) {
    if (key == "MemAvailable:") {
      return static_cast<std::uint32_t>(std::min<std::uint64_t>(kb * 1024, 2147483647));
    }
  }
  // Reached when the file is missing or has no such line: the cap is assumed.
  return 2147483647;
}

std::string HostExecutablePath() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

bool HostOutputIsUtf8() {
  if (std::setlocale(LC_CTYPE, "") == nullptr) return false;
  // The codeset is copied before the locale is set back, since that call may overwrite
  // nl_langinfo's string.
  std::string codeset = nl_langinfo(CODESET);
  std::setlocale(LC_CTYPE, "C");
  return codeset == "UTF-8" || codeset == "utf8";
}

}  // namespace platform

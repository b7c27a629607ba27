#include <cstdio>
#include <ctime>

#include "platform/wall_clock.h"

namespace platform {

std::string LocalTimeStamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_s(&local, &now) != 0) return "";
  // The C library's %z names the zone instead of its offset: the offset is
  // the local time read as if it were UTC, less the time itself.
  std::tm asUtc = local;
  long offset = static_cast<long>(_mkgmtime(&asUtc) - now);
  long minutes = (offset < 0 ? -offset : offset) / 60;
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
  return text;
}

void PrepareLocalTime() { _tzset(); }

}  // namespace platform

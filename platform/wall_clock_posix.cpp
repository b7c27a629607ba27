/*
 * Formats one clock reading as local time, taking date and offset from the same broken-down value
 * so they agree across a daylight-saving change.
 */
#include "platform/wall_clock.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace platform {

std::string LocalTimeStamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return "";
  char text[32];
  if (std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local) == 0) return "";
  // The extended form of the offset (+01:00), which strftime's %z lacks.
  const long offset = local.tm_gmtoff;
  // The sign is printed separately, so -1800 s gives 30 minutes and "-00:30", where a signed hour
  // of 0 would lose it.
  const long minutes = std::labs(offset) / 60;
  char zone[48];
  std::snprintf(zone, sizeof zone, "%c%02ld:%02ld", offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
  return std::string(text) + zone;
}

void PrepareLocalTime() { tzset(); }

}  // namespace platform

// The date and time of day, for records that people read later (the change
// log); the machine's own clock stays monotonic and is not this.
#pragma once

#include <string>

namespace platform {

// Local time in ISO 8601 to the second, with the offset from UTC:
// "2026-12-22T09:14:03+01:00".
std::string LocalTimeStamp();

// Reads the machine's time zone now, so that the first LocalTimeStamp
// after it opens no file.
void PrepareLocalTime();

}  // namespace platform

// What the host system tells the machine about itself: the memory really
// available, the running executable's path, and whether text for the
// tools' output is wanted in UTF-8; the start in another directory; and a
// hint about large buffers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// Bytes of memory available to the program, capped at 2^31 - 1.
std::uint32_t HostAvailableMemory();
// The full path of the running executable; empty when the host cannot say.
std::string HostExecutablePath();
// Makes the host directory the current one, as `make -C` does; false with
// the reason in plain words ("No such file or directory") when it is
// missing, no directory, or cannot be entered and listed.
bool HostChangeDirectory(const std::string& path, std::string& reason);
// Whether the tools' output (standard output and error) takes UTF-8.
bool HostOutputIsUtf8();
// Tells the host that the memory from `data` on, `bytes` long, is one large
// buffer filled from one end to the other (a whole sheet, a whole dump), so
// that it may map it in large pages: far fewer page faults. Only a hint; the
// memory's contents are untouched.
void HostAdviseLargeBuffer(void* data, std::size_t bytes);

}  // namespace platform

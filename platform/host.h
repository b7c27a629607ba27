// What the host system tells the machine about itself: the memory really
// available, the running executable's path, and whether text for the
// tools' output is wanted in UTF-8; the arguments; the start in another
// directory; a hint about large buffers; and the process's end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Bytes of memory available to the program, capped at 2^31 - 1.
std::uint32_t HostAvailableMemory();
// The full path of the running executable; empty when the host cannot say.
std::string HostExecutablePath();
// Makes the host directory the current one, as `make -C` does; false with
// the reason in plain words ("No such file or directory") when it is
// missing, no directory, or cannot be entered and listed.
bool HostChangeDirectory(const std::string& path, std::string& reason);
// The program's arguments after its name, as the host gave them: bytes on
// POSIX; on Windows from the wide command line, in UTF-8, each path among
// them still naming its file in its own letters.
std::vector<std::string> HostArguments(int argc, char** argv);
// The size in bytes of the host file as it is now; nullopt when it cannot
// be looked at.
std::optional<std::uint64_t> HostFileSize(const std::string& host);
// One spelling of a host path for comparing two: the file it names, links
// followed, where it exists; the path as given otherwise.
std::string HostFileKey(const std::string& host);
// The help's words for what differs between hosts: when the editor
// chooses plain lines by itself ("; also when TERM is dumb", or nothing),
// and where the rest of the documentation is ("man rovadod").
std::string HostPlainLinesAlso();
std::string HostDocumentation();
// Whether the tools' output (standard output and error) takes UTF-8.
bool HostOutputIsUtf8();
// Tells the host that the memory from `data` on, `bytes` long, is one large
// buffer filled from one end to the other (a whole sheet, a whole dump), so
// that it may map it in large pages: far fewer page faults. Only a hint; the
// memory's contents are untouched.
void HostAdviseLargeBuffer(void* data, std::size_t bytes);

// Ends the process with the code once the program is done. On POSIX the C++
// run time's teardown at exit is skipped: it would only free memory and
// touch pages of the shared libraries that nothing else used. Every file
// and the terminal have been written with the host's own calls by then;
// standard output's buffer is flushed first when it holds anything.
[[noreturn]] void HostEndProcess(int code);

}  // namespace platform

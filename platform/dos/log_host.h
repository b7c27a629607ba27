// What each host supplies to the change log's file (log_file.cpp): finding
// the name, opening the file with or without following a link, a lock that
// other appenders wait for, measuring, reading the last bytes, appending and
// cutting back. Bytes only: which DOS error, which words, whether CR LF goes
// first and when to cut back are decided in log_file.cpp, once for both.
// log_host_posix.cpp and log_host_win32.cpp are the two hosts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/dos/resolved_name.h"

namespace platform::dos::loghost {

// What stands at the log's place, as far as appending to it goes.
enum class Entry { Missing, Regular, ReadOnly, Link, Directory, Other };

struct Found {
  ResolvedName name;     // the lookup's
  Entry entry = Entry::Missing;  // what a link, if it is one, leads to
  bool link = false;     // the last component is a symbolic link (a reparse point)
};

// The name looked up as every DOS name is.
Found Find(const std::string& name);

struct Opened {
  std::intptr_t native = -1;  // -1 when not opened
  int error = 0;              // the DOS error when not opened
  std::string reason;         // the host's words for it
  // Set when what was opened is no regular writable file (a link, when
  // links are not followed): then nothing is left open.
  std::optional<Entry> refused;
};

// Opens the host path for reading and appending. With `create` the file is
// made when missing: without followLinks only where no entry of that name
// exists at all (error 80 otherwise). Without followLinks the last component
// is never followed through a symbolic link (a reparse point on Windows).
Opened Open(const std::string& host, bool create, bool followLinks);

// Takes the appenders' lock without waiting: true, or false with `busy`
// when another holds it (the host's reason otherwise).
bool Lock(std::intptr_t native, bool& busy, std::string& reason);
void Unlock(std::intptr_t native);

std::optional<std::uint64_t> Size(std::intptr_t native, std::string& reason);

// Up to size bytes at offset; nullopt and the reason when the read fails.
std::optional<std::string> ReadAt(std::intptr_t native, std::uint64_t offset, std::size_t size, std::string& reason);

// Writes the bytes at the file's end, as many as the disk takes: how many,
// with the DOS error and the reason when fewer.
std::size_t Append(std::intptr_t native, const char* data, std::size_t size, int& error, std::string& reason);

// Cuts the file back to size bytes.
bool CutBack(std::intptr_t native, std::uint64_t size, std::string& reason);

// The process's file-size limit in bytes, when the host sets one.
std::optional<std::uint64_t> SizeLimit();

// True when the open file and the host path are one file (also through a
// link or another name for it); false when the path names nothing.
bool SameFile(std::intptr_t native, const std::string& host);

void Close(std::intptr_t native);

}  // namespace platform::dos::loghost

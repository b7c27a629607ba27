// How DOS names become Windows paths: drive letters are real (C:\BBS\ is
// used as it is) unless ROVADOD_DRIVE_X names another directory for drive
// X:, / is a separator like \, and the file system itself finds names
// without regard to case. Shared by the search and the file services.
#pragma once

#include <cstdint>
#include <string>

namespace platform::dos {

struct WinResolution {
  int error = 0;          // 0, or 3 when the drive or a directory is missing
  std::string reason;     // in plain words, when error is set
  std::string directory;  // the directory that holds the last component
  std::string last;       // the last component as given
  std::string host;       // the full path (code page 437 bytes)
  bool exists = false;
  std::uint32_t attributes = 0;  // FILE_ATTRIBUTE_*, when it exists
  std::uint64_t size = 0;
  bool wildcard = false;  // the last component holds * or ?
};

WinResolution ResolveWin32(const std::string& name);

// The DOS error number for a Windows error code; fallback for those DOS
// has no counterpart for.
int ErrorFromWin32(unsigned long error, int fallback);

}  // namespace platform::dos

// How DOS names become Windows paths: drive letters are real (C:\BBS\ is
// used as it is) unless ROVADOD_DRIVE_X names another directory for drive
// X:, / is a separator like \, and the file system itself finds names
// without regard to case. Shared by the search and the file services.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dos/resolved_name.h"

namespace platform::dos {

// The host path is code page 437 bytes; the wide path behind it is kept
// by host_names.
struct WinResolution : ResolvedName {
  std::uint32_t attributes = 0;  // FILE_ATTRIBUTE_*, when it exists
  std::uint64_t size = 0;
};

WinResolution ResolveWin32(const std::string& name);

// The DOS error number for a Windows error code; fallback for those DOS
// has no counterpart for.
int ErrorFromWin32(unsigned long error, int fallback);

}  // namespace platform::dos

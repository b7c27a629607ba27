// How a DOS open mode is kept on Windows: the access asked for, the share
// mode of CreateFileW (deny-all: no sharing, but other readers for a reader
// that denies all, as the shared lock lets them in; deny-write: others may read,
// deny-read: others may write, deny-none and compatibility: both), and the
// whole-file lock taken besides for deny-all, which is how a Windows open
// also meets the fcntl locks of programs on a POSIX host (wine turns
// LockFileEx into them). A pure table, tested on every build.
#pragma once

#include <cstdint>
#include <optional>

namespace platform::dos {

// CreateFileW's share-mode bits.
constexpr std::uint32_t kFileShareRead = 0x1;
constexpr std::uint32_t kFileShareWrite = 0x2;

struct ShareRule {
  bool read = false;   // GENERIC_READ
  bool write = false;  // GENERIC_WRITE
  std::uint32_t shareMode = 0;
  enum class Lock { None, Shared, Exclusive } lock = Lock::None;
};

// nullopt for an access code DOS does not know (error 12).
std::optional<ShareRule> ShareRuleFor(std::uint8_t openMode);

}  // namespace platform::dos

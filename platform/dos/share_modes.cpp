#include "platform/dos/share_modes.h"

namespace platform::dos {

std::optional<ShareRule> ShareRuleFor(std::uint8_t openMode) {
  const std::uint8_t access = openMode & 0x07;
  const std::uint8_t sharing = (openMode >> 4) & 0x07;
  if (access > 2) return std::nullopt;
  ShareRule rule;
  rule.read = access != 1;
  rule.write = access != 0;
  switch (sharing) {
    case 1:
      // A reader that denies all takes a shared lock on the POSIX host, so
      // readers meet one another there; letting other readers in is the
      // share mode that matches it. A writer is still kept out either way.
      rule.shareMode = access == 0 ? kFileShareRead : 0;
      rule.lock = access == 0 ? ShareRule::Lock::Shared : ShareRule::Lock::Exclusive;
      break;
    case 2: rule.shareMode = kFileShareRead; break;
    case 3: rule.shareMode = kFileShareWrite; break;
    // Compatibility mode (and the codes above deny-none) takes no lock on
    // the POSIX host either.
    default: rule.shareMode = kFileShareRead | kFileShareWrite; break;
  }
  return rule;
}

}  // namespace platform::dos

#include <gtest/gtest.h>

#include "platform/dos.h"
#include "platform/dos/share_modes.h"

namespace dos = platform::dos;

namespace {

using Lock = dos::ShareRule::Lock;

TEST(ShareModes, EachOpenModeMapsToItsAccessShareModeAndLock) {
  constexpr std::uint32_t none = 0, r = dos::kFileShareRead, w = dos::kFileShareWrite;
  struct Case {
    std::uint8_t mode;
    bool read, write;
    std::uint32_t share;
    Lock lock;
  } cases[] = {
      // The editor's own: exclusive for a transfer, shared for reading only
      // (other readers may share the file, as the shared lock lets them).
      {dos::kReadWriteAccess | dos::kDenyAll, true, true, none, Lock::Exclusive},
      {dos::kReadAccess | dos::kDenyAll, true, false, r, Lock::Shared},
      {dos::kWriteAccess | dos::kDenyAll, false, true, none, Lock::Exclusive},
      {dos::kReadAccess | dos::kDenyWrite, true, false, r, Lock::None},
      {dos::kReadWriteAccess | dos::kDenyRead, true, true, w, Lock::None},
      {dos::kReadWriteAccess | dos::kDenyNone, true, true, r | w, Lock::None},
      // Compatibility mode, the default, locks nothing, as on the POSIX host.
      {dos::kDefaultOpenMode, true, true, r | w, Lock::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mode));
    auto rule = dos::ShareRuleFor(c.mode);
    ASSERT_TRUE(rule.has_value());
    EXPECT_EQ(rule->read, c.read);
    EXPECT_EQ(rule->write, c.write);
    EXPECT_EQ(rule->shareMode, c.share);
    EXPECT_EQ(rule->lock, c.lock);
  }
}

TEST(ShareModes, AnAccessCodeDosDoesNotKnowHasNoRule) {
  // Codes 0 to 2 are taken by the three accesses. The deny bits are valid ones, so the access code
  // alone can cause the refusal.
  for (std::uint8_t access = 3; access < 8; ++access)
    EXPECT_FALSE(dos::ShareRuleFor(static_cast<std::uint8_t>(access | dos::kDenyAll)).has_value()) << int(access);
}

}  // namespace

// Waiting for input alone blocks for long stretches, so that an editor left
// alone costs nothing; a key must still be taken the moment it comes, and a
// wait that has other work (the idle hook) still wakes every tick.
#include <gtest/gtest.h>

#include "platform/headless.h"
#include "platform/pc.h"
#include "toolkit/screen/keyboard.h"

namespace {

TEST(WaitForInput, AKeyIsTakenTheMomentItComesHoweverLongTheWait) {
  for (std::uint32_t pause : {1u, 55u, 999u, 1000u, 1001u, 4321u, 30000u}) {
    SCOPED_TRACE(pause);
    headless::Start();
    headless::Pause(pause);
    headless::Char('k');
    platform::KeyPair pair = platform::ReadKey();
    EXPECT_EQ(pair.ch, 'k');
    EXPECT_EQ(headless::NowMs(), pause);
  }
}

int gIdleCalls = 0;
void CountIdle() { ++gIdleCalls; }

TEST(WaitForInput, TheToolkitsKeyWaitWakesEveryTickOnlyWhenThereIsIdleWork) {
  for (bool idleWork : {false, true}) {
    SCOPED_TRACE(idleWork ? "with an idle hook" : "without");
    headless::Start();
    toolkit::InitKeyboard();
    gIdleCalls = 0;
    if (idleWork) toolkit::IdleHook = CountIdle;
    headless::Pause(2500);
    headless::Char('x');
    toolkit::GetKey();
    EXPECT_EQ(toolkit::LastKey, 'x');
    EXPECT_EQ(headless::NowMs(), 2500u);
    // A tick is 55 ms: 2.5 s of idle work is some 45 calls; without it the
    // wait wakes a few times only.
    if (idleWork) EXPECT_GE(gIdleCalls, 40);
    else EXPECT_LE(headless::Presents(), 5);
  }
}

}  // namespace

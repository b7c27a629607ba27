/*
 * Checks the scripted input and the text screen that the headless platform offers in place of real
 * ones. A test calls headless::Start, queues keys, clicks or pauses, and then reads them through
 * the platform calls a program would use. Time is simulated, and the screen is examined through
 * headless queries.
 */
#include <gtest/gtest.h>

#include "platform/console.h"
#include "platform/headless.h"

namespace {

using platform::Key;
using platform::Mods;

TEST(Headless, ScriptedKeysArriveAsPcPairsWithTheirShiftState) {
  headless::Start();
  headless::Char('o', Mods{.alt = true});
  headless::Key(Key::Right, Mods{.shift = true});
  headless::Type("A");
  auto altO = platform::ReadKey();
  EXPECT_EQ(altO.ch, 0);
  EXPECT_EQ(altO.scan, 0x18);
  // The shift state belongs to the key read last, so it has to be checked before the next ReadKey.
  EXPECT_EQ(platform::ShiftState() & platform::kAlt, platform::kAlt);
  auto right = platform::ReadKey();
  EXPECT_EQ(right.ch, 0xE0);
  EXPECT_EQ(right.scan, 0x4D);
  EXPECT_NE(platform::ShiftState() & platform::kLeftShift, 0);
  auto upper = platform::ReadKey();
  EXPECT_EQ(upper.ch, 'A');
  EXPECT_EQ(upper.scan, 0x1E);
}

TEST(Headless, DelayCostsNoRealTimeAndKeysTypedMeanwhileStayQueued) {
  headless::Start();
  headless::Pause(1000);
  headless::Type("x");
  auto before = headless::NowMs();
  // The clock passes the 1000 ms pause on the way, so the x falls due during the delay and must
  // still be waiting afterwards.
  platform::Delay(3000);
  EXPECT_EQ(headless::NowMs() - before, 3000u);
  EXPECT_TRUE(platform::KeyWaiting());
  EXPECT_EQ(platform::ReadKey().ch, 'x');
}

TEST(Headless, WaitingForInputAfterTheScriptEndsFailsInsteadOfHanging) {
  headless::Start();
  EXPECT_THROW(platform::ReadKey(), platform::InputExhausted);
}

TEST(Headless, MouseReportsAreAppliedOneAtATimeAfterTheProgramSawThem) {
  headless::Start();
  headless::Click(10, 5);
  auto down = platform::MouseGetStatus();
  EXPECT_EQ(down.buttons, 1);
  // Cells count from 1 and are 8 units wide and high: (10 - 1) * 8 = 72 and (5 - 1) * 8 = 32.
  EXPECT_EQ(down.x, 72);
  EXPECT_EQ(down.y, 32);
  auto up = platform::MouseGetStatus();
  EXPECT_EQ(up.buttons, 0);
  auto releases = platform::MouseReleases(0);
  EXPECT_EQ(releases.count, 1);
  // Asking for the count also clears it.
  EXPECT_EQ(platform::MouseReleases(0).count, 0);
}

TEST(Console, WritesWrapAndScrollInTheCurrentAttribute) {
  headless::Start();
  namespace con = platform::console;
  con::InitConsole();
  con::SetForeground(14);
  con::SetBackground(1);
  con::MoveCursor(79, 25);
  con::WriteText("abc");
  // The a and b fill columns 79 and 80 of the last row. The c wraps and scrolls the screen, which
  // moves them up to row 24.
  EXPECT_EQ(headless::RowText(24, 79, 80), "ab");
  EXPECT_EQ(headless::CharAt(1, 25), 'c');
  // Background 1 in the high four bits and foreground 14 in the low four give 0x1E.
  EXPECT_EQ(headless::AttrAt(1, 25), 0x1E);
  EXPECT_EQ(con::CursorColumn(), 2);
  // Control codes are stored as characters: neither an escape sequence nor a bell results.
  con::WriteText("\x1b\x07");
  EXPECT_EQ(headless::CharAt(2, 25), 0x1B);
  EXPECT_EQ(headless::CharAt(3, 25), 0x07);
  con::SetForeground(16 + 4);
  // A foreground of 16 or more sets the blink bit: 0x80, background 0x10 and colour 4 give 0x94.
  EXPECT_EQ(con::TextAttribute(), 0x94);
}

}  // namespace

namespace {

TEST(Headless, ReleaseCountsDoNotSwallowTheNextScriptedClick) {
  headless::Start();
  headless::Click(3, 3);
  headless::Click(3, 3);
  EXPECT_EQ(platform::MouseGetStatus().buttons, 1);  // first press
  EXPECT_EQ(platform::MouseGetStatus().buttons, 0);  // first release
  // Discarding the release counts, as a wait for release does, must leave the
  // second click for the program's next look at the buttons.
  platform::MouseReleases(0);
  platform::MouseReleases(1);
  EXPECT_EQ(platform::MouseGetStatus().buttons, 1);
  EXPECT_EQ(platform::MouseGetStatus().buttons, 0);
}

}  // namespace

/*
 * Feeds mouse reports to a queue and passes the time to Deliver by hand, then reads what arrived
 * through the platform's mouse calls. A button change is held back until the program has read the
 * one before it or a deadline has passed.
 */
#include <gtest/gtest.h>

#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/terminal/mouse.h"

namespace {

using platform::terminal::InputEvent;
using platform::terminal::MouseQueue;

InputEvent Report(std::uint16_t buttons, int column, int row, std::uint16_t shift = 0) {
  InputEvent e;
  e.kind = InputEvent::Kind::Mouse;
  e.buttons = buttons;
  e.column = column;
  e.row = row;
  e.shift = shift;
  return e;
}

TEST(TerminalMouse, AClickArrivingWholeShowsItsPressBeforeItsRelease) {
  headless::Start();
  MouseQueue queue;
  queue.Push(Report(1, 10, 5, platform::kCtrl));
  queue.Push(Report(0, 10, 5));
  EXPECT_TRUE(queue.Deliver(0));
  // Not read yet: the release waits.
  EXPECT_FALSE(queue.Deliver(1));
  // This read marks the press as seen, which lets the release through at time 2.
  auto down = platform::MouseGetStatus();
  EXPECT_EQ(down.buttons, 1);
  // Cells count from 1 and are 8 units wide: (10 - 1) * 8 = 72, and row 5 gives 32.
  EXPECT_EQ(down.x, 72);
  EXPECT_EQ(down.y, 32);
  EXPECT_EQ(platform::ShiftState() & platform::kCtrl, platform::kCtrl);
  EXPECT_TRUE(queue.Deliver(2));
  EXPECT_EQ(platform::MouseGetStatus().buttons, 0);
  EXPECT_EQ(platform::MouseReleases(0).count, 1);
  EXPECT_TRUE(queue.Empty());
}

TEST(TerminalMouse, MovesGoAtOnceAndAnUnreadChangeStopsWaitingAfterAWhile) {
  headless::Start();
  MouseQueue queue;
  queue.Push(Report(2, 3, 3));
  queue.Push(Report(2, 4, 3));   // drag: same buttons
  queue.Push(Report(0, 6, 3));
  // One call hands over press and drag, since the drag changes no button.
  EXPECT_TRUE(queue.Deliver(100));
  EXPECT_FALSE(queue.Empty());
  ASSERT_TRUE(queue.Deadline().has_value());
  EXPECT_EQ(*queue.Deadline(), 100 + MouseQueue::kSeenWaitMs);
  // A program that does not read the mouse gets the release in the end.
  EXPECT_FALSE(queue.Deliver(100 + MouseQueue::kSeenWaitMs - 1));
  EXPECT_TRUE(queue.Deliver(100 + MouseQueue::kSeenWaitMs));
  auto status = platform::MouseGetStatus();
  EXPECT_EQ(status.buttons, 0);
  EXPECT_EQ(status.x, 40);
  auto releases = platform::MouseReleases(1);
  EXPECT_EQ(releases.count, 1);
  EXPECT_EQ(releases.x, 40);
}

}  // namespace

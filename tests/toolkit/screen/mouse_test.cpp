/*
 * Queues mouse reports in the headless machine and checks what the toolkit's mouse calls make of
 * them. A call that reads the mouse plays queued reports, so tests sometimes read only to move on
 * to the state they want to check. Cells count from 1, 1 at the top left to 80, 25 at the bottom
 * right. InitKeyboard must run after headless::Start, since it is also what finds the mouse.
 */
#include <gtest/gtest.h>

#include "platform/headless.h"
#include "toolkit/screen/keyboard.h"
#include "tests/toolkit/screen/screen_fixture.h"
#include "toolkit/screen/mouse.h"
#include "toolkit/screen/support.h"
#include "toolkit/screen/writer.h"
#include "toolkit/screen/window_rec.h"

namespace {

class MouseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Start();
    toolkit::InitKeyboard();
  }
};

struct Reading {
  bool left = false, middle = false, right = false;
  std::uint8_t x = 0, y = 0;
};

Reading Read() {
  Reading r;
  toolkit::MouseState(r.left, r.middle, r.right, r.x, r.y);
  return r;
}

// The button bits are 1 left, 2 right and 4 middle, while the fields run left, middle, right; so 2
// sets the last of the three, not the second.
TEST_F(MouseTest, MouseStateReportsEachButtonAndTheCell) {
  struct Case {
    std::uint16_t buttons;
    bool left, middle, right;
  };
  for (Case c : {Case{1, true, false, false}, Case{2, false, false, true},
                 Case{4, false, true, false}, Case{7, true, true, true}, Case{0, false, false, false}}) {
    headless::Mouse(c.buttons, 80, 25);
    Reading r = Read();
    EXPECT_EQ(r.left, c.left) << c.buttons;
    EXPECT_EQ(r.middle, c.middle) << c.buttons;
    EXPECT_EQ(r.right, c.right) << c.buttons;
    EXPECT_EQ(r.x, 80);
    EXPECT_EQ(r.y, 25);
  }
  headless::Mouse(0, 1, 1);
  std::uint8_t x = 0, y = 0;
  toolkit::MousePos(x, y);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 1);
}

// Column and row are clamped separately, to 10..20 and 5..8: 30, 2 becomes 20, 5 and 3, 24 becomes
// 10, 8.
TEST_F(MouseTest, SetMouseWindowKeepsThePointerInsideTheCells) {
  toolkit::SetMouseWindow(10, 5, 20, 8);
  headless::Mouse(0, 30, 2);
  headless::Mouse(0, 3, 24);
  headless::Mouse(0, 15, 6);
  std::uint8_t x = 0, y = 0;
  toolkit::MousePos(x, y);
  EXPECT_EQ(x, 20);
  EXPECT_EQ(y, 5);
  toolkit::MousePos(x, y);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 8);
  toolkit::MousePos(x, y);
  EXPECT_EQ(x, 15);
  EXPECT_EQ(y, 6);
}

// Here buttons are numbered 0 left and 1 right, not given as bits. The cell returned is that of
// the last release, 12, 3, not of the press at 9, 9, and asking sets the count back to 0.
TEST_F(MouseTest, MouseReleasesCountsPerButtonSinceTheLastCall) {
  headless::Click(4, 7);
  headless::Mouse(1, 9, 9);
  headless::Mouse(0, 12, 3);
  headless::Mouse(2, 50, 20);
  headless::Mouse(0, 51, 21);
  for (int i = 0; i < 5; ++i) Read();
  std::uint8_t x = 0, y = 0;
  EXPECT_EQ(toolkit::MouseReleases(0, x, y), 2);
  EXPECT_EQ(x, 12);
  EXPECT_EQ(y, 3);
  EXPECT_EQ(toolkit::MouseReleases(1, x, y), 1);
  EXPECT_EQ(x, 51);
  EXPECT_EQ(y, 21);
  EXPECT_EQ(toolkit::MouseReleases(0, x, y), 0);
  EXPECT_EQ(toolkit::MouseReleases(2, x, y), 0);
}

// Left is let go after 500 ms while right stays down, so the wait must go on to 1000 ms, when no
// button is held. Both releases happen during the wait and must not show up in the counts
// afterwards.
TEST_F(MouseTest, WaitMouseReleaseWaitsForTheButtonsAndForgetsTheReleases) {
  headless::MouseDown(5, 5);
  headless::Mouse(3, 6, 5);
  headless::Pause(500);
  headless::Mouse(2, 6, 6);
  headless::Pause(500);
  headless::MouseUp(6, 6);
  toolkit::GetKey();
  EXPECT_EQ(toolkit::LastKey, 500);
  int presents = headless::Presents();
  toolkit::WaitMouseRelease();
  EXPECT_GE(headless::NowMs(), 1000u);
  // The wait blocks between polls instead of spinning.
  EXPECT_GT(headless::Presents() - presents, 10);
  EXPECT_FALSE(Read().left);
  std::uint8_t x = 0, y = 0;
  EXPECT_EQ(toolkit::MouseReleases(0, x, y), 0);
  EXPECT_EQ(toolkit::MouseReleases(1, x, y), 0);
  EXPECT_EQ(headless::PendingSteps(), 0u);
}

TEST_F(MouseTest, ThePointerIsInAnAreaOnlyWhenShown) {
  headless::Mouse(0, 40, 12);
  Read();
  EXPECT_FALSE(toolkit::MouseInArea(1, 1, 80, 25));
  toolkit::ShowMouse(true);
  EXPECT_TRUE(toolkit::MouseShown);
  EXPECT_TRUE(platform::MousePointerShown());
  struct Case {
    std::uint8_t x1, y1, x2, y2;
    bool in;
  };
  for (Case c : {Case{40, 12, 40, 12, true}, Case{1, 1, 80, 25, true}, Case{41, 12, 50, 12, false},
                 Case{30, 12, 39, 12, false}, Case{40, 13, 40, 20, false}, Case{40, 1, 40, 11, false}}) {
    EXPECT_EQ(toolkit::MouseInArea(c.x1, c.y1, c.x2, c.y2), c.in)
        << int(c.x1) << "," << int(c.y1) << "-" << int(c.x2) << "," << int(c.y2);
  }
  {
    // Hides the pointer while in scope, then restores the state it found: shown here, but still
    // hidden after the later block that follows ShowMouse(false).
    toolkit::PointerHidden hidden;
    EXPECT_FALSE(toolkit::MouseShown);
    EXPECT_FALSE(platform::MousePointerShown());
  }
  EXPECT_TRUE(toolkit::MouseShown);
  EXPECT_TRUE(platform::MousePointerShown());
  toolkit::ShowMouse(false);
  {
    toolkit::PointerHidden hidden;
  }
  EXPECT_FALSE(toolkit::MouseShown);
  EXPECT_FALSE(toolkit::MouseInArea(40, 12, 40, 12));
}

TEST_F(MouseTest, AskingWhetherThePointerIsInAnAreaConsumesNoMouseReport) {
  toolkit::ShowMouse(true);
  headless::Click(10, 10);
  headless::Click(10, 10);
  // The second click is still queued here; if the area queries took its reports, the double click
  // 540 could not follow.
  toolkit::GetKey();
  // Drawing between events asks about the pointer; the events stay whole.
  toolkit::MouseInArea(1, 1, 80, 25);
  toolkit::MouseInArea(1, 1, 80, 25);
  toolkit::GetKey();
  EXPECT_EQ(toolkit::LastKey, 540);
}

struct LocalCase {
  const char* name;
  int mouseX, mouseY;
  bool window;
  int windowX, windowY;
  // For a window this selects clipping to the interior, otherwise whether the screen's viewport is
  // on.
  bool viewport;
  std::uint8_t x, y;
};

// A local coordinate is the screen cell minus the origin plus 1. With the viewport at 11, 6 the
// cell 15, 8 gives 15 - 11 + 1 = 5 and 8 - 6 + 1 = 3. The window at 10, 4 gives 6, 5, and its
// interior, which starts one cell further in, gives 5, 4. Column 3 in that interior is 3 - 11 + 1
// = -7, which is 249 in a byte.
TEST(MouseStateLocal, GivesTheCellInTheCoordinatesOfTheWriteTarget) {
  for (LocalCase c : {
           LocalCase{"screen, viewport on", 15, 8, false, 0, 0, true, 5, 3},
           LocalCase{"screen, viewport off", 15, 8, false, 0, 0, false, 15, 8},
           LocalCase{"window interior", 15, 8, true, 10, 4, true, 5, 4},
           LocalCase{"whole window", 15, 8, true, 10, 4, false, 6, 5},
           LocalCase{"window off the left edge", 1, 8, true, -2, 4, false, 4, 5},
           // Left of and above the origin the byte wraps.
           LocalCase{"left of the window", 3, 2, true, 10, 4, true, 249, 254},
       }) {
    SCOPED_TRACE(c.name);
    // StartScreen clears MousePresent, so InitKeyboard has to come after it to find the mouse
    // again.
    screen_test::StartScreen();
    toolkit::InitKeyboard();
    toolkit::WindowRec w;
    w.X = static_cast<std::int8_t>(c.windowX);
    w.Y = static_cast<std::int8_t>(c.windowY);
    w.Width = 30;
    w.Height = 10;
    w.Buffer.resize(300);
    w.Interior = {2, 2, 29, 9};
    if (c.window) {
      toolkit::SetBit(w.Flags, toolkit::WindowRec::ClipToInterior, c.viewport);
      toolkit::SelectWindowTarget(w);
    } else {
      toolkit::SetViewport(11, 6, 70, 20);
      toolkit::ViewportOff(!c.viewport);
    }
    headless::Mouse(1, c.mouseX, c.mouseY);
    Reading r;
    toolkit::MouseStateLocal(r.left, r.middle, r.right, r.x, r.y);
    EXPECT_TRUE(r.left);
    EXPECT_EQ(r.x, c.x);
    EXPECT_EQ(r.y, c.y);
  }
}

TEST(MouseWithoutDriver, EveryOperationIsANoOpReportingNoButtonAtTheTopLeft) {
  headless::Start({.mouse = false});
  toolkit::InitKeyboard();
  EXPECT_FALSE(toolkit::MousePresent);
  EXPECT_EQ(toolkit::MouseButtons, 0);
  // Starts with values the call must overwrite, so that untouched outputs would show.
  Reading r{true, true, true, 9, 9};
  toolkit::MouseState(r.left, r.middle, r.right, r.x, r.y);
  EXPECT_FALSE(r.left || r.middle || r.right);
  EXPECT_EQ(r.x, 1);
  EXPECT_EQ(r.y, 1);
  std::uint8_t x = 9, y = 9;
  toolkit::MousePos(x, y);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 1);
  x = y = 9;
  EXPECT_EQ(toolkit::MouseReleases(0, x, y), 0);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 1);
  toolkit::ShowMouse(true);
  EXPECT_FALSE(toolkit::MouseShown);
  EXPECT_FALSE(toolkit::MouseInArea(1, 1, 80, 25));
  toolkit::SetMouseWindow(10, 10, 20, 20);
  auto before = headless::NowMs();
  toolkit::WaitMouseRelease();
  EXPECT_EQ(headless::NowMs(), before);
}

}  // namespace

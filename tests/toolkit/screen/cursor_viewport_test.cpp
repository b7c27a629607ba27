/*
 * Checks where cursor moves, cursor shapes, viewports and writes end up for the three kinds of
 * output target: the physical screen in slot 0, a virtual screen in another slot, and a window
 * with its own cell buffer. A test selects a target, calls the same toolkit functions, and then
 * looks at both the target's own record and the headless hardware state. Selecting a target
 * changes the shared `Target`, `ScreenSlots` and adapter globals, so tests start the screen afresh
 * before they rely on them. The last two tests cover putting the video mode and cursor shape back
 * on exit from the toolkit's own settings.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/console.h"
#include "screen_fixture.h"
#include "toolkit/screen/window_rec.h"

namespace {

using namespace toolkit;
using headless::RowText;

class Cursor : public ::testing::Test {
 protected:
  void SetUp() override { screen_test::StartScreen(); }

  // A virtual screen in slot 3, as the virtual-screen code would make it.
  ScreenDescriptor& MakeVirtual() {
    // The slot owns the descriptor; the returned reference lasts only until slot 3 is filled
    // again.
    ScreenSlots[3] = std::make_unique<ScreenDescriptor>();
    ScreenDescriptor& v = *ScreenSlots[3];
    v.Cols = 80;
    v.Rows = 25;
    v.Cells.assign(80 * 25, 0x0720);
    // `Buffer` points into `Cells`, so it is set after the vector has its final size; resizing
    // `Cells` later would leave it dangling.
    v.Buffer = v.Cells.data();
    v.ViewX2 = 80;
    v.ViewY2 = 25;
    return v;
  }
};

// A window at (10, 5), 20 x 6, framed: interior (2, 2)-(19, 5).
struct TestWindow {
  WindowRec rec;
  // The position is stored in signed bytes, so a window may start left of the screen, as with x =
  // -3 below.
  TestWindow(int x = 10, int y = 5) {
    rec.X = static_cast<std::int8_t>(x);
    rec.Y = static_cast<std::int8_t>(y);
    rec.Width = 20;
    rec.Height = 6;
    rec.Buffer.assign(20 * 6, 0x1720);
    rec.Interior = {2, 2, 19, 5};
    // `ClipToInterior` is a bit number, not a mask, hence the shift.
    rec.Flags = 1 << WindowRec::ClipToInterior;
    rec.CursorStart = 13;
    rec.CursorEnd = 14;
  }
  // Columns and rows count from 1: cell (2, 2) is index 1 * 20 + 2 - 1 = 21.
  platform::Cell At(int column, int row) const { return rec.Buffer[(row - 1) * 20 + column - 1]; }
};

TEST_F(Cursor, PhysicalScreenUsesTheBiosCursorRelativeToTheViewport) {
  SetCursorPos(5, 3);
  EXPECT_EQ(headless::CursorColumn(), 5);
  EXPECT_EQ(headless::CursorRow(), 3);
  EXPECT_EQ(CursorX(), 5);
  EXPECT_EQ(CursorY(), 3);

  // With the viewport's corner at (11, 6), position (1, 1) is screen cell (11, 6). `CursorX` and
  // `CursorY` answer relative to the viewport, while `GetCursorInfo` below answers in screen
  // cells.
  SetViewport(11, 6, 40, 20);
  SetCursorPos(1, 1);
  EXPECT_EQ(headless::CursorColumn(), 11);
  EXPECT_EQ(headless::CursorRow(), 6);
  EXPECT_EQ(CursorX(), 1);
  EXPECT_EQ(CursorY(), 1);

  // GetCursorInfo answers the screen position and the shape.
  std::uint8_t x = 0, y = 0, start = 0, end = 0;
  GetCursorInfo(x, y, start, end);
  EXPECT_EQ(x, 11);
  EXPECT_EQ(y, 6);
  EXPECT_EQ(start, 13);
  EXPECT_EQ(end, 14);
}

TEST_F(Cursor, ShapesOnThePhysicalScreen) {
  EXPECT_EQ(CursorHeight(), 16);
  NormalCursor();
  EXPECT_EQ(platform::CursorStartLine(), 13);
  EXPECT_EQ(platform::CursorEndLine(), 14);
  BlockCursor();
  EXPECT_EQ(platform::CursorStartLine(), 0);
  EXPECT_EQ(platform::CursorEndLine(), 16);
  EXPECT_TRUE(headless::CursorVisible());
  HideCursor();
  EXPECT_EQ(platform::CursorStartLine(), 0x20);
  EXPECT_EQ(platform::CursorEndLine(), 0x20);
  EXPECT_FALSE(headless::CursorVisible());
  // A hidden cursor reads back as shape 0, 0.
  std::uint8_t x = 0, y = 0, start = 9, end = 9;
  GetCursorInfo(x, y, start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 0);
  SetCursorShape(6, 7);
  EXPECT_EQ(platform::CursorStartLine(), 6);
  EXPECT_EQ(platform::CursorEndLine(), 7);
}

TEST_F(Cursor, HeightByAdapter) {
  struct Case {
    int adapter, height, normalStart, normalEnd;
  };
  // The normal cursor spans the lines height - 3 to height - 2: 14 gives 11-12, 8 gives 5-6 and 16
  // gives 13-14.
  for (const Case& c : {Case{1, 14, 11, 12}, Case{2, 8, 5, 6}, Case{6, 8, 5, 6}, Case{8, 16, 13, 14},
                        Case{7, 16, 13, 14}}) {
    AdapterType = static_cast<std::uint8_t>(c.adapter);
    EXPECT_EQ(CursorHeight(), c.height) << "adapter " << c.adapter;
    NormalCursor();
    EXPECT_EQ(platform::CursorStartLine(), c.normalStart) << "adapter " << c.adapter;
    EXPECT_EQ(platform::CursorEndLine(), c.normalEnd) << "adapter " << c.adapter;
  }
  // Another slot active: 14 for an MDA, else 8.
  MakeVirtual();
  SelectSlot(3);
  AdapterType = 1;
  EXPECT_EQ(CursorHeight(), 14);
  AdapterType = 8;
  // The same adapter value gave 16 on the physical screen above; the active slot makes the
  // difference.
  EXPECT_EQ(CursorHeight(), 8);
}

TEST_F(Cursor, AVirtualScreenKeepsItsOwnCursor) {
  // Puts the hardware cursor in a known place and shape, so the checks at the end can show that
  // the virtual screen's calls did not reach it.
  SetCursorPos(7, 7);
  NormalCursor();
  ScreenDescriptor& v = MakeVirtual();
  SelectSlot(3);
  SetCursorPos(20, 10);
  SetCursorShape(2, 5);
  EXPECT_EQ(v.CursorX, 20);
  EXPECT_EQ(v.CursorY, 10);
  EXPECT_EQ(v.CursorStart, 2);
  EXPECT_EQ(v.CursorEnd, 5);
  EXPECT_EQ(CursorX(), 20);
  EXPECT_EQ(CursorY(), 10);
  std::uint8_t x = 0, y = 0, start = 0, end = 0;
  GetCursorInfo(x, y, start, end);
  EXPECT_EQ(x, 20);
  EXPECT_EQ(end, 5);
  // The hardware cursor stays as the physical screen left it.
  EXPECT_EQ(headless::CursorColumn(), 7);
  EXPECT_EQ(headless::CursorRow(), 7);
  EXPECT_EQ(platform::CursorStartLine(), 13);
}

TEST_F(Cursor, AWindowTargetWritesIntoItsBufferWithinItsInterior) {
  TestWindow w;
  // Window writes change only the window's buffer; the visible text must still equal this copy
  // afterwards.
  std::string before = headless::ScreenText();
  SelectWindowTarget(w.rec);
  EXPECT_FALSE(Target.TargetIsScreen);
  EXPECT_TRUE(Target.TargetIsPhysical);  // the top window
  EXPECT_TRUE(Target.ViewportOn);
  // Interior position (1, 1) is window cell (2, 2), inside the frame.
  WriteAt(1, 1, 0x1E, "in");
  EXPECT_EQ(w.At(2, 2), 0x1E00 | 'i');
  EXPECT_EQ(w.At(3, 2), 0x1E00 | 'n');
  // Interior column 17 is window column 18, so "c" and "l" fill 18 and 19, and column 20 keeps its
  // frame cell.
  WriteAt(17, 2, 0x1E, "clip");  // interior is 18 wide: "cl" fits
  EXPECT_EQ(w.At(19, 3), 0x1E00 | 'l');
  EXPECT_EQ(w.At(20, 3), 0x1720);
  EXPECT_EQ(headless::ScreenText(), before);

  // The window code turns the viewport off to draw the frame.
  EXPECT_FALSE(ViewportOff(true));
  EXPECT_FALSE(w.rec.Flag(WindowRec::ClipToInterior));
  WriteAt(1, 1, 0x4F, "F");
  EXPECT_EQ(w.At(1, 1), 0x4F00 | 'F');
  EXPECT_TRUE(ViewportOff(false));
  EXPECT_TRUE(w.rec.Flag(WindowRec::ClipToInterior));

  // A viewport set on a window is its interior.
  SetViewport(3, 3, 10, 4);
  EXPECT_EQ(w.rec.Interior.X1, 3);
  EXPECT_EQ(w.rec.Interior.Y2, 4);
  SetViewport(3, 3, 21, 4);  // wider than the window: ignored
  EXPECT_EQ(w.rec.Interior.X2, 10);

  // A buffer smaller than the extent takes no writes.
  TestWindow broken;
  // Interior cell (1, 1) would be index 21, beyond the ten cells that remain, so an unchecked
  // write would run past the vector.
  broken.rec.Buffer.resize(10);
  SelectWindowTarget(broken.rec);
  WriteAt(1, 1, 0x1E, "x");
  EXPECT_EQ(broken.rec.Buffer[0], 0x1720);
}

TEST_F(Cursor, TheTopWindowsCursorDrivesTheHardwareCursor) {
  TestWindow w;
  SelectWindowTarget(w.rec);
  SetCursorPos(3, 2);
  EXPECT_EQ(w.rec.CursorX, 3);
  EXPECT_EQ(w.rec.CursorY, 2);
  // Window left 10 + 3 - 1 + interior offset 1; top 5 + 2 - 1 + 1.
  EXPECT_EQ(headless::CursorColumn(), 13);
  EXPECT_EQ(headless::CursorRow(), 7);
  EXPECT_EQ(CursorX(), 3);
  EXPECT_EQ(CursorY(), 2);

  SetCursorShape(4, 6);
  EXPECT_EQ(w.rec.CursorStart, 4);
  EXPECT_EQ(platform::CursorStartLine(), 4);
  EXPECT_EQ(platform::CursorEndLine(), 6);
  std::uint8_t x = 0, y = 0, start = 0, end = 0;
  // For a window the answer is relative to its interior, (3, 2), not the hardware position (13,
  // 7).
  GetCursorInfo(x, y, start, end);
  EXPECT_EQ(x, 3);
  EXPECT_EQ(y, 2);
  EXPECT_EQ(start, 4);
  EXPECT_EQ(end, 6);

  HideCursor();  // stored in the window and switched off on the hardware
  EXPECT_EQ(w.rec.CursorStart, 0);
  EXPECT_EQ(w.rec.CursorEnd, 0);
  EXPECT_EQ(platform::CursorStartLine(), 0x20);

  // Without the interior clip the cursor is relative to the whole window.
  SetCursorShape(13, 14);
  ViewportOff(true);
  // The interior offset of 1 drops out: 10 + 1 - 1 = 10 and 5 + 1 - 1 = 5.
  SetCursorPos(1, 1);
  EXPECT_EQ(headless::CursorColumn(), 10);
  EXPECT_EQ(headless::CursorRow(), 5);
}

TEST_F(Cursor, AWindowCursorOffTheScreenHidesTheHardwareCursor) {
  TestWindow w(-3, 5);
  SelectWindowTarget(w.rec);
  SetCursorPos(2, 1);  // column -3 + 2 - 1 + 1 = -1
  EXPECT_EQ(w.rec.CursorX, 2);
  EXPECT_FALSE(headless::CursorVisible());
  // Its shape is kept in the window but not put on the hardware.
  SetCursorShape(13, 14);
  EXPECT_EQ(w.rec.CursorStart, 13);
  EXPECT_EQ(platform::CursorStartLine(), 0x20);
}

TEST_F(Cursor, AWindowBelowTheTopOnlyRemembersItsCursor) {
  TestWindow lower, upper(30, 10);
  // `Next` leads to the window above. Having one is what keeps `lower` from driving the hardware
  // cursor, even though it is the selected target.
  lower.rec.Next = &upper.rec;
  SetCursorPos(1, 1);
  NormalCursor();
  SelectWindowTarget(lower.rec);
  EXPECT_FALSE(Target.TargetIsPhysical);
  SetCursorPos(5, 3);
  SetCursorShape(0, 16);
  EXPECT_EQ(lower.rec.CursorX, 5);
  EXPECT_EQ(lower.rec.CursorEnd, 16);
  EXPECT_EQ(headless::CursorColumn(), 1);
  EXPECT_EQ(headless::CursorRow(), 1);
  EXPECT_EQ(platform::CursorStartLine(), 13);
}

TEST_F(Cursor, ViewportsAreCheckedAgainstTheTarget) {
  struct Case {
    int x1, y1, x2, y2;
    bool taken;
  };
  // Corners count from 1 and are inclusive, so the full 80 x 25 and the single cell (7, 7) are
  // taken. Reversed corners, a zero, or one column or row too many leave the old viewport in
  // place.
  for (const Case& c : {Case{5, 5, 10, 10, true}, Case{1, 1, 80, 25, true}, Case{10, 5, 9, 10, false},
                        Case{5, 10, 10, 9, false}, Case{0, 1, 10, 10, false}, Case{1, 0, 10, 10, false},
                        Case{1, 1, 81, 25, false}, Case{1, 1, 80, 26, false}, Case{7, 7, 7, 7, true}}) {
    // Starting over gives each case the same initial viewport, whatever the previous one set.
    screen_test::StartScreen();
    SetViewport(static_cast<std::uint8_t>(c.x1), static_cast<std::uint8_t>(c.y1),
                static_cast<std::uint8_t>(c.x2), static_cast<std::uint8_t>(c.y2));
    const ScreenDescriptor& s = *ScreenSlots[0];
    bool taken = s.ViewX1 == c.x1 && s.ViewY1 == c.y1 && s.ViewX2 == c.x2 && s.ViewY2 == c.y2;
    EXPECT_EQ(taken, c.taken) << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
    // `Target` carries its own copy of the viewport, which must agree with the slot whether the
    // request was taken or ignored.
    EXPECT_EQ(Target.ViewX1, s.ViewX1);
    EXPECT_EQ(Target.ViewY2, s.ViewY2);
  }
}

TEST_F(Cursor, ViewportOffIsKeptPerSlot) {
  SetViewport(5, 5, 10, 10);
  EXPECT_FALSE(ViewportOff(true));
  EXPECT_EQ(ScreenSlots[0]->ViewportOff, 1);
  // With the viewport off, (1, 1) is the screen's corner rather than cell (5, 5).
  WriteAt(1, 1, 0x1F, "abs");
  EXPECT_EQ(RowText(1, 1, 3), "abs");
  EXPECT_TRUE(ViewportOff(true));
  MakeVirtual();
  SelectSlot(3);
  EXPECT_TRUE(Target.ViewportOn);
  SelectScreen();
  EXPECT_FALSE(Target.ViewportOn);  // the physical screen's setting came back
  EXPECT_TRUE(ViewportOff(false));
  WriteAt(1, 1, 0x1F, "v");
  EXPECT_EQ(headless::CharAt(5, 5), 'v');
}

TEST(VideoState, RestoreVideoStatePutsBackTheModeAndTheCursorShape) {
  screen_test::StartScreen();
  WriteAt(1, 1, 0x1F, "text");
  SetCursorPos(40, 12);
  HideCursor();
  platform::SetVideoMode(platform::kMonoTextMode);
  RestoreVideoState();
  EXPECT_EQ(platform::VideoMode(), platform::kColourTextMode);
  EXPECT_EQ(platform::CursorStartLine(), 13);
  EXPECT_EQ(platform::CursorEndLine(), 14);
  EXPECT_TRUE(headless::CursorVisible());
  EXPECT_EQ(RowText(1, 1, 4), "    ");  // setting a mode clears the screen

  // The shape is put back on the hardware even when a window is the target.
  TestWindow w;
  SelectWindowTarget(w.rec);
  // Changes the hardware directly. The toolkit's `SetCursorShape` would also have stored the shape
  // in the selected window.
  platform::SetCursorShape(0x20, 0x20);
  RestoreVideoState();
  EXPECT_EQ(platform::CursorStartLine(), 13);
}

TEST(VideoState, TheShapeSavedAtStartUpIsTheOneRestored) {
  // A block (0-16) among them: its end line does not fit in four bits.
  const std::uint8_t shapes[][2] = {{6, 7}, {0, 16}};
  for (const auto& shape : shapes) {
    SCOPED_TRACE(std::to_string(shape[0]) + "-" + std::to_string(shape[1]));
    // The plain start is used because the shape has to be on the hardware before the toolkit's
    // start-up calls run and save it.
    headless::Start();
    platform::SetCursorShape(shape[0], shape[1]);
    DetectVideo();
    SetColorScheme();
    InitScreen();
    // Moves the shape to something other than either saved one, so the restore has work to do.
    NormalCursor();
    RestoreVideoState();
    EXPECT_EQ(platform::CursorStartLine(), shape[0]);
    EXPECT_EQ(platform::CursorEndLine(), shape[1]);
    EXPECT_TRUE(headless::CursorVisible());
  }
}

}  // namespace

#include "toolkit/windows/window_actions.h"

#include <gtest/gtest.h>

#include "tests/toolkit/windows/windows_fixture.h"
#include "platform/backend.h"
#include "toolkit/screen/mouse.h"
#include "toolkit/screen/mouse_state.h"

namespace {

using namespace toolkit;
using namespace windows_test;
using platform::Key;

class WindowActions : public ::testing::Test {
 protected:
  void SetUp() override {
    StartWindows();
    PaintPattern();
    background_ = CopyPage();
  }

  // An activated window of style 1 at (x, y), width x height, of a kind.
  static WindowRec& Open(int x, int y, int width, int height, std::uint8_t kind,
                         std::uint8_t style = 1) {
    std::uint16_t n = CreateWindow(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                   static_cast<std::uint8_t>(x + width - 1),
                                   static_cast<std::uint8_t>(y + height - 1), style);
    EXPECT_NE(n, 0);
    SetWindowKind(n, kind);
    ActivateWindow(n);
    ComposeScreen();
    return *FindWindow(n);
  }

  // As a modal loop does it: the next event, handed to the window actions
  // when it concerns the window. Returns the code the loop then sees.
  static std::uint16_t NextEvent() {
    GetKey();
    std::uint16_t code = LastKey;
    std::uint8_t x = LastKeyX, y = LastKeyY;
    if (IsWindowEvent(code, x, y)) HandleWindowEvent(code, x, y);
    return code;
  }

  static std::uint16_t Handle(std::uint16_t code) {
    std::uint8_t x = 0, y = 0;
    HandleWindowEvent(code, x, y);
    return code;
  }

  Page background_;
};

TEST_F(WindowActions, WhichEventsConcernTheWindow) {
  EXPECT_FALSE(IsWindowEvent(MoveKey, 0, 0));  // no current window
  EXPECT_FALSE(IsWindowEvent(500, 10, 5));
  std::uint16_t unchanged = 500;
  std::uint8_t x = 10, y = 5;
  HandleWindowEvent(unchanged, x, y);
  EXPECT_EQ(unchanged, 500);

  WindowRec& w = Open(10, 5, 30, 10, 0);
  struct Case {
    std::uint8_t kind;
    std::uint16_t code;
    int x, y;
    bool expected;
  };
  const Case cases[] = {
      {0, MoveKey, 0, 0, false},    {0, ZoomKey, 0, 0, false},   {0, CloseKey, 0, 0, false},
      {3, MoveKey, 0, 0, true},     {3, ZoomKey, 0, 0, false},   {3, StretchKey, 0, 0, false},
      {1, CloseKey, 0, 0, true},    {4, ZoomKey, 0, 0, true},    {4, StretchKey, 0, 0, true},
      {4, 13, 0, 0, false},         {0, 500, 10, 5, true},       {0, 500, 39, 14, true},
      {0, 500, 25, 5, true},        {0, 500, 10, 9, true},       {0, 500, 39, 9, true},
      {0, 500, 25, 14, true},       {0, 540, 25, 5, true},       {0, 500, 20, 9, false},
      {0, 500, 9, 5, false},        {0, 500, 40, 14, false},     {0, 500, 25, 15, false},
      {4, 502, 25, 5, false},       {4, 504, 25, 5, false},      {4, 501, 25, 5, false},
      {4, 544, 25, 5, false},
  };
  for (const Case& c : cases) {
    SetWindowKind(w.Number, c.kind);
    EXPECT_EQ(IsWindowEvent(c.code, static_cast<std::uint8_t>(c.x), static_cast<std::uint8_t>(c.y)),
              c.expected)
        << "kind " << int(c.kind) << " code " << c.code << " at " << c.x << "," << c.y;
  }
}

TEST_F(WindowActions, CloseKeyAsksToCloseWithoutClosing) {
  WindowRec& w = Open(10, 5, 30, 10, 1);
  EXPECT_EQ(Handle(CloseKey), kCloseRequested);
  EXPECT_EQ(FindWindow(w.Number), &w);
  SetWindowKind(w.Number, 3);
  EXPECT_EQ(Handle(CloseKey), CloseKey);
}

TEST_F(WindowActions, KeyboardMoveShowsTheMoveBoxAndMovesByArrows) {
  WindowRec& w = Open(10, 5, 30, 10, 3);
  TakeSnapshotsOnMarker();
  headless::Key(Key::Right);
  headless::Key(Key::Right);
  headless::Key(Key::Down);
  Marker();
  headless::Key(Key::Esc);
  EXPECT_EQ(Handle(MoveKey), kWindowMoved);
  EXPECT_EQ(w.X, 12);
  EXPECT_EQ(w.Y, 6);
  EXPECT_EQ(TopWindow(), &w);
  EXPECT_EQ(CurrentWindow, &w);

  ASSERT_EQ(Snapshots().size(), 1u);
  const Page& during = Snapshots()[0];
  // The box: columns 25-56, rows 11-14, in scheme entry 12.
  EXPECT_EQ(CharOf(during, 25, 11), 0xDA);
  EXPECT_EQ(CharOf(during, 56, 14), 0xD9);
  EXPECT_EQ(AttrOf(during, 25, 11), ColorScheme[12]);
  EXPECT_EQ(TextOf(during, 12, 26, 55), " Move window using arrow keys ");
  EXPECT_EQ(AttrOf(during, 27, 12), ColorScheme[12]);
  EXPECT_EQ(TextOf(during, 13, 26, 55), "    Press Enter when done     ");
  EXPECT_EQ(AttrOf(during, 30, 13), ColorScheme[13]);
  EXPECT_EQ(AttrOf(during, 36, 13), ColorScheme[12]);
  EXPECT_EQ(AttrOf(during, 40, 13), ColorScheme[12]);
  EXPECT_EQ(AttrOf(during, 42, 13), ColorScheme[13]);
  // The window already moved under it.
  EXPECT_EQ(CharOf(during, 12, 6), 0xDA);
  EXPECT_EQ(CharOf(during, 10, 5), CharOf(background_, 10, 5));

  // After the move the box is gone and the window is where it was left.
  EXPECT_EQ(headless::CellAt(50, 12), background_[11 * 80 + 49]);
  EXPECT_EQ(headless::CharAt(12, 6), 0xDA);
  EXPECT_EQ(headless::CellAt(11, 5), background_[4 * 80 + 10]);
}

TEST_F(WindowActions, KeyboardMoveStopsAtTheBounds) {
  WindowRec& w = Open(11, 5, 10, 10, 3);
  w.Bounds = SignedRect{20, 1, 80, 25};  // its right edge is the bounds' left column
  headless::Key(Key::Left);
  headless::Key(Key::Left);
  headless::Key(Key::Esc);
  // Passing LastKey itself, as the dialogs do: a move that went nowhere
  // leaves the key that ended it.
  LastKey = MoveKey;
  HandleWindowEvent(LastKey, LastKeyX, LastKeyY);
  EXPECT_EQ(LastKey, 27);
  EXPECT_EQ(w.X, 11);

  headless::Key(Key::Right);
  headless::Key(Key::Enter);
  EXPECT_EQ(Handle(MoveKey), kWindowMoved);
  EXPECT_EQ(w.X, 12);
}

TEST_F(WindowActions, DraggingTheTopLineMovesTheWindow) {
  WindowRec& w = Open(10, 5, 30, 10, 3);
  headless::MouseDown(20, 5);
  headless::Mouse(1, 23, 5);
  headless::Mouse(1, 26, 5);
  headless::MouseUp(26, 5);
  EXPECT_EQ(NextEvent(), kWindowMoved);
  EXPECT_EQ(w.X, 16);
  EXPECT_EQ(w.Y, 5);
  EXPECT_EQ(headless::CharAt(16, 5), 0xDA);
  EXPECT_EQ(headless::CellAt(10, 5), background_[4 * 80 + 9]);

  // Down and up again: a drag that ends where it began reports nothing.
  headless::MouseDown(21, 5);
  headless::Mouse(1, 23, 7);
  headless::MouseUp(21, 5);
  EXPECT_EQ(NextEvent(), 500);
  EXPECT_EQ(w.X, 16);

  // Not movable: a click on the top line is not acted on.
  SetWindowKind(w.Number, 0);
  headless::MouseDown(22, 5);
  headless::Mouse(1, 30, 5);
  headless::MouseUp(30, 5);
  EXPECT_EQ(NextEvent(), 500);
  EXPECT_EQ(w.X, 16);
}

TEST_F(WindowActions, ZoomToTheBoundsAndBack) {
  WindowRec& w = Open(10, 5, 30, 10, 4);
  SelectWindow(w.Number);
  WriteAt(1, 1, 0x1E, "content");
  EXPECT_EQ(Handle(ZoomKey), kWindowResized);
  EXPECT_EQ(w.X, 1);
  EXPECT_EQ(w.Y, 1);
  EXPECT_EQ(w.Width, 80);
  EXPECT_EQ(w.Height, 25);
  EXPECT_TRUE(w.Flag(WindowRec::Zoomed));
  EXPECT_EQ(w.Buffer.size(), 2000u);
  EXPECT_EQ(headless::CharAt(1, 1), 0xDA);
  EXPECT_EQ(headless::CharAt(77, 1), 18);  // the unzoom glyph
  EXPECT_EQ(headless::CharAt(80, 25), 0xD9);

  EXPECT_EQ(Handle(ZoomKey), kWindowResized);
  EXPECT_EQ(w.X, 10);
  EXPECT_EQ(w.Y, 5);
  EXPECT_EQ(w.Width, 30);
  EXPECT_EQ(w.Height, 10);
  EXPECT_FALSE(w.Flag(WindowRec::Zoomed));
  // A new, blank buffer with its frame; the screen shows the old size again.
  EXPECT_EQ(WindowText(w, 2, 2, 8), "       ");
  EXPECT_EQ(WindowChar(w, 27, 1), 24);
  EXPECT_EQ(headless::CellAt(1, 1), background_[0]);
  EXPECT_EQ(headless::CharAt(10, 5), 0xDA);

  // A double click on the top line zooms too.
  headless::Click(20, 5);
  headless::Click(20, 5);
  EXPECT_EQ(NextEvent(), 500);  // the first click of the two moves nothing
  EXPECT_EQ(NextEvent(), kWindowResized);
  EXPECT_TRUE(w.Flag(WindowRec::Zoomed));
}

// A left edge of 0 or less is a place like any other to come back to.
TEST_F(WindowActions, UnzoomingGoesBackToAWindowMovedPartlyOffTheLeftEdge) {
  for (int lefts : {1, 6}) {
    SCOPED_TRACE(std::to_string(lefts) + " steps left");
    WindowRec& w = Open(1, 5, 30, 10, 4);
    for (int i = 0; i < lefts; ++i) headless::Key(Key::Left);
    headless::Key(Key::Enter);
    EXPECT_EQ(Handle(MoveKey), kWindowMoved);
    ASSERT_EQ(w.X, 1 - lefts);
    Handle(ZoomKey);
    ASSERT_EQ(w.Width, 80);
    Handle(ZoomKey);
    EXPECT_FALSE(w.Flag(WindowRec::Zoomed));
    EXPECT_EQ(w.X, 1 - lefts);
    EXPECT_EQ(w.Y, 5);
    EXPECT_EQ(w.Width, 30);
    EXPECT_EQ(w.Height, 10);
    CloseWindow(w.Number);
  }
}

TEST_F(WindowActions, ZoomNeedsMemoryForTheLargerBuffer) {
  WindowRec& w = Open(10, 5, 30, 10, 4);
  // (80 x 25 - 30 x 10) x 2 = 3,400 bytes more; 3,399 are free.
  platform::OverrideHeapMeasures(std::nullopt, 10'000 + 3'399);
  Handle(ZoomKey);
  EXPECT_EQ(w.Width, 30);
  EXPECT_FALSE(w.Flag(WindowRec::Zoomed));
  platform::OverrideHeapMeasures(std::nullopt, 10'000 + 3'400);
  Handle(ZoomKey);
  EXPECT_EQ(w.Width, 80);
}

TEST_F(WindowActions, ZoomIconClickedAndReleasedOnIt) {
  WindowRec& w = Open(10, 5, 30, 10, 4);
  // The framed zoom icon covers columns X + Width - 5 to X + Width - 3.
  headless::Click(35, 5);
  EXPECT_EQ(NextEvent(), kWindowResized);
  EXPECT_TRUE(w.Flag(WindowRec::Zoomed));

  // Released off the icon: no zoom, and no move either.
  headless::MouseDown(77, 1);
  headless::Mouse(1, 60, 1);
  headless::MouseUp(60, 1);
  EXPECT_EQ(NextEvent(), 500);
  EXPECT_TRUE(w.Flag(WindowRec::Zoomed));
  EXPECT_EQ(w.X, 1);
  EXPECT_EQ(headless::CharAt(77, 1), 18);  // drawn normal again
}

TEST_F(WindowActions, HiddenCloseIconIsStillTrackedAtColumnFour) {
  HideCloseIcon = true;
  WindowRec& w = Open(10, 5, 30, 10, 2);
  EXPECT_EQ(headless::RowText(5, 12, 14), "\xC4\xC4\xC4");
  // Released off it: nothing, not even a move, but the normal glyph has been
  // written back at column 4 of the frame line.
  headless::MouseDown(13, 5);
  headless::Mouse(1, 20, 8);
  headless::MouseUp(20, 8);
  EXPECT_EQ(NextEvent(), 500);
  EXPECT_EQ(w.X, 10);
  EXPECT_EQ(headless::CharAt(13, 5), CloseGlyph);
  EXPECT_EQ(headless::CharAt(12, 5), 0xC4);
  // Released on it: a close request.
  headless::MouseDown(12, 5);
  headless::MouseUp(14, 5);
  EXPECT_EQ(NextEvent(), kCloseRequested);
  EXPECT_EQ(FindWindow(w.Number), &w);
}

TEST_F(WindowActions, TitleBarIcons) {
  WindowRec& w = Open(10, 5, 30, 10, 4, 3);
  headless::Click(10, 5);
  EXPECT_EQ(NextEvent(), kCloseRequested);
  EXPECT_EQ(headless::RowText(5, 10, 12), " - ");
  EXPECT_EQ(headless::AttrAt(11, 5), w.Colour(11));
  headless::Click(39, 5);
  EXPECT_EQ(NextEvent(), kWindowResized);
  EXPECT_TRUE(w.Flag(WindowRec::Zoomed));
}

// The outline and what lies around it, each time the stretch reports one.
struct Seen {
  int x1, y1, x2, y2;
  Page screen;
};
std::vector<Seen>& Outlines() {
  static std::vector<Seen> seen;
  return seen;
}
void RecordOutline(std::uint16_t x1, std::uint16_t y1, std::uint16_t x2, std::uint16_t y2) {
  Outlines().push_back({x1, y1, x2, y2, CopyPage()});
}

TEST_F(WindowActions, KeyboardStretchDrawsAnOutlineAndKeepsTheMinimum) {
  WindowRec& w = Open(10, 5, 30, 10, 4);
  Page composed = CopyPage();
  w.OnResize = RecordOutline;
  Outlines().clear();
  headless::Key(Key::Left);
  for (int i = 0; i < 25; ++i) headless::Key(Key::Left);
  for (int i = 0; i < 5; ++i) headless::Key(Key::Up);
  headless::Key(Key::Enter);
  EXPECT_EQ(Handle(StretchKey), kWindowResized);

  ASSERT_FALSE(Outlines().empty());
  const Seen& first = Outlines()[0];
  EXPECT_EQ(first.x1, 10);
  EXPECT_EQ(first.y1, 5);
  EXPECT_EQ(first.x2, 38);
  EXPECT_EQ(first.y2, 14);
  // A frame of solid blocks in white on black; the column it left shows the
  // composed picture again, not the outline.
  for (int row : {5, 9, 14}) {
    EXPECT_EQ(CharOf(first.screen, 38, row), 219) << row;
    EXPECT_EQ(AttrOf(first.screen, 38, row), 0x0F) << row;
    EXPECT_EQ(first.screen[(row - 1) * 80 + 38], composed[(row - 1) * 80 + 38]) << row;
  }
  EXPECT_EQ(CharOf(first.screen, 20, 5), 219);
  EXPECT_EQ(CharOf(first.screen, 10, 9), 219);
  EXPECT_EQ(first.screen[8 * 80 + 19], composed[8 * 80 + 19]);  // inside: the old picture

  // Never smaller than 12 x 7.
  EXPECT_EQ(w.X, 10);
  EXPECT_EQ(w.Y, 5);
  EXPECT_EQ(w.Width, 12);
  EXPECT_EQ(w.Height, 7);
  EXPECT_EQ(Outlines().back().x2, 21);
  EXPECT_EQ(Outlines().back().y2, 11);
  EXPECT_EQ(w.Buffer.size(), 84u);
  // The window is painted at its new size and the screen composed again.
  EXPECT_EQ(headless::CharAt(21, 11), 0xD9);
  EXPECT_EQ(headless::CellAt(30, 12), background_[11 * 80 + 29]);
  EXPECT_TRUE(w.Flag(WindowRec::ClipToInterior));
}

TEST_F(WindowActions, KeyboardStretchStopsAtTheBoundsAndMayZoom) {
  WindowRec& w = Open(50, 10, 30, 10, 4);
  for (int i = 0; i < 5; ++i) headless::Key(Key::Right);
  for (int i = 0; i < 20; ++i) headless::Key(Key::Down);
  headless::Key(Key::Esc);  // Esc keeps the size reached too
  Handle(StretchKey);
  EXPECT_EQ(w.X + w.Width - 1, 80);
  EXPECT_EQ(w.Y + w.Height - 1, 25);
  EXPECT_FALSE(w.Flag(WindowRec::Zoomed));
}

TEST_F(WindowActions, StretchToTheBoundsCountsAsZoomed) {
  WindowRec& w = Open(50, 10, 30, 10, 4);
  w.Bounds = SignedRect{50, 10, 80, 25};
  for (int i = 0; i < 5; ++i) headless::Key(Key::Right);
  for (int i = 0; i < 20; ++i) headless::Key(Key::Down);
  headless::Key(Key::Enter);
  Handle(StretchKey);
  EXPECT_EQ(w.Width, 31);
  EXPECT_EQ(w.Height, 16);
  EXPECT_TRUE(w.Flag(WindowRec::Zoomed));
  // Unzooming gives back the size before the stretch.
  Handle(ZoomKey);
  EXPECT_EQ(w.X, 50);
  EXPECT_EQ(w.Y, 10);
  EXPECT_EQ(w.Width, 30);
  EXPECT_EQ(w.Height, 10);
}

TEST_F(WindowActions, DraggingTheCornerStretches) {
  WindowRec& w = Open(10, 5, 30, 10, 4);
  headless::MouseDown(39, 14);
  headless::Mouse(1, 60, 20);
  headless::Mouse(1, 95, 40);  // beyond the screen: held at column 80, row 25
  headless::MouseUp(95, 40);
  EXPECT_EQ(NextEvent(), kWindowResized);
  EXPECT_EQ(w.Width, 71);
  EXPECT_EQ(w.Height, 21);
  EXPECT_EQ(headless::CharAt(80, 25), 0xD9);

  headless::MouseDown(80, 25);
  headless::Mouse(1, 12, 6);
  headless::MouseUp(12, 6);
  EXPECT_EQ(NextEvent(), kWindowResized);
  EXPECT_EQ(w.Width, 12);
  EXPECT_EQ(w.Height, 7);
}

TEST_F(WindowActions, StretchNeedsAScreenOfFreeHeap) {
  WindowRec& w = Open(10, 5, 30, 10, 4);
  platform::OverrideHeapMeasures(10'000 + 3'999, std::nullopt);
  int beeps = headless::Beeps();
  headless::Key(Key::Right);  // must stay unread
  Handle(StretchKey);
  EXPECT_EQ(headless::Beeps(), beeps + 1);
  EXPECT_EQ(w.Width, 30);
  EXPECT_EQ(headless::PendingSteps() + platform::QueuedKeys(), 1u);
}

}  // namespace

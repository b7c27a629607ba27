/*
 * Checks the characters and attributes that the drawing routines leave on screen for boxes, 3-D
 * frames, scroll bars and buttons. The fixture paints the screen with dots first, so a dot in an
 * expected string marks a cell the routine must not touch. Button tests repaint the screen
 * themselves, because the shadow takes its colour from what lies behind it. The expected strings
 * are in the screen's own code page, written as hex escapes.
 */
#include <gtest/gtest.h>

#include <string>

#include "screen_fixture.h"
#include "toolkit/screen/frames.h"

namespace {

using namespace toolkit;
using headless::AttrAt;
using headless::CharAt;
using headless::RowText;
using screen_test::PaintScreen;
using screen_test::RowAttrs;

class Frames : public ::testing::Test {
 protected:
  void SetUp() override {
    screen_test::StartScreen();
    PaintScreen('.', 0x07);
  }
};

TEST_F(Frames, LineFramesLeaveTheInsideAlone) {
  // The style number picks the border: 1 a single line, 2 a double line, 0 blanks. In all three
  // the inner cells keep both character and attribute.
  DrawBox(1, 1, 3, 3, 0x1F, 1);
  EXPECT_EQ(RowText(1, 1, 4), "\xDA\xC4\xBF.");
  EXPECT_EQ(RowText(2, 1, 4), "\xB3.\xB3.");
  EXPECT_EQ(RowText(3, 1, 4), "\xC0\xC4\xD9.");
  EXPECT_EQ(AttrAt(2, 2), 0x07);
  EXPECT_EQ(AttrAt(3, 3), 0x1F);
  EXPECT_EQ(RowText(4, 1, 4), "....");

  DrawBox(10, 1, 15, 4, 0x1E, 2);
  EXPECT_EQ(RowText(1, 10, 15), "\xC9\xCD\xCD\xCD\xCD\xBB");
  EXPECT_EQ(RowText(2, 10, 15), "\xBA....\xBA");
  EXPECT_EQ(RowText(3, 10, 15), "\xBA....\xBA");
  EXPECT_EQ(RowText(4, 10, 15), "\xC8\xCD\xCD\xCD\xCD\xBC");

  DrawBox(20, 1, 23, 3, 0x1E, 0);  // a ring of blanks
  EXPECT_EQ(RowText(1, 20, 23), "    ");
  EXPECT_EQ(RowText(2, 20, 23), " .. ");
  EXPECT_EQ(AttrAt(20, 2), 0x1E);
  EXPECT_EQ(AttrAt(21, 2), 0x07);
}

TEST_F(Frames, StyleFourLooksLikeStyleOne) {
  DrawBox(2, 2, 12, 6, 0x3F, 1);
  std::string one = headless::ScreenText();
  // Repainting removes the first box, so the comparison cannot pass on what style 1 left behind.
  PaintScreen('.', 0x07);
  DrawBox(2, 2, 12, 6, 0x3F, 4);
  EXPECT_EQ(headless::ScreenText(), one);
}

TEST_F(Frames, StylesOfAnyOneCharacter) {
  // Here the style value is itself the character to draw: 219 is 0xDB, and '*' works the same way
  // below.
  DrawBox(1, 1, 4, 4, 0x0C, 219);
  EXPECT_EQ(RowText(1, 1, 5), "\xDB\xDB\xDB\xDB.");
  EXPECT_EQ(RowText(2, 1, 5), "\xDB..\xDB.");
  EXPECT_EQ(RowText(3, 1, 5), "\xDB..\xDB.");
  EXPECT_EQ(RowText(4, 1, 5), "\xDB\xDB\xDB\xDB.");
  EXPECT_EQ(AttrAt(4, 4), 0x0C);
  DrawBox(10, 1, 12, 3, 0x0C, '*');
  EXPECT_EQ(RowText(2, 10, 12), "*.*");
}

TEST_F(Frames, TitleBarAndUnderlinedStyles) {
  DrawBox(1, 1, 6, 4, 0x70, 3);  // row 1 only
  EXPECT_EQ(RowText(1, 1, 7), "      .");
  EXPECT_EQ(RowAttrs(1, 1, 6), std::string(6, '\x70'));
  EXPECT_EQ(RowText(2, 1, 6), "......");

  // Unlike the line styles, this one clears the whole area before its two horizontal rows go in,
  // so no dots survive inside.
  DrawBox(10, 1, 14, 5, 0x1F, 5);  // cleared, a row of upper halves, a line two rows down
  EXPECT_EQ(RowText(1, 10, 14), "\xDF\xDF\xDF\xDF\xDF");
  EXPECT_EQ(RowText(2, 10, 14), "     ");
  EXPECT_EQ(RowText(3, 10, 14), "\xC4\xC4\xC4\xC4\xC4");
  EXPECT_EQ(RowText(5, 10, 14), "     ");
  EXPECT_EQ(AttrAt(12, 4), 0x1F);

  // The inside keeps its dots here; only the top row and the border cells are written.
  DrawBox(20, 1, 24, 4, 0x2F, 6);  // blank top row, sides and bottom of a single frame
  EXPECT_EQ(RowText(1, 20, 24), "     ");
  EXPECT_EQ(RowText(2, 20, 24), "\xB3...\xB3");
  EXPECT_EQ(RowText(4, 20, 24), "\xC0\xC4\xC4\xC4\xD9");
}

TEST_F(Frames, StyleNineDrawsADividerOnTheFourthRow) {
  // The divider alternates by column: odd columns get "(" in 0x0F, even ones the line character in
  // 0x10. The other rows are blank in the box's own attribute.
  DrawBox(3, 1, 8, 6, 0x1F, 9);
  EXPECT_EQ(RowText(4, 2, 9), ".(\xC4(\xC4(\xC4.");  // column 3 is odd
  EXPECT_EQ(AttrAt(3, 4), 0x0F);
  EXPECT_EQ(AttrAt(4, 4), 0x10);
  EXPECT_EQ(RowText(1, 3, 8), "      ");
  EXPECT_EQ(AttrAt(5, 6), 0x1F);
}

TEST_F(Frames, ThreeDFrames) {
  // The frame is drawn one column in from each side, in columns 2 to 9, with a blank margin at 1
  // and 10. The corners split between the colours: the top right one is dark, the bottom left one
  // light.
  Draw3DFrame(1, 1, 10, 4, 0x7F, 0x70, 1);
  EXPECT_EQ(RowText(1, 1, 11), " \xDA\xC4\xC4\xC4\xC4\xC4\xC4\xBF .");
  EXPECT_EQ(RowText(2, 1, 11), " \xB3      \xB3 .");
  EXPECT_EQ(RowText(4, 1, 11), " \xC0\xC4\xC4\xC4\xC4\xC4\xC4\xD9 .");
  // Top and left in the light colour, right and bottom in the dark.
  EXPECT_EQ(RowAttrs(1, 1, 10), std::string("\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x70\x7F"));
  EXPECT_EQ(AttrAt(2, 2), 0x7F);
  EXPECT_EQ(AttrAt(9, 2), 0x70);
  EXPECT_EQ(RowAttrs(4, 1, 10), std::string("\x7F\x7F\x70\x70\x70\x70\x70\x70\x70\x7F"));

  Draw3DFrame(1, 6, 10, 8, 0x7F, 0x70, 2);
  EXPECT_EQ(RowText(6, 2, 9), "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xBB");
  EXPECT_EQ(RowText(8, 2, 9), "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xBC");

  // Too narrow or too low for a frame: only cleared.
  Draw3DFrame(20, 1, 24, 4, 0x3F, 0x30, 1);
  for (int row = 1; row <= 4; ++row) EXPECT_EQ(RowText(row, 20, 24), "     ") << row;
  Draw3DFrame(30, 1, 40, 2, 0x3F, 0x30, 1);
  EXPECT_EQ(RowText(1, 30, 40), std::string(11, ' '));
}

TEST_F(Frames, RaisedAndSunkenBoxStylesTakeTheBackgroundOfTheAttribute) {
  // Only the background of 0x3E is used; the foreground is replaced by white for one pair of edges
  // and black for the other. Style 8 swaps the two.
  DrawBox(1, 1, 10, 4, 0x3E, 7);
  EXPECT_EQ(AttrAt(2, 1), 0x3F);  // white on cyan
  EXPECT_EQ(AttrAt(9, 1), 0x30);  // black on cyan
  DrawBox(1, 6, 10, 9, 0x3E, 8);
  EXPECT_EQ(AttrAt(2, 6), 0x30);
  EXPECT_EQ(AttrAt(9, 6), 0x3F);
  EXPECT_EQ(AttrAt(5, 7), 0x30);  // cleared in the first colour
}

TEST_F(Frames, FramesFollowTheViewport) {
  SetViewport(11, 11, 30, 20);
  DrawBox(1, 1, 3, 3, 0x1F, 1);
  EXPECT_EQ(RowText(11, 10, 14), ".\xDA\xC4\xBF.");
  EXPECT_EQ(RowText(13, 10, 14), ".\xC0\xC4\xD9.");
}

TEST_F(Frames, ThumbPosition) {
  struct Case {
    int lo, hi, current, total, pos;
  };
  // The expected position is lo + 1 + (hi - lo - 1) * current div total, held to hi - 1. For 5-15
  // at 50 of 100 that is 6 + 9 * 50 div 100 = 10; at 100 it would be 15, on the arrow, so 14 is
  // used. A position of 0 or less, or no room between the arrows, gives 0, meaning no thumb.
  for (const Case& c : {Case{5, 15, 0, 100, 0}, Case{5, 15, 1, 100, 6}, Case{5, 15, 50, 100, 10},
                        Case{5, 15, 100, 100, 14}, Case{5, 6, 3, 10, 0}, Case{5, 7, 3, 10, 6},
                        Case{5, 15, 150, 100, 14}, Case{5, 15, -4, 100, 0}, Case{5, 15, 5, 100, 6},
                        Case{5, 15, 99, 100, 14},
                        // Large positions do not overflow the proportion.
                        Case{1, 200, 2000000000, 2100000000, 190}}) {
    EXPECT_EQ(ThumbPos(static_cast<std::uint8_t>(c.lo), static_cast<std::uint8_t>(c.hi), c.current,
                       c.total),
              c.pos)
        << c.lo << " " << c.hi << " " << c.current << "/" << c.total;
  }
}

TEST_F(Frames, ScrollBars) {
  DrawVScrollBar(40, 2, 8, 0x1B, 50, 100);
  EXPECT_EQ(CharAt(40, 2), 24);
  EXPECT_EQ(CharAt(40, 8), 25);
  std::string column;
  for (int row = 3; row <= 7; ++row) column += static_cast<char>(CharAt(40, row));
  EXPECT_EQ(column, "\xB0\xB0\x08\xB0\xB0");  // thumb at 2 + 1 + 5 * 50 div 100 = 5
  EXPECT_EQ(AttrAt(40, 5), 0x1B);
  EXPECT_EQ(CharAt(40, 1), '.');
  EXPECT_EQ(CharAt(40, 9), '.');

  DrawHScrollBar(10, 20, 12, 0x1B, 0, 100);  // no thumb
  EXPECT_EQ(RowText(12, 9, 21), std::string(".\x1B") + std::string(9, '\xB0') + "\x1A.");
  // At the full total the thumb stops at column 19, just before the arrow at 20.
  DrawHScrollBar(10, 20, 13, 0x1B, 100, 100);
  EXPECT_EQ(CharAt(19, 13), 8);
}

TEST_F(Frames, ButtonWithItsShadowOnBlue) {
  // The shadow keeps the background behind the button and draws in black, so 0x17 becomes 0x10.
  FillArea(1, 1, 80, 25, 0x17, ' ');
  // The tildes switch the highlight attribute on and off and take no cell, so the caption is
  // exactly the eight cells of the face. The shadow sits one column right and one row down, which
  // leaves column 10 of row 6 untouched.
  DrawButton(10, 17, 5, 0x7E, 0x70, "   ~O~K   ");
  EXPECT_EQ(RowText(5, 10, 18), "   OK   \xDC");
  EXPECT_EQ(RowAttrs(5, 10, 17), std::string("\x70\x70\x70\x7E\x70\x70\x70\x70"));
  EXPECT_EQ(AttrAt(18, 5), 0x10);  // black on blue
  EXPECT_EQ(RowText(6, 10, 19), " " + std::string(8, '\xDF') + " ");
  EXPECT_EQ(RowAttrs(6, 11, 18), std::string(8, '\x10'));
  EXPECT_EQ(AttrAt(10, 6), 0x17);
  EXPECT_EQ(AttrAt(19, 6), 0x17);

  // Takes the same coordinates as the raised button and does the shift itself. The shadow row is
  // blanked, since the pressed face covers the rest of the shadow.
  DrawButtonDown(10, 17, 5, 0x7E, 0x70, "   ~O~K   ");
  EXPECT_EQ(RowText(5, 10, 19), "    OK    ");  // face one column right, over the old shadow
  EXPECT_EQ(AttrAt(10, 5), 0x10);  // the vacated cell in the shadow's background colour
  EXPECT_EQ(RowAttrs(5, 11, 18), std::string("\x70\x70\x70\x7E\x70\x70\x70\x70"));
  EXPECT_EQ(RowText(6, 11, 18), std::string(8, ' '));
  EXPECT_EQ(RowAttrs(6, 11, 18), std::string(8, '\x10'));
}

TEST_F(Frames, PressedCaptionIsCentredOnTheFace) {
  FillArea(1, 1, 80, 25, 0x17, ' ');
  // Only the visible letters count for centring; counting the tildes would start the caption a
  // column too early.
  DrawButtonDown(10, 19, 5, 0x7E, 0x70, "~Y~es");  // 10 wide, 3 long: start at 11 + 3
  EXPECT_EQ(RowText(5, 11, 20), "   Yes    ");
  EXPECT_EQ(AttrAt(14, 5), 0x7E);
}

TEST(FramesMono, ButtonShadowIsDarkGreyOnMonochrome) {
  // Uses its own start-up because the `Frames` fixture does not ask for a monochrome screen.
  screen_test::StartScreen({.monochrome = true});
  FillArea(1, 1, 80, 25, 0x07, ' ');
  DrawButton(10, 17, 5, 0x0F, 0x70, " OK ");
  // Black on the background of 0x07 would be 0x00 and could not be seen, so the shadow is 0x08
  // here.
  EXPECT_EQ(AttrAt(18, 5), 0x08);
  EXPECT_EQ(AttrAt(11, 6), 0x08);
}

}  // namespace

#include "toolkit/windows/dialogs.h"

#include <gtest/gtest.h>

#include "platform/backend.h"
#include "tests/toolkit/windows/windows_fixture.h"
#include "toolkit/screen/mouse_state.h"
#include "toolkit/windows/window_actions.h"

namespace {

using namespace toolkit;
using namespace windows_test;
using platform::Key;

class Dialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    StartWindows();
    PaintPattern();
    before_ = CopyPage();
    TakeSnapshotsOnMarker();
  }

  // Every scripted step was read: none of the keys ended the dialog early.
  static void ExpectAllRead() { EXPECT_EQ(headless::PendingSteps() + platform::QueuedKeys(), 0u); }

  static std::uint8_t ThreeButtons(std::uint8_t defaultButton = 1, std::uint8_t escResult = 3) {
    return ButtonDialog("Three", "Pick one", "~A~lpha", "~B~eta", "~G~amma", 'A', 'B', 'G',
                        defaultButton, escResult);
  }

  Page before_;
};

TEST_F(Dialogs, MessageBoxGeometryAndColours) {
  Marker();
  headless::Key(Key::Enter);
  MessageBox("Advisory:", " Resetting the Gems field to Zero.");
  ASSERT_EQ(Snapshots().size(), 1u);
  const Page& p = Snapshots()[0];

  // The window: columns 20-62, rows 10-16, a raised 3D frame.
  EXPECT_EQ(CharOf(p, 20, 10), ' ');
  EXPECT_EQ(AttrOf(p, 20, 10), ColorScheme[15]);
  EXPECT_EQ(CharOf(p, 21, 10), 0xDA);
  EXPECT_EQ(CharOf(p, 61, 10), 0xBF);
  EXPECT_EQ(AttrOf(p, 61, 10), ColorScheme[16]);
  EXPECT_EQ(CharOf(p, 21, 16), 0xC0);
  EXPECT_EQ(CharOf(p, 61, 16), 0xD9);
  EXPECT_EQ(AttrOf(p, 62, 16), ColorScheme[15]);
  EXPECT_EQ(p[9 * 80 + 18], before_[9 * 80 + 18]);  // column 19 untouched
  // Its drop shadow: columns 63-64 from row 11, row 17 from column 22.
  EXPECT_EQ(AttrOf(p, 63, 11), 0x07);
  EXPECT_EQ(AttrOf(p, 64, 17), 0x07);
  EXPECT_EQ(AttrOf(p, 22, 17), 0x07);
  EXPECT_EQ(CharOf(p, 22, 17), CharOf(before_, 22, 17));
  EXPECT_EQ(p[16 * 80 + 20], before_[16 * 80 + 20]);  // column 21 of row 17

  // The title at columns 37-45 of row 10.
  EXPECT_EQ(TextOf(p, 10, 36, 46), "\xC4" "Advisory:" "\xC4");
  EXPECT_EQ(AttrOf(p, 37, 10), ColorScheme[17]);
  // The text from column 25 of row 12, on the interior colour.
  EXPECT_EQ(TextOf(p, 12, 23, 58), "   Resetting the Gems field to Zero.");
  EXPECT_EQ(CharOf(p, 59, 12), ' ');
  EXPECT_EQ(AttrOf(p, 26, 12), ColorScheme[19]);
  EXPECT_EQ(AttrOf(p, 23, 11), ColorScheme[19]);
  // The OK button on row 14, columns 38-45: a lone button is unselected.
  EXPECT_EQ(TextOf(p, 14, 38, 45), "   OK   ");
  EXPECT_EQ(AttrOf(p, 38, 14), ColorScheme[26]);
  EXPECT_EQ(AttrOf(p, 41, 14), ColorScheme[27]);
  EXPECT_EQ(AttrOf(p, 42, 14), ColorScheme[26]);
  EXPECT_EQ(AttrOf(p, 45, 14), ColorScheme[26]);
  // Its shadow: row 15 columns 39-46 and column 46 of row 14, black on the
  // interior's background.
  EXPECT_EQ(TextOf(p, 15, 38, 47), " " + std::string(8, '\xDF') + " ");
  EXPECT_EQ(CharOf(p, 46, 14), 0xDC);
  EXPECT_EQ(AttrOf(p, 46, 14), ColorScheme[19] & 0xF0);
  EXPECT_EQ(AttrOf(p, 39, 15), ColorScheme[19] & 0xF0);
  EXPECT_EQ(CharOf(p, 37, 14), ' ');
  EXPECT_EQ(CharOf(p, 47, 14), ' ');

  // Closed: the screen exactly as it was, and the heap reserve back.
  EXPECT_EQ(CopyPage(), before_);
  EXPECT_EQ(FirstWindow, nullptr);
  EXPECT_EQ(HeapReserve, 10'000);
}

TEST_F(Dialogs, MessageBoxKeys) {
  struct Case {
    const char* name;
    void (*script)();
    bool returns;  // at once, before the Enter that follows
  };
  const Case cases[] = {
      {"Enter", [] { headless::Key(Key::Enter); }, true},
      {"Esc", [] { headless::Key(Key::Esc); }, true},
      {"Alt+O", [] { headless::Char('o', {.alt = true}); }, true},
      {"Tab", [] { headless::Key(Key::Tab); }, false},
      {"Right", [] { headless::Key(Key::Right); }, false},
      {"Left", [] { headless::Key(Key::Left); }, false},
      {"Up", [] { headless::Key(Key::Up); }, false},
      {"Down", [] { headless::Key(Key::Down); }, false},
      {"O", [] { headless::Char('O'); }, false},
      {"o", [] { headless::Char('o'); }, false},
      {"Alt+F3", [] { headless::Key(Key::F3, {.alt = true}); }, false},
  };
  for (const Case& c : cases) {
    StartWindows();
    c.script();
    headless::Key(Key::Enter);
    MessageBox("Note", "Text");
    EXPECT_EQ(headless::PendingSteps() + platform::QueuedKeys(), c.returns ? 1u : 0u) << c.name;
    EXPECT_EQ(FirstWindow, nullptr) << c.name;
  }
}

TEST_F(Dialogs, AskYesNoKeys) {
  struct Case {
    const char* name;
    void (*script)();
    std::uint8_t result;
  };
  const Case cases[] = {
      {"Enter", [] { headless::Key(Key::Enter); }, 1},
      {"Tab Enter", [] { headless::Key(Key::Tab); headless::Key(Key::Enter); }, 2},
      {"Tab Tab Enter",
       [] { headless::Key(Key::Tab); headless::Key(Key::Tab); headless::Key(Key::Enter); }, 1},
      {"Right Enter", [] { headless::Key(Key::Right); headless::Key(Key::Enter); }, 2},
      {"Down Enter", [] { headless::Key(Key::Down); headless::Key(Key::Enter); }, 2},
      {"Left Enter", [] { headless::Key(Key::Left); headless::Key(Key::Enter); }, 2},
      {"Up Enter", [] { headless::Key(Key::Up); headless::Key(Key::Enter); }, 2},
      {"Shift+Tab Enter",
       [] { headless::Key(Key::Tab, {.shift = true}); headless::Key(Key::Enter); }, 2},
      {"Esc", [] { headless::Key(Key::Esc); }, 2},
      {"Tab Esc", [] { headless::Key(Key::Tab); headless::Key(Key::Esc); }, 2},
      {"Alt+Y", [] { headless::Key(Key::Tab); headless::Char('y', {.alt = true}); }, 1},
      {"Alt+N", [] { headless::Char('n', {.alt = true}); }, 2},
      {"n Enter", [] { headless::Char('n'); headless::Key(Key::Enter); }, 1},
      {"y Tab Enter",
       [] { headless::Char('y'); headless::Key(Key::Tab); headless::Key(Key::Enter); }, 2},
  };
  for (const Case& c : cases) {
    StartWindows();
    c.script();
    EXPECT_EQ(AskYesNo("Found", "Is this the player?"), c.result) << c.name;
    EXPECT_EQ(headless::PendingSteps() + platform::QueuedKeys(), 0u) << c.name;
    EXPECT_EQ(FirstWindow, nullptr) << c.name;
  }
}

TEST_F(Dialogs, HotKeysDefaultsAndEscResult) {
  struct Case {
    const char* name;
    void (*script)();
    std::uint8_t defaultButton, escResult, result;
  };
  const Case cases[] = {
      // Character hot keys match in either case.
      {"b", [] { headless::Char('b'); }, 1, 3, 2},
      {"G", [] { headless::Char('G'); }, 1, 3, 3},
      {"Enter on the default", [] { headless::Key(Key::Enter); }, 3, 0, 3},
      {"default out of range", [] { headless::Key(Key::Enter); }, 7, 0, 1},
      {"default 0", [] { headless::Key(Key::Enter); }, 0, 0, 1},
      {"wraps past the last", [] { headless::Key(Key::Tab); headless::Key(Key::Enter); }, 3, 0,
       1},
      {"wraps before the first", [] { headless::Key(Key::Left); headless::Key(Key::Enter); }, 1,
       0, 3},
      {"Esc gives its result", [] { headless::Key(Key::Esc); }, 1, 2, 2},
      {"Esc disabled", [] { headless::Key(Key::Esc); headless::Key(Key::Enter); }, 2, 0, 2},
  };
  for (const Case& c : cases) {
    StartWindows();
    c.script();
    EXPECT_EQ(ThreeButtons(c.defaultButton, c.escResult), c.result) << c.name;
    EXPECT_EQ(headless::PendingSteps() + platform::QueuedKeys(), 0u) << c.name;
  }

  // A second button's key does nothing when there is only one button.
  StartWindows();
  headless::Char('b');
  headless::Key(Key::Enter);
  EXPECT_EQ(ButtonDialog("One", "Text", "~A~", "", "~C~", 'A', 'B', 'C', 1, 0), 1);
  EXPECT_EQ(headless::PendingSteps() + platform::QueuedKeys(), 0u);
  // Nor does the third's with two.
  StartWindows();
  headless::Char('c');
  headless::Key(Key::Tab);
  headless::Key(Key::Enter);
  EXPECT_EQ(ButtonDialog("Two", "Text", "~A~", "~B~", "", 'A', 'B', 'C', 1, 0), 2);
}

TEST_F(Dialogs, SelectedButtonLooksAndCursor) {
  Marker();
  headless::Key(Key::Tab);
  Marker();
  headless::Key(Key::Enter);
  AskYesNo("Q", "Really?");
  ASSERT_EQ(Snapshots().size(), 2u);
  // The bar is 9 + 5 + 8 = 22 wide, so the window is 31 wide at column 26;
  // Yes takes columns 31-39 and No starts five columns after Yes ends.
  const Page& first = Snapshots()[0];
  EXPECT_EQ(CharOf(first, 27, 10), 0xDA);
  EXPECT_EQ(CharOf(first, 55, 10), 0xBF);
  EXPECT_EQ(TextOf(first, 14, 31, 51), "   Yes   \xDC      No   ");
  EXPECT_EQ(CharOf(first, 52, 14), 0xDC);
  EXPECT_EQ(AttrOf(first, 31, 14), ColorScheme[28]);
  EXPECT_EQ(AttrOf(first, 34, 14), ColorScheme[29]);
  EXPECT_EQ(AttrOf(first, 44, 14), ColorScheme[26]);
  EXPECT_EQ(AttrOf(first, 47, 14), ColorScheme[27]);
  const Page& second = Snapshots()[1];
  EXPECT_EQ(AttrOf(second, 31, 14), ColorScheme[26]);
  EXPECT_EQ(AttrOf(second, 34, 14), ColorScheme[27]);
  EXPECT_EQ(AttrOf(second, 44, 14), ColorScheme[28]);
  EXPECT_EQ(AttrOf(second, 47, 14), ColorScheme[29]);
}

TEST_F(Dialogs, TextMarkupLinesCentringAndHighlight) {
  Marker();
  headless::Key(Key::Enter);
  MessageBox("", "First||^~Mid~dle|Last line here");
  ASSERT_EQ(Snapshots().size(), 1u);
  const Page& p = Snapshots()[0];
  // W = 14 ("Last line here"), four lines: 23 x 10 at columns 30-52, rows
  // 9-18; the interior is columns 32-50.
  EXPECT_EQ(CharOf(p, 31, 9), 0xDA);
  EXPECT_EQ(CharOf(p, 51, 18), 0xD9);
  // An empty title leaves the frame line whole.
  EXPECT_EQ(TextOf(p, 9, 32, 50), std::string(19, '\xC4'));
  EXPECT_EQ(TextOf(p, 11, 32, 50), "   First           ");
  EXPECT_EQ(TextOf(p, 12, 32, 50), std::string(19, ' '));
  // Centred in the 19-column interior without the "^": (19 - 6) div 2 + 1.
  EXPECT_EQ(TextOf(p, 13, 32, 50), "      Middle       ");
  EXPECT_EQ(AttrOf(p, 38, 13), ColorScheme[20]);
  EXPECT_EQ(AttrOf(p, 40, 13), ColorScheme[20]);
  EXPECT_EQ(AttrOf(p, 41, 13), ColorScheme[19]);
  EXPECT_EQ(TextOf(p, 14, 32, 50), "   Last line here  ");
}

TEST_F(Dialogs, LiteralPartsShowEveryCharacterAsItIsAndMarkupStaysForTheRest) {
  Marker();
  headless::Key(Key::Enter);
  MessageBox("", DialogText("~Fixed~ text:|").Literal("a~b|c\r\n").Markup("|^~end~"));
  ASSERT_EQ(Snapshots().size(), 1u);
  const Page& p = Snapshots()[0];
  // Three lines, the widest the first (11): 20 x 9 at columns 31-50, rows
  // 9-17; the interior is columns 33-48 from row 10.
  EXPECT_EQ(CharOf(p, 32, 9), 0xDA);
  EXPECT_EQ(CharOf(p, 49, 17), 0xD9);
  EXPECT_EQ(TextOf(p, 11, 36, 46), "Fixed text:");
  EXPECT_EQ(AttrOf(p, 36, 11), ColorScheme[20]);
  EXPECT_EQ(AttrOf(p, 42, 11), ColorScheme[19]);
  // The literal line: its tilde, bar, CR and LF are shown, none acts.
  EXPECT_EQ(TextOf(p, 12, 36, 42), "a~b|c\r\n");
  for (int column = 36; column <= 42; ++column) EXPECT_EQ(AttrOf(p, column, 12), ColorScheme[19]) << column;
  EXPECT_EQ(TextOf(p, 12, 43, 48), std::string(6, ' '));
  // The markup after it still centres and highlights: (16 - 3) div 2 + 1.
  EXPECT_EQ(TextOf(p, 13, 33, 48), "      end       ");
  EXPECT_EQ(AttrOf(p, 39, 13), ColorScheme[20]);
}

TEST_F(Dialogs, AWideTitleSizesTheWindowAndIsCut) {
  Marker();
  headless::Key(Key::Enter);
  std::string title = "A title longer than the text";  // 28
  MessageBox(title, "Short");
  ASSERT_EQ(Snapshots().size(), 1u);
  const Page& p = Snapshots()[0];
  // 37 wide at column 23; the title shows its first 25 characters and "..".
  EXPECT_EQ(CharOf(p, 24, 10), 0xDA);
  EXPECT_EQ(CharOf(p, 58, 10), 0xBF);
  EXPECT_EQ(p[9 * 80 + 59], before_[9 * 80 + 59]);
  EXPECT_EQ(TextOf(p, 10, 27, 55), "\xC4" + title.substr(0, 25) + ".." + "\xC4");
}

TEST_F(Dialogs, OversizedTextIsCutToTheScreen) {
  Marker();
  headless::Key(Key::Enter);
  std::string text(100, 'w');
  for (int i = 0; i < 25; ++i) text += "|line";
  MessageBox("Big", text);
  ASSERT_EQ(Snapshots().size(), 1u);
  const Page& p = Snapshots()[0];
  // W is held to 71 and H to 19: the window is 80 x 25, the whole screen,
  // its frame all on it, and the text is cut at the interior's edge.
  EXPECT_EQ(CharOf(p, 2, 1), 0xDA);
  EXPECT_EQ(CharOf(p, 79, 1), 0xBF);
  EXPECT_EQ(CharOf(p, 2, 25), 0xC0);
  EXPECT_EQ(CharOf(p, 79, 25), 0xD9);
  EXPECT_EQ(AttrOf(p, 80, 25), ColorScheme[15]);  // the light edge, not what was under it
  EXPECT_EQ(CharOf(p, 78, 3), 'w');
  EXPECT_EQ(CharOf(p, 79, 3), 0xB3);
  EXPECT_EQ(TextOf(p, 21, 6, 9), "line");  // line 19, the last shown
  EXPECT_EQ(TextOf(p, 22, 6, 9), "    ");
  EXPECT_EQ(TextOf(p, 23, 37, 44), "   OK   ");
}

TEST_F(Dialogs, ClickOnAButtonAndReleaseOnOrOff) {
  // AskYesNo at columns 26-56: Yes on columns 31-39, No on 44-51 of row 14.
  headless::Click(45, 14);
  EXPECT_EQ(AskYesNo("Q", "Really?"), 2);
  ExpectAllRead();

  // Dragged off before the release: nothing chosen, but the button is now
  // the selected one.
  StartWindows();
  headless::MouseDown(45, 14);
  headless::Mouse(1, 45, 12);
  headless::MouseUp(45, 12);
  headless::Key(Key::Enter);
  EXPECT_EQ(AskYesNo("Q", "Really?"), 2);
  ExpectAllRead();
}

TEST_F(Dialogs, DraggingBackOntoTheButtonChoosesIt) {
  headless::MouseDown(31, 14);
  headless::Mouse(1, 55, 20);
  headless::Mouse(1, 39, 14);
  headless::MouseUp(39, 14);
  EXPECT_EQ(AskYesNo("Q", "Really?"), 1);
  ExpectAllRead();

  // While it shows pressed the face has moved one column right, and so has
  // the span that keeps it pressed.
  StartWindows();
  headless::MouseDown(51, 14);
  headless::Mouse(1, 51, 14);  // seen by the tracking: pressed
  headless::Mouse(1, 52, 14);
  headless::MouseUp(52, 14);
  EXPECT_EQ(AskYesNo("Q", "Really?"), 2);
  ExpectAllRead();
  // Not so when it comes back from off the button.
  StartWindows();
  headless::MouseDown(51, 14);
  headless::Mouse(1, 51, 20);
  headless::Mouse(1, 52, 14);
  headless::MouseUp(52, 14);
  headless::Key(Key::Esc);
  EXPECT_EQ(AskYesNo("Q", "Really?"), 2);
  ExpectAllRead();

  // Released off: the loop goes on; a click outside every button only
  // waits for the release.
  StartWindows();
  headless::MouseDown(31, 14);
  headless::Mouse(1, 20, 14);
  headless::MouseUp(20, 14);
  headless::Click(35, 11);
  headless::Key(Key::Tab);
  headless::Key(Key::Enter);
  EXPECT_EQ(AskYesNo("Q", "Really?"), 2);
  ExpectAllRead();
}

TEST_F(Dialogs, CtrlF5MovesTheDialogByKeys) {
  headless::Key(Key::F5, {.ctrl = true});
  headless::Key(Key::Right);
  headless::Key(Key::Right);
  headless::Key(Key::Up);
  headless::Key(Key::Enter);  // ends the move: 601, which the dialog ignores
  Marker();
  headless::Key(Key::Tab);
  headless::Key(Key::Enter);
  EXPECT_EQ(AskYesNo("Q", "Really?"), 2);
  ExpectAllRead();
  ASSERT_EQ(Snapshots().size(), 1u);
  const Page& p = Snapshots()[0];
  // The dialog (columns 26-56, rows 10-16) now starts at column 28, row 9.
  EXPECT_EQ(CharOf(p, 29, 9), 0xDA);
  EXPECT_EQ(p[9 * 80 + 25], before_[9 * 80 + 25]);
  EXPECT_EQ(TextOf(p, 13, 33, 41), "   Yes   ");
  EXPECT_EQ(CopyPage(), before_);
}

TEST_F(Dialogs, CtrlF5ThenAtOnceEnterOrEsc) {
  // No move: the key that ended it is seen by the dialog.
  headless::Key(Key::F5, {.ctrl = true});
  headless::Key(Key::Enter);
  EXPECT_EQ(AskYesNo("Q", "Really?"), 1);
  ExpectAllRead();
  StartWindows();
  headless::Key(Key::F5, {.ctrl = true});
  headless::Key(Key::Esc);
  EXPECT_EQ(AskYesNo("Q", "Really?"), 2);
  ExpectAllRead();
  // A move that went somewhere ends with 601 even by Enter.
  StartWindows();
  headless::Key(Key::F5, {.ctrl = true});
  headless::Key(Key::Down);
  headless::Key(Key::Esc);
  headless::Key(Key::Tab);
  headless::Key(Key::Enter);
  EXPECT_EQ(AskYesNo("Q", "Really?"), 2);
  ExpectAllRead();
}

TEST_F(Dialogs, DraggingTheTopLineMovesTheDialog) {
  headless::MouseDown(30, 10);
  headless::Mouse(1, 33, 12);
  headless::MouseUp(33, 12);
  Marker();
  headless::Key(Key::Enter);
  EXPECT_EQ(AskYesNo("Q", "Really?"), 1);
  ASSERT_EQ(Snapshots().size(), 1u);
  const Page& p = Snapshots()[0];
  EXPECT_EQ(CharOf(p, 30, 12), 0xDA);
  EXPECT_EQ(TextOf(p, 16, 34, 42), "   Yes   ");
  EXPECT_EQ(CopyPage(), before_);
}

TEST_F(Dialogs, LabelsAreCutAndAnEmptyFirstLabelIsOK) {
  Marker();
  headless::Key(Key::Enter);
  ButtonDialog("T", "x", "", std::string(30, 'L'), "", 0, 0, 0, 1, 0);
  ASSERT_EQ(Snapshots().size(), 1u);
  const Page& p = Snapshots()[0];
  // B = 6 + 5 + 20 = 31: a 40-column window at column 21; the buttons from
  // interior column (39 - 31) div 2 = 4.
  EXPECT_EQ(TextOf(p, 14, 26, 31), "  OK  ");
  EXPECT_EQ(TextOf(p, 14, 36, 56), std::string(20, 'L') + "\xDC");
}

TEST_F(Dialogs, HeapReserveIsSuspendedWhileTheDialogRuns) {
  // Enough for the window and the saved screen, but not with the reserve.
  platform::OverrideHeapMeasures(5'000, std::nullopt);
  Marker();
  headless::Key(Key::Enter);
  MessageBox("Advisory:", "Low memory");
  ASSERT_EQ(Snapshots().size(), 1u);
  EXPECT_NE(Snapshots()[0], before_);
  EXPECT_EQ(HeapReserve, 10'000);
  EXPECT_EQ(CopyPage(), before_);

  // With no memory at all there is no dialog: the Esc answer, and a tone.
  platform::OverrideHeapMeasures(100, std::nullopt);
  int beeps = headless::Beeps();
  EXPECT_EQ(AskYesNo("Found", "Is this the player?"), 2);
  EXPECT_EQ(headless::Beeps(), beeps + 1);
  EXPECT_EQ(FirstWindow, nullptr);
  EXPECT_EQ(HeapReserve, 10'000);
}

bool gShownDuring = false;

TEST_F(Dialogs, TheMousePointerIsShownWhileTheDialogRuns) {
  ASSERT_TRUE(MousePresent);
  EXPECT_FALSE(MouseShown);
  gShownDuring = false;
  KeyHook = [](std::uint16_t&, std::uint8_t&, std::uint8_t&) { gShownDuring = MouseShown; };
  headless::Key(Key::Enter);
  MessageBox("Note", "Text");
  EXPECT_TRUE(gShownDuring);
  // Afterwards it is as the caller had it.
  EXPECT_FALSE(MouseShown);
}

TEST_F(Dialogs, AboveAnotherWindowThatWindowStaysAsItWas) {
  std::uint16_t below = CreateWindow(5, 3, 70, 22, 2);
  ActivateWindow(below);
  SelectWindow(below);
  WriteAt(1, 1, 0x1E, "Below");
  ComposeScreen();
  Page withWindow = CopyPage();
  headless::Key(Key::Enter);
  MessageBox("Over", "a window");
  EXPECT_EQ(CopyPage(), withWindow);
  EXPECT_EQ(CurrentWindow, FindWindow(below));
  EXPECT_EQ(Target.TargetWindow, FindWindow(below));
  CloseWindow(below);
  EXPECT_EQ(CopyPage(), before_);
}

}  // namespace

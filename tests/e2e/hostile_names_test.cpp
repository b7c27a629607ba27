// Player names are written by another program and may hold anything:
// escape sequences that would retitle, clear, reset or reconfigure the
// operator's terminal, bells, line ends, 8-bit controls, and the editor's
// own markup. Paging through such records must show each of them as glyphs:
// nothing of a name may reach the terminal as a control sequence, and the
// terminal's title and modes stay as the program set them.
#include <gtest/gtest.h>

#include <random>

#include "fault_support.h"

namespace {

using e2e::Program;
using faults::Record;
using namespace std::chrono_literals;

const char* const kHostileTexts[] = {
    "\x1b]0;pwned\x07",          // window title
    "\x1b]2;owned\x1b\\",        // title, ended by ST
    "\x1b]52;c;aGVsbG8=\x07",    // clipboard write
    "\x1bP1$r0m\x1b\\",          // device control string
    "\x1b[?1049l\x1b[?25h",      // leave the alternate screen, show the cursor
    "\x1b[?1000l\x1b[?1006l",    // mouse reporting off
    "\x1b" "c",                  // full reset
    "\x1b[6n\x1b[c\x1b[>c",      // requests that make the terminal answer
    "\x1b[?5h\x1b#8",            // reverse video, screen filled with E
    "\x9b" "2J\x9b?1049l",       // 8-bit CSI
    "\xc2\x9b" "2J",             // the UTF-8 bytes of an 8-bit CSI
    "\x1b(0lqqk\x0e",            // line-drawing character set, shift out
    "\x07\x07\x08\x08\r\n\t\x7f", // bell, backspace, line ends, delete
    "\x1b[2J\x1b[H\x1b[1;31m",   // clear, home, colour
    "~W~Y01~X40~C4F`4red`",      // the editor's own markup
    "\x1b[5i\x1b[4i",            // printer on and off
};

std::string HostileDatabase() {
  std::string db;
  const std::size_t n = std::size(kHostileTexts);
  for (std::size_t i = 0; i < n; ++i) {
    std::string real = kHostileTexts[i];
    real += kHostileTexts[(i + 1) % n];
    real += kHostileTexts[(i + 5) % n];
    db += Record(real, kHostileTexts[(i + 3) % n], static_cast<std::uint16_t>(i * 7), 0xFFFF, 16000,
                 0x80000000u + static_cast<std::uint32_t>(i));
  }
  // And a few records of nothing but random bytes.
  std::mt19937 random(86);
  for (int r = 0; r < 8; ++r)
    for (std::size_t k = 0; k < faults::kRecordSize; ++k) db += static_cast<char>(random() & 0xFF);
  return db;
}

TEST(HostileNames, TheEmulatorNoticesTitlesAndModesWhenTheyAreSent) {
  // The checks below rest on the emulator seeing these; so it must.
  e2e::Emulator term;
  term.Feed("\x1b]0;seen\x07\x1b[?1049h\x1b[?1000h\x1b[?5h");
  EXPECT_EQ(term.Title(), "seen");
  EXPECT_TRUE(term.AltScreen());
  EXPECT_NE(term.MouseMode(), VTERM_PROP_MOUSE_NONE);
  EXPECT_TRUE(term.ReverseVideo());
  EXPECT_FALSE(faults::ForeignSequences("\x1b]0;seen\x07").empty());
  EXPECT_FALSE(faults::ForeignSequences("a\x07").empty());
  EXPECT_TRUE(faults::ForeignSequences("\x1b[?2026h\x1b[12;40H\x1b[93;40mAb\x1b[5X\x1b[K\x1b[?2026l").empty());
}

TEST(HostileNames, EveryRecordIsShownAsGlyphsAndTheTerminalStaysAsTheProgramSetIt) {
  const std::string db = HostileDatabase();
  const int records = static_cast<int>(db.size() / faults::kRecordSize);
  faults::Workplace setup(db);
  Program program(setup.Options());
  ASSERT_TRUE(program.WaitForText("Record Number: 1 of " + std::to_string(records))) << program.ScreenText();
  ASSERT_TRUE(program.Settle());
  const int mouseMode = program.Screen().MouseMode();
  ASSERT_NE(mouseMode, VTERM_PROP_MOUSE_NONE);

  auto expectUntouched = [&](const std::string& when) {
    EXPECT_EQ(program.Screen().TitleChanges(), 0) << when << ": title " << program.Screen().Title();
    EXPECT_TRUE(program.Screen().AltScreen()) << when;
    EXPECT_EQ(program.Screen().MouseMode(), mouseMode) << when;
    EXPECT_FALSE(program.Screen().ReverseVideo()) << when;
    EXPECT_FALSE(program.Screen().CursorVisible()) << when;
    EXPECT_EQ(program.Screen().Bells(), 0) << when;
    EXPECT_EQ(program.InputLeftForShell(), 0) << when << ": the terminal was made to answer";
  };
  expectUntouched("record 1");
  // Forward through every record and round again to the first, then back.
  for (int i = 2; i <= records + 1; ++i) {
    int shown = (i - 1) % records + 1;
    program.Type("]");
    ASSERT_TRUE(program.WaitForText("Record Number: " + std::to_string(shown) + " of " + std::to_string(records)) ||
                !program.Running())
        << program.ScreenText();
    ASSERT_TRUE(program.Running()) << "record " << shown;
    expectUntouched("record " + std::to_string(shown));
  }
  for (int i = 0; i < 3; ++i) program.Type("[");
  ASSERT_TRUE(program.WaitForText("Record Number: " + std::to_string(records - 2) + " of " + std::to_string(records)))
      << program.ScreenText();
  // A hostile name as the default of its prompt, then the prompt left.
  program.Type("1");
  ASSERT_TRUE(program.WaitForText("Player Real Name Change")) << program.ScreenText();
  program.Key(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(program.WaitUntil([&] { return !program.ScreenHas("Player Real Name Change"); })) << program.ScreenText();
  program.Type("q");
  ASSERT_TRUE(program.WaitForText("Credits:")) << program.ScreenText();
  program.Key(VTERM_KEY_ENTER);
  ASSERT_EQ(program.WaitForExit(), std::optional<int>(0)) << program.Stderr();
  EXPECT_EQ(program.Stderr(), "");

  std::vector<std::string> foreign = faults::ForeignSequences(program.Output());
  std::string shown;
  for (const std::string& f : foreign) {
    for (unsigned char c : f) shown += c < 0x20 || c >= 0x7F ? "\\x" + std::to_string(c) + " " : std::string(1, c);
    shown += " | ";
  }
  EXPECT_TRUE(foreign.empty()) << foreign.size() << " foreign sequences: " << shown;
  EXPECT_EQ(program.Screen().TitleChanges(), 0);
  EXPECT_EQ(faults::ReadFile(setup.database), db) << "paging and a cancelled prompt write nothing";
}

}  // namespace

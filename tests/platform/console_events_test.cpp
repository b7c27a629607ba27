/*
 * Checks how console input events become what a DOS program reads: a key event turns into a
 * character and scan code pair with shift bits, a mouse event into buttons and a cell. The events
 * are built by hand and passed straight to the two translating functions, so no console is needed.
 * An event that types or reports nothing must give an empty result, not a zeroed one.
 */
#include <gtest/gtest.h>

#include "platform/console_events.h"

namespace ce = platform::console_events;

namespace {

// These state flags go into the events; the bits on the next line are expected back. They are
// separate sets and must not be mixed.
constexpr std::uint32_t kShift = ce::kShiftPressed, kCtrl = ce::kLeftCtrlPressed, kAlt = ce::kLeftAltPressed;
constexpr std::uint16_t kShiftBit = 0x02, kCtrlBit = 0x04, kAltBit = 0x08;

TEST(ConsoleKeyEvents, KeyEventsBecomeTheEnhancedKeyboardsPairs) {
  // vk, unicode and state go in; ch, scan and shift must come out. For AltGr+Q the scan code
  // follows the character, not the key: '@' gives 0x03, the 2 key of a US keyboard, and shift
  // stays 0. Arrow and editing keys give 0xE0 as character, but 0 once Ctrl or Alt is held.
  struct Case {
    const char* what;
    std::uint16_t vk, unicode;
    std::uint32_t state;
    std::uint8_t ch, scan;
    std::uint16_t shift;
  } cases[] = {
      {"a", 'A', 'a', 0, 'a', 0x1E, 0},
      {"Shift+a", 'A', 'A', kShift, 'A', 0x1E, kShiftBit},
      {"]", 0xDD, ']', 0, ']', 0x1B, 0},
      {"*", '8', '*', kShift, '*', 0x09, kShiftBit},
      {"a Latin-1 letter becomes its code page 437 byte", 0xDE, 0x00E4, 0, 0x84, 0, 0},
      // Wine gives Esc no character; Windows gives 27. Either is Esc.
      {"Esc (wine)", 0x1B, 0, 0, 27, 0x01, 0},
      {"Esc", 0x1B, 27, 0, 27, 0x01, 0},
      {"Enter", 0x0D, 13, 0, 13, 0x1C, 0},
      {"Tab", 0x09, 9, 0, 9, 0x0F, 0},
      {"Shift+Tab", 0x09, 9, kShift, 0, 0x0F, kShiftBit},
      {"Backspace", 0x08, 8, 0, 8, 0x0E, 0},
      {"Up", 0x26, 0, 0, 0xE0, 0x48, 0},
      {"Up flagged enhanced", 0x26, 0, ce::kEnhancedKey, 0xE0, 0x48, 0},
      {"Shift+Del", 0x2E, 0, kShift, 0xE0, 0x53, kShiftBit},
      {"Ctrl+Left", 0x25, 0, kCtrl, 0, 0x73, kCtrlBit},
      {"Alt+Down", 0x28, 0, kAlt, 0, 0xA0, kAltBit},
      {"PgDn", 0x22, 0, 0, 0xE0, 0x51, 0},
      {"keypad 5 without NumLock", 0x0C, 0, 0, 0, 0x4C, 0},
      {"F5", 0x74, 0, 0, 0, 0x3F, 0},
      {"Shift+F10", 0x79, 0, kShift, 0, 0x5D, kShiftBit},
      {"Ctrl+F5", 0x74, 0, kCtrl, 0, 0x62, kCtrlBit},
      {"Alt+F3", 0x72, 0, kAlt, 0, 0x6A, kAltBit},
      {"F12", 0x7B, 0, 0, 0, 0x86, 0},
      {"Alt+O", 'O', 'o', kAlt, 0, 0x18, kAltBit},
      {"Alt+O with the right Alt", 'O', 'o', ce::kRightAltPressed, 0, 0x18, kAltBit},
      {"Alt+Shift+O", 'O', 'O', kAlt | kShift, 0, 0x18, kAltBit | kShiftBit},
      {"Alt+1", '1', '1', kAlt, 0, 0x78, kAltBit},
      {"Alt+-", 0xBD, '-', kAlt, 0, 0x82, kAltBit},
      {"Ctrl+A", 'A', 1, kCtrl, 1, 0x1E, kCtrlBit},
      {"Ctrl+C is a key, not a break", 'C', 3, ce::kRightCtrlPressed, 3, 0x2E, kCtrlBit},
      {"Ctrl+2 (no character from the console)", '2', 0, kCtrl, 0, 0x03, kCtrlBit},
      {"Ctrl+[", 0xDB, 27, kCtrl, 27, 0x1A, kCtrlBit},
      {"AltGr+Q types @ on a German layout", 'Q', '@', ce::kRightAltPressed | kCtrl, '@', 0x03, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto key = ce::TranslateKey(ce::KeyEvent{true, c.vk, c.unicode, c.state});
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->pair.ch, c.ch);
    EXPECT_EQ(key->pair.scan, c.scan);
    EXPECT_EQ(key->shift, c.shift);
  }
}

// A character outside code page 437, such as the euro sign 0x20AC, gives no key at all rather than
// a substitute.
TEST(ConsoleKeyEvents, ReleasesModifiersAloneAndForeignCharactersGiveNothing) {
  struct Case {
    const char* what;
    ce::KeyEvent event;
  } cases[] = {
      {"the release of a", {false, 'A', 'a', 0}},
      {"Shift alone", {true, 0x10, 0, kShift}},
      {"Ctrl alone", {true, 0x11, 0, kCtrl}},
      {"Alt alone", {true, 0x12, 0, kAlt}},
      {"CapsLock", {true, 0x14, 0, 0}},
      {"the Windows key", {true, 0x5B, 0, 0}},
      {"a character code page 437 lacks", {true, 0xDE, 0x20AC, 0}},
      {"a dead key", {true, 0xDD, 0, 0}},
      {"Ctrl with a key the BIOS gives nothing for", {true, 0xBA, 0, kCtrl}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(ce::TranslateKey(c.event).has_value());
  }
}

// Alt held while keypad digits are typed: the character comes with the
// release of Alt, with no scan code, as no key types it.
TEST(ConsoleKeyEvents, AnAltKeypadCharacterComesWithTheReleaseOfAlt) {
  // U+2592 is byte 0xB1 in code page 437. The release of a above carries a character too and gives
  // nothing, so the key code of Alt, 0x12, makes the difference.
  auto key = ce::TranslateKey(ce::KeyEvent{false, 0x12, 0x2592, 0});
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(key->pair.ch, 0xB1);
  EXPECT_EQ(key->pair.scan, 0);
  EXPECT_EQ(key->shift, 0);
}

TEST(ConsoleMouseEvents, ButtonsAndCellsBecomeTheDriversReport) {
  // Left, right and middle are the console's bits 0, 1 and 2, as the driver's.
  auto report = ce::TranslateMouse(ce::MouseEvent{0x1 | 0x4, 9, 13, kShift, 0}, 10);
  // Event cells count from 0, the report from 1 below the top row passed as the last argument:
  // column 9 + 1 = 10, row 13 - 10 + 1 = 4.
  ASSERT_TRUE(report.has_value());
  EXPECT_EQ(report->buttons, 5);
  EXPECT_EQ(report->column, 10);
  EXPECT_EQ(report->row, 4);
  EXPECT_EQ(report->shift, kShiftBit);

  auto moved = ce::TranslateMouse(ce::MouseEvent{0x2, 0, 0, 0, 0x1}, 0);
  ASSERT_TRUE(moved.has_value());
  EXPECT_EQ(moved->buttons, 2);
  EXPECT_EQ(moved->column, 1);
  EXPECT_EQ(moved->row, 1);

  // Only the last field rules these out: 0x1 above still gave a report, 0x4 and 0x8 give none.
  EXPECT_FALSE(ce::TranslateMouse(ce::MouseEvent{0, 5, 5, 0, 0x4}, 0).has_value());
  EXPECT_FALSE(ce::TranslateMouse(ce::MouseEvent{0, 5, 5, 0, 0x8}, 0).has_value());
}

}  // namespace

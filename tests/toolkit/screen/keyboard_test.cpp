/*
 * Scripts keys, mouse reports and pauses into the headless machine and checks the event codes the
 * toolkit makes of them. Calls such as headless::Char and headless::Click queue steps, and the
 * toolkit call that follows plays them against a virtual clock. GetKey leaves its result in the
 * globals LastKey, LastKeyX and LastKeyY, so a test must look at them before the next call
 * overwrites them. headless::Start has to come before InitKeyboard, which looks for the mouse and
 * the enhanced keyboard services and puts hooks and settings back to their defaults.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "toolkit/screen/keyboard.h"
#include "toolkit/screen/mouse.h"

namespace {

using platform::Key;
using platform::Mods;

constexpr std::uint16_t kShift = platform::kLeftShift;
constexpr std::uint16_t kCtrl = platform::kCtrl;
constexpr std::uint16_t kAlt = platform::kAlt;

// Hooks, settings and the last event are globals, so what one test installs would still be there
// in the next. Starting afresh before each test makes them independent of their order.
class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Start();
    toolkit::InitKeyboard();
  }
};

struct KeyCase {
  const char* name;
  // Run only after the machine has started, because the table of cases is built earlier and steps
  // queued then would not belong to this test's machine.
  std::function<void()> script;
  bool enhanced;
  std::uint16_t code;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class KeyCodeTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyCodeTest, GivesTheCodeOfTheTable) {
  headless::Start();
  toolkit::InitKeyboard();
  // Has to follow InitKeyboard, which sets the flag to true on this machine and would undo a false
  // from the table.
  toolkit::EnhancedKeyboard = GetParam().enhanced;
  GetParam().script();
  toolkit::GetKey();
  EXPECT_EQ(toolkit::LastKey, GetParam().code);
  // One GetKey must use up the whole script; a leftover step or a pending second byte would show
  // that the key was only half read.
  EXPECT_EQ(headless::PendingSteps(), 0u);
  EXPECT_FALSE(toolkit::KeyPressed());
}

auto Chr(char c, Mods m = {}) { return [=] { headless::Char(c, m); }; }
auto K(Key k, Mods m = {}) { return [=] { headless::Key(k, m); }; }
auto P(std::uint8_t ch, std::uint8_t scan, std::uint16_t shift = 0) {
  return [=] { headless::Pair(ch, scan, shift); };
}

// F1 has scan code 0x3B, 59, so it gives 256 + 59 = 315. Home, 0x47 or 71, gives 327 alone, 427
// with Shift, 407 with Alt and 447 with Ctrl. For Ctrl+Shift+Left the base is 331: Shift wins and
// gives 431, but without the enhanced services Shift is ignored and Ctrl gives 451. The case names
// become part of the test names, so they must be unique and hold no blanks or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyCodeTest,
    ::testing::Values(
        // Characters, control keys among them.
        KeyCase{"a", Chr('a'), true, 'a'},
        KeyCase{"ShiftA", Chr('A'), true, 'A'},
        KeyCase{"Space", Chr(' '), true, 32},
        KeyCase{"Enter", K(Key::Enter), true, 13},
        KeyCase{"CtrlEnter", K(Key::Enter, {.ctrl = true}), true, 10},
        KeyCase{"Esc", K(Key::Esc), true, 27},
        KeyCase{"Tab", K(Key::Tab), true, 9},
        KeyCase{"Backspace", K(Key::Backspace), true, 8},
        KeyCase{"CtrlBackspace", K(Key::Backspace, {.ctrl = true}), true, 127},
        KeyCase{"CtrlA", Chr('a', {.ctrl = true}), true, 1},
        KeyCase{"CtrlZ", Chr('z', {.ctrl = true}), true, 26},
        // Alt+keypad 224 arrives as AL 0xE0 without a scan code: a character.
        KeyCase{"TypedE0", P(0xE0, 0), true, 0xE0},
        // Extended keys: 256 + scan code.
        KeyCase{"F1", K(Key::F1), true, 315},
        KeyCase{"F5", K(Key::F5), true, 319},
        KeyCase{"F10", K(Key::F10), true, 324},
        KeyCase{"ShiftF1", K(Key::F1, {.shift = true}), true, 340},
        KeyCase{"CtrlF5", K(Key::F5, {.ctrl = true}), true, 354},
        KeyCase{"AltF3", K(Key::F3, {.alt = true}), true, 362},
        KeyCase{"AltF5", K(Key::F5, {.alt = true}), true, 364},
        KeyCase{"F11", K(Key::F11), true, 389},
        KeyCase{"F12", K(Key::F12), true, 390},
        KeyCase{"ShiftTab", K(Key::Tab, {.shift = true}), true, 271},
        KeyCase{"Ctrl2", Chr('2', {.ctrl = true}), true, 259},
        KeyCase{"AltQ", Chr('q', {.alt = true}), true, 272},
        KeyCase{"AltO", Chr('o', {.alt = true}), true, 280},
        KeyCase{"AltY", Chr('y', {.alt = true}), true, 277},
        KeyCase{"AltA", Chr('a', {.alt = true}), true, 286},
        KeyCase{"AltH", Chr('h', {.alt = true}), true, 291},
        KeyCase{"AltZ", Chr('z', {.alt = true}), true, 300},
        KeyCase{"AltC", Chr('c', {.alt = true}), true, 302},
        KeyCase{"AltM", Chr('m', {.alt = true}), true, 306},
        KeyCase{"Alt1", Chr('1', {.alt = true}), true, 376},
        KeyCase{"Alt0", Chr('0', {.alt = true}), true, 385},
        KeyCase{"AltMinus", Chr('-', {.alt = true}), true, 386},
        KeyCase{"AltEquals", Chr('=', {.alt = true}), true, 387},
        KeyCase{"CtrlLeft", K(Key::Left, {.ctrl = true}), true, 371},
        KeyCase{"CtrlRight", K(Key::Right, {.ctrl = true}), true, 372},
        KeyCase{"CtrlEnd", K(Key::End, {.ctrl = true}), true, 373},
        KeyCase{"CtrlPgDn", K(Key::PgDn, {.ctrl = true}), true, 374},
        KeyCase{"CtrlHome", K(Key::Home, {.ctrl = true}), true, 375},
        KeyCase{"CtrlPgUp", K(Key::PgUp, {.ctrl = true}), true, 388},
        // Cursor block: grey keys (0xE0) and keypad keys (0) give the same
        // codes; the keypad with NumLock gives its digit.
        KeyCase{"GreyHome", K(Key::Home), true, 327},
        KeyCase{"GreyUp", K(Key::Up), true, 328},
        KeyCase{"KeypadUp", P(0, 0x48), true, 328},
        KeyCase{"KeypadUpNumLock", P('8', 0x48, platform::kNumLock), true, '8'},
        KeyCase{"Keypad5", K(Key::Keypad5), true, 332},
        KeyCase{"GreyPgDn", K(Key::PgDn), true, 337},
        KeyCase{"GreyIns", K(Key::Ins), true, 338},
        KeyCase{"GreyDel", K(Key::Del), true, 339},
        // Shift on the cursor block: +100, Ins and Del their own codes, only
        // with the enhanced services.
        KeyCase{"ShiftHome", K(Key::Home, {.shift = true}), true, 427},
        KeyCase{"ShiftRight", K(Key::Right, {.shift = true}), true, 433},
        KeyCase{"ShiftPgDn", K(Key::PgDn, {.shift = true}), true, 437},
        KeyCase{"RightShiftRight", P(0xE0, 0x4D, platform::kRightShift), true, 433},
        KeyCase{"ShiftIns", K(Key::Ins, {.shift = true}), true, 261},
        KeyCase{"ShiftDel", K(Key::Del, {.shift = true}), true, 263},
        KeyCase{"ShiftRightOldBios", K(Key::Right, {.shift = true}), false, 333},
        KeyCase{"ShiftInsOldBios", K(Key::Ins, {.shift = true}), false, 338},
        // Alt and Ctrl reported alongside a plain cursor pair: +80, +120;
        // Alt wins over Shift, Shift over Ctrl.
        KeyCase{"AltHomePair", P(0xE0, 0x47, kAlt), true, 407},
        KeyCase{"AltDelPair", P(0, 0x53, kAlt), true, 419},
        KeyCase{"CtrlHomePair", P(0xE0, 0x47, kCtrl), true, 447},
        KeyCase{"CtrlDelPair", P(0xE0, 0x53, kCtrl), true, 459},
        KeyCase{"AltShiftRight", P(0xE0, 0x4D, kAlt | kShift), true, 413},
        KeyCase{"CtrlShiftLeft", P(0xE0, 0x4B, kCtrl | kShift), true, 431},
        KeyCase{"CtrlShiftLeftOldBios", P(0xE0, 0x4B, kCtrl | kShift), false, 451},
        // Keys outside the cursor block keep their code whatever is held.
        KeyCase{"ShiftF12", K(Key::F12, {.shift = true}), true, 256 + 0x88},
        KeyCase{"AltEsc", K(Key::Esc, {.alt = true}), true, 257}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// PgDn is code 337, 256 + 81, and needs two calls: the first returns 0 as a sign that a scan code
// follows, the second returns 81. A caller that stops after the 0 would take the 81 for the letter
// Q.
TEST_F(KeyboardTest, ReadKeyByteSplitsAnExtendedKeyIntoZeroAndItsScanCode) {
  headless::Key(Key::PgDn);
  headless::Char('x');
  EXPECT_TRUE(toolkit::KeyPressed());
  EXPECT_EQ(toolkit::ReadKeyByte(), 0);
  // The scan code is handed out without touching the BIOS queue.
  EXPECT_TRUE(toolkit::KeyPressed());
  EXPECT_EQ(toolkit::ReadKeyByte(), 81);
  EXPECT_EQ(toolkit::ReadKeyByte(), 'x');
  EXPECT_FALSE(toolkit::KeyPressed());
}

// The result is true for an extended key, and ch then holds the scan code instead of a character.
// Grey Up comes with lead byte 0xE0 and the raw pair with 0, so both forms are covered.
TEST_F(KeyboardTest, ReadBiosKeyTellsExtendedKeysFromCharacters) {
  headless::Key(Key::Up);
  headless::Char('q');
  headless::Pair(0, 0x3B);
  std::uint8_t ch = 0;
  EXPECT_TRUE(toolkit::ReadBiosKey(ch));
  EXPECT_EQ(ch, 0x48);
  EXPECT_FALSE(toolkit::ReadBiosKey(ch));
  EXPECT_EQ(ch, 'q');
  EXPECT_TRUE(toolkit::ReadBiosKey(ch));
  EXPECT_EQ(ch, 0x3B);
}

TEST_F(KeyboardTest, ShiftTestsReadTheShiftStateOfTheLastEvent) {
  struct Case {
    std::uint16_t shift;
    bool alt, ctrl, shifted;
  };
  for (Case c : {Case{0, false, false, false}, Case{kAlt, true, false, false},
                 Case{kCtrl, false, true, false}, Case{platform::kLeftShift, false, false, true},
                 Case{platform::kRightShift, false, false, true},
                 Case{kAlt | kCtrl | kShift, true, true, true},
                 Case{platform::kNumLock, false, false, false}}) {
    // The shift state arrives with the event, so it has to be read before the tests below. A plain
    // character is used because one ReadKeyByte consumes it whole; an extended key would leave its
    // scan code for the next round.
    headless::Pair('a', 0x1E, c.shift);
    toolkit::ReadKeyByte();
    EXPECT_EQ(toolkit::AltDown(), c.alt) << c.shift;
    EXPECT_EQ(toolkit::CtrlDown(), c.ctrl) << c.shift;
    EXPECT_EQ(toolkit::ShiftDown(), c.shifted) << c.shift;
  }
}

// Codes above 255, extended keys and mouse events alike, give 0, so a caller can tell that there
// is no character to insert.
TEST_F(KeyboardTest, KeyCharIsTheCharacterOfCharacterCodesOnly) {
  EXPECT_EQ(toolkit::KeyChar(13), 13);
  EXPECT_EQ(toolkit::KeyChar(255), 255);
  EXPECT_EQ(toolkit::KeyChar(256), 0);
  EXPECT_EQ(toolkit::KeyChar(315), 0);
  EXPECT_EQ(toolkit::KeyChar(500), 0);
}

// Settings and hooks are spoiled first, so that the defaults found afterwards can only come from
// InitKeyboard.
TEST_F(KeyboardTest, StartUpFindsTheEnhancedServicesAndSetsTheDefaults) {
  toolkit::DoubleClickTime = 1;
  toolkit::RepeatDelay = 2;
  toolkit::RepeatRate = 3;
  toolkit::HelpKey = 4;
  toolkit::IdleHook = nullptr;
  toolkit::KeyHook = nullptr;
  toolkit::HelpHook = nullptr;
  toolkit::LastKey = 99;
  // Ctrl is set beside NumLock to show that the whole shift state survives the probe, not just the
  // bit it toggles.
  platform::SetShiftState(platform::kNumLock | kCtrl);
  toolkit::InitKeyboard();
  EXPECT_TRUE(toolkit::EnhancedKeyboard);
  // The NumLock toggle of the test is put back.
  EXPECT_EQ(platform::ShiftState(), platform::kNumLock | kCtrl);
  EXPECT_EQ(toolkit::DoubleClickTime, 350);
  EXPECT_EQ(toolkit::RepeatDelay, 350);
  EXPECT_EQ(toolkit::RepeatRate, 50);
  EXPECT_EQ(toolkit::HelpKey, 315);
  EXPECT_NE(toolkit::IdleHook, nullptr);
  EXPECT_NE(toolkit::KeyHook, nullptr);
  EXPECT_NE(toolkit::HelpHook, nullptr);
  EXPECT_EQ(toolkit::LastKey, 0);
  EXPECT_EQ(toolkit::LastKeyX, 0);
  EXPECT_EQ(toolkit::LastKeyY, 0);
  EXPECT_TRUE(toolkit::MousePresent);
  EXPECT_EQ(toolkit::MouseButtons, 3);
  EXPECT_FALSE(toolkit::MouseShown);
}

// ---- Mouse events ------------------------------------------------------------

struct ClickCase {
  const char* name;
  // Bit mask as the mouse reports it: 1 left, 2 right, 4 middle.
  std::uint16_t buttons;
  Mods mods;
  std::uint16_t code;
};

// A mouse code is a base for the button, 500 left, 504 right or 508 middle, plus 1 for Alt, 2 for
// Ctrl or 3 for Shift; right with Shift is 504 + 3 = 507. Left comes before right and right before
// middle. Ctrl wins over Shift here, while for the cursor keys Shift wins over Ctrl.
TEST_F(KeyboardTest, MouseButtonsGiveTheirCodesWithTheModifierOfTheReport) {
  for (ClickCase c : {ClickCase{"left", 1, {}, 500}, ClickCase{"left Alt", 1, {.alt = true}, 501},
                      ClickCase{"left Ctrl", 1, {.ctrl = true}, 502},
                      ClickCase{"left Shift", 1, {.shift = true}, 503},
                      ClickCase{"left Alt+Shift", 1, {.shift = true, .alt = true}, 501},
                      ClickCase{"left Ctrl+Shift", 1, {.shift = true, .ctrl = true}, 502},
                      ClickCase{"right", 2, {}, 504}, ClickCase{"right Shift", 2, {.shift = true}, 507},
                      ClickCase{"middle", 4, {}, 508}, ClickCase{"middle Ctrl", 4, {.ctrl = true}, 510},
                      ClickCase{"left and right", 3, {}, 500},
                      ClickCase{"right and middle", 6, {}, 504}}) {
    SCOPED_TRACE(c.name);
    // A new machine for each case keeps its click from pairing with the one before as a double
    // click.
    headless::Start();
    toolkit::InitKeyboard();
    headless::Mouse(c.buttons, 33, 12, c.mods);
    headless::Mouse(0, 33, 12, c.mods);
    toolkit::GetKey();
    EXPECT_EQ(toolkit::LastKey, c.code);
    EXPECT_EQ(toolkit::LastKeyX, 33);
    EXPECT_EQ(toolkit::LastKeyY, 12);
  }
}

struct DoubleClickCase {
  const char* name;
  std::uint32_t pause;
  int column;
  Mods mods;
  std::uint16_t second;
};

// The default DoubleClickTime of 350 ms lies between the two pauses tried, 330 ms and 385 ms. Ctrl
// turns the second code into 502, which differs from 500, so no pair is formed even without a
// pause.
TEST_F(KeyboardTest, ASecondClickIsADoubleClickOnlyAtTheSameCellWithTheSameCodeWithinSixTicks) {
  // 330 ms is tick 6 and 385 ms tick 7 on the virtual clock, which starts at 0.
  for (DoubleClickCase c : {DoubleClickCase{"at once", 0, 10, {}, 540},
                            DoubleClickCase{"six ticks", 330, 10, {}, 540},
                            DoubleClickCase{"seven ticks", 385, 10, {}, 500},
                            DoubleClickCase{"another cell", 0, 11, {}, 500},
                            DoubleClickCase{"with Ctrl", 0, 10, {.ctrl = true}, 502}}) {
    SCOPED_TRACE(c.name);
    headless::Start();
    toolkit::InitKeyboard();
    headless::Click(10, 5);
    headless::Pause(c.pause);
    headless::Click(c.column, 5, c.mods);
    toolkit::GetKey();
    EXPECT_EQ(toolkit::LastKey, 500);
    toolkit::GetKey();
    EXPECT_EQ(toolkit::LastKey, c.second);
    EXPECT_EQ(toolkit::LastKeyX, c.column);
  }
}

// A double click is the single code plus 40: 501 gives 541 and 507 gives 547. The third click
// starts a new pair because its cell and code differ from the second.
TEST_F(KeyboardTest, DoubleClicksOfEveryButtonAndModifierAddForty) {
  headless::Click(3, 3, {.alt = true});
  headless::Click(3, 3, {.alt = true});
  headless::Mouse(2, 4, 4, {.shift = true});
  headless::Mouse(0, 4, 4, {.shift = true});
  headless::Mouse(2, 4, 4, {.shift = true});
  headless::Mouse(0, 4, 4, {.shift = true});
  std::vector<std::uint16_t> codes;
  for (int i = 0; i < 4; ++i) {
    toolkit::GetKey();
    codes.push_back(toolkit::LastKey);
  }
  EXPECT_EQ(codes, (std::vector<std::uint16_t>{501, 541, 507, 547}));
}

// A completed double click does not serve as the first half of another, so the third click gives
// 500 and not 540.
TEST_F(KeyboardTest, AThirdQuickClickIsAPlainClickAgain) {
  for (int i = 0; i < 3; ++i) headless::Click(40, 20);
  std::vector<std::uint16_t> codes;
  for (int i = 0; i < 3; ++i) {
    toolkit::GetKey();
    codes.push_back(toolkit::LastKey);
  }
  EXPECT_EQ(codes, (std::vector<std::uint16_t>{500, 540, 500}));
}

// No release is queued, so each GetKey finds the button down and reports a click, and these pair
// up into 500 and 540 in turn. The waiting x is not lost: KeyPressed still sees it afterwards.
TEST_F(KeyboardTest, AHeldButtonKeepsProducingEventsAndWinsOverAWaitingKey) {
  headless::MouseDown(7, 8);
  headless::Char('x');
  std::vector<std::uint16_t> codes;
  for (int i = 0; i < 4; ++i) {
    toolkit::GetKey();
    codes.push_back(toolkit::LastKey);
  }
  EXPECT_EQ(codes, (std::vector<std::uint16_t>{500, 540, 500, 540}));
  EXPECT_TRUE(toolkit::KeyPressed());
}

// A key has no position of its own, so GetKey fills in where the mouse was last seen. The first
// call only consumes the click.
TEST_F(KeyboardTest, AKeyEventCarriesTheMouseCellOfTheLastPoll) {
  headless::Click(20, 10);
  headless::Key(Key::F1);
  toolkit::GetKey();
  toolkit::GetKey();
  EXPECT_EQ(toolkit::LastKey, 315);
  EXPECT_EQ(toolkit::LastKeyX, 20);
  EXPECT_EQ(toolkit::LastKeyY, 10);
}

TEST_F(KeyboardTest, AKeyBetweenTwoClicksBreaksTheDoubleClick) {
  headless::Click(10, 5);
  headless::Char('k');
  headless::Click(10, 5);
  std::vector<std::uint16_t> codes;
  for (int i = 0; i < 3; ++i) {
    toolkit::GetKey();
    codes.push_back(toolkit::LastKey);
  }
  EXPECT_EQ(codes, (std::vector<std::uint16_t>{500, 'k', 500}));
}

// ---- Waiting, hooks ------------------------------------------------------------

int gIdleCalls = 0;
// The hook lambdas capture nothing and so record at namespace scope. The variables outlive a test,
// so each test clears them before use.
std::vector<std::uint16_t> gHookedCodes;

// The pause of 200 ms spans three whole ticks, as 200 / 55 is integer division, so at least three
// idle passes must come before the key.
TEST_F(KeyboardTest, EveryIdlePassCallsTheIdleHookAndShowsTheScreen) {
  gIdleCalls = 0;
  toolkit::IdleHook = [] { ++gIdleCalls; };
  headless::Pause(200);
  headless::Char('z');
  int presents = headless::Presents();
  toolkit::GetKey();
  EXPECT_EQ(toolkit::LastKey, 'z');
  EXPECT_GE(headless::NowMs(), 200u);
  // A pass that finds nothing blocks in IdleWait for at most one tick.
  EXPECT_GE(gIdleCalls, 200 / 55);
  EXPECT_GE(headless::Presents() - presents, gIdleCalls - 1);
}

// The hook gets references to the code and cell, so what it writes is what the caller sees in
// LastKey. It runs once per event and receives the code as read: the record holds a, although
// LastKey becomes b.
TEST_F(KeyboardTest, TheKeyHookMayChangeTheEvent) {
  gHookedCodes.clear();
  toolkit::KeyHook = [](std::uint16_t& code, std::uint8_t& x, std::uint8_t& y) {
    gHookedCodes.push_back(code);
    if (code == 'a') {
      code = 'b';
      x = 70;
      y = 2;
    }
  };
  headless::Type("ac");
  toolkit::GetKey();
  EXPECT_EQ(toolkit::LastKey, 'b');
  EXPECT_EQ(toolkit::LastKeyX, 70);
  EXPECT_EQ(toolkit::LastKeyY, 2);
  toolkit::GetKey();
  EXPECT_EQ(toolkit::LastKey, 'c');
  EXPECT_EQ(gHookedCodes, (std::vector<std::uint16_t>{'a', 'c'}));
}

TEST_F(KeyboardTest, GetKeyTimedGivesUpAfterTheLimitWithoutCallingTheKeyHook) {
  gHookedCodes.clear();
  toolkit::KeyHook = [](std::uint16_t& code, std::uint8_t&, std::uint8_t&) {
    gHookedCodes.push_back(code);
  };
  headless::Click(9, 9);
  toolkit::GetKey();
  // Differs from the pointer's cell 9, 9, so a timed-out call that refreshed the position from the
  // mouse would be noticed.
  toolkit::LastKeyX = 44;
  toolkit::LastKeyY = 4;
  std::uint32_t start = toolkit::TickCount();
  toolkit::GetKeyTimed(1000);
  // A LastKey of 0 is the sign of a timeout. The position keeps its old values and the hook record
  // holds only the earlier click.
  EXPECT_EQ(toolkit::LastKey, 0);
  // 1000 ms are 18.2 ticks: the wait ends at the 19th.
  EXPECT_EQ(toolkit::TickCount() - start, 19u);
  EXPECT_EQ(toolkit::LastKeyX, 44);
  EXPECT_EQ(toolkit::LastKeyY, 4);
  EXPECT_EQ(gHookedCodes, (std::vector<std::uint16_t>{500}));
}

// Each call measures its limit from its own start, so the click is in time although about 1000 ms
// have passed since the first call began.
TEST_F(KeyboardTest, GetKeyTimedDeliversAnEventThatComesInTime) {
  gHookedCodes.clear();
  toolkit::KeyHook = [](std::uint16_t& code, std::uint8_t&, std::uint8_t&) {
    gHookedCodes.push_back(code);
  };
  headless::Pause(900);
  headless::Key(Key::F5, {.ctrl = true});
  toolkit::GetKeyTimed(1000);
  EXPECT_EQ(toolkit::LastKey, 354);
  EXPECT_EQ(gHookedCodes, (std::vector<std::uint16_t>{354}));
  headless::Pause(100);
  headless::Click(2, 3);
  toolkit::GetKeyTimed(1000);
  EXPECT_EQ(toolkit::LastKey, 500);
}

// A limit of 0 means no limit, not an immediate return, so the key is still delivered after five
// seconds.
TEST_F(KeyboardTest, GetKeyTimedWithNoLimitWaitsForAnEvent) {
  headless::Pause(5000);
  headless::Char('y');
  toolkit::GetKeyTimed(0);
  EXPECT_EQ(toolkit::LastKey, 'y');
  EXPECT_GE(headless::NowMs(), 5000u);
  // Nothing more will come: it keeps waiting until the machine gives up.
  EXPECT_THROW(toolkit::GetKeyTimed(0), platform::InputExhausted);
}

std::uint16_t gHelpContext = 0;
toolkit::HelpInfo gHelpInfo;

TEST_F(KeyboardTest, CallHelpHandsTheContextAndACopyOfTheRecordToTheHelpHook) {
  gHelpContext = 0;
  toolkit::HelpHook = [](std::uint16_t context, toolkit::HelpInfo info) {
    gHelpContext = context;
    gHelpInfo = info;
  };
  toolkit::HelpInfo info{{1, 2, 3, 4, 5, 6, 7, 8}};
  toolkit::CallHelp(3000, info);
  EXPECT_EQ(gHelpContext, 3000);
  EXPECT_EQ(gHelpInfo.bytes, info.bytes);
  // With no hook installed CallHelp does nothing, which shows in the context staying at 3000
  // instead of becoming 3001.
  toolkit::HelpHook = nullptr;
  toolkit::CallHelp(3001, info);
  EXPECT_EQ(gHelpContext, 3000);
}

// ---- Without a mouse -------------------------------------------------------------

TEST(KeyboardWithoutMouse, TheEventStreamHoldsOnlyKeys) {
  headless::Start({.mouse = false});
  toolkit::InitKeyboard();
  EXPECT_FALSE(toolkit::MousePresent);
  EXPECT_EQ(toolkit::MouseButtons, 0);
  headless::Key(Key::F3, {.alt = true});
  // The pause outlasts the timed wait of 1000 ms, which therefore ends with 0. The call without a
  // limit then sits out the rest and gets Alt+O, 256 + 24 = 280.
  headless::Pause(2000);
  headless::Char('o', {.alt = true});
  toolkit::GetKey();
  EXPECT_EQ(toolkit::LastKey, 362);
  toolkit::GetKeyTimed(1000);
  EXPECT_EQ(toolkit::LastKey, 0);
  toolkit::GetKeyTimed(0);
  EXPECT_EQ(toolkit::LastKey, 280);
}

}  // namespace

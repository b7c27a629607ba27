#include "toolkit/screen/keyboard.h"

#include "platform/pc.h"
#include "toolkit/screen/mouse.h"

namespace toolkit {

std::uint16_t LastKey = 0;
std::uint8_t LastKeyX = 0;
std::uint8_t LastKeyY = 0;
bool EnhancedKeyboard = false;
std::uint16_t DoubleClickTime = 350;
std::uint16_t RepeatDelay = 350;
std::uint16_t RepeatRate = 50;
std::uint16_t HelpKey = 315;

namespace {

void NoIdle() {}
void NoKeyChange(std::uint16_t&, std::uint8_t&, std::uint8_t&) {}
void NoHelp(std::uint16_t, HelpInfo) {}

// The second half of an extended key handed out by ReadKeyByte.
std::uint8_t PendingScan = 0;
// BIOS ticks when the last event was delivered, for the double-click rule.
std::uint32_t LastEventTime = 0;

// What the cursor block's codes (kHome to kDel) move by under Alt, Shift
// and Ctrl.
constexpr std::uint16_t kAltCursorOffset = 80;
constexpr std::uint16_t kShiftCursorOffset = 100;
constexpr std::uint16_t kCtrlCursorOffset = 120;

constexpr std::uint8_t kExtendedGrey = 0xE0;

std::uint16_t KeyCodeFromBios() {
  std::uint8_t c = ReadKeyByte();
  if (c != 0) return c;
  auto code = static_cast<std::uint16_t>(256 + ReadKeyByte());
  if (code < kHome || code > kDel) return code;
  if (AltDown()) return static_cast<std::uint16_t>(code + kAltCursorOffset);
  if (ShiftDown() && EnhancedKeyboard) {
    if (code == kIns) return kShiftIns;
    if (code == kDel) return kShiftDel;
    return static_cast<std::uint16_t>(code + kShiftCursorOffset);
  }
  if (CtrlDown()) return static_cast<std::uint16_t>(code + kCtrlCursorOffset);
  return code;
}

std::uint16_t ModifierOffset() {
  if (AltDown()) return kMouseAltOffset;
  if (CtrlDown()) return kMouseCtrlOffset;
  if (ShiftDown()) return kMouseShiftOffset;
  return 0;
}

bool IsDoubleClick(std::uint16_t code, std::uint8_t x, std::uint8_t y) {
  auto elapsed = static_cast<std::int32_t>(TickCount() - LastEventTime);
  return x == LastKeyX && y == LastKeyY && code == LastKey &&
         elapsed <= static_cast<std::int32_t>(DoubleClickTime / 55);
}

void RunIdleHook() {
  if (IdleHook != nullptr) IdleHook();
}

}  // namespace

IdleProc IdleHook = NoIdle;
KeyProc KeyHook = NoKeyChange;
HelpProc HelpHook = NoHelp;

void InitKeyboard() {
  MousePresent = MouseInstalled();
  MouseShown = false;
  LastKey = 0;
  LastKeyX = 0;
  LastKeyY = 0;
  PendingScan = 0;
  LastEventTime = 0;
  EnhancedKeyboard = DetectEnhancedKeyboard();
  DoubleClickTime = 350;
  RepeatDelay = 350;
  RepeatRate = 50;
  HelpKey = 315;
  IdleHook = NoIdle;
  KeyHook = NoKeyChange;
  HelpHook = NoHelp;
}

bool DetectEnhancedKeyboard() {
  // The enhanced service 0x12 mirrors the shift state, including a NumLock
  // toggled behind its back; an old BIOS answers something else.
  std::uint16_t state = platform::ShiftState();
  if (platform::ExtendedShiftState() != state) return false;
  platform::SetShiftState(state ^ platform::kNumLock);
  bool follows = platform::ExtendedShiftState() == platform::ShiftState();
  platform::SetShiftState(state);
  return follows;
}

bool KeyPressed() { return platform::KeyWaiting(); }

bool ReadBiosKey(std::uint8_t& ch) {
  // The machine's queue holds the enhanced pairs; the older service differs
  // only in the grey keys' 0xE0, which is read as extended all the same.
  platform::KeyPair pair = platform::ReadKey();
  // 0xE0 with no scan code is the character 0xE0 typed by Alt+keypad.
  bool extended = pair.ch == 0 || (pair.ch == kExtendedGrey && pair.scan != 0);
  ch = extended ? pair.scan : pair.ch;
  return extended;
}

std::uint8_t ReadKeyByte() {
  if (PendingScan != 0) {
    std::uint8_t scan = PendingScan;
    PendingScan = 0;
    return scan;
  }
  std::uint8_t ch = 0;
  if (!ReadBiosKey(ch)) return ch;
  PendingScan = ch;
  return 0;
}

bool AltDown() { return (platform::ShiftState() & platform::kAlt) != 0; }
bool CtrlDown() { return (platform::ShiftState() & platform::kCtrl) != 0; }
bool ShiftDown() {
  return (platform::ShiftState() & (platform::kLeftShift | platform::kRightShift)) != 0;
}

std::uint32_t TickCount() { return platform::TickCount(); }

std::uint8_t KeyChar(std::uint16_t code) {
  return code <= 255 ? static_cast<std::uint8_t>(code) : 0;
}

namespace {

struct MouseSample {
  bool left = false, middle = false, right = false;
  std::uint8_t x = 1, y = 1;
  bool AnyButton() const { return left || middle || right; }
};

MouseSample SampleMouse() {
  MouseSample s;
  MouseState(s.left, s.middle, s.right, s.x, s.y);
  return s;
}

// GetKey's passes. A sample that GetKeyTimed has just taken serves as the
// first pass's mouse reading: asking the driver again an instant later would
// give the same, except that a press already reported could be gone.
void DeliverEvent(const MouseSample* taken) {
  std::uint16_t code = 0;
  std::uint8_t x = 1, y = 1;
  for (;;) {
    RunIdleHook();
    if (MousePresent) {
      MouseSample mouse = taken != nullptr ? *taken : SampleMouse();
      taken = nullptr;
      x = mouse.x;
      y = mouse.y;
      if (mouse.AnyButton()) {
        code = mouse.left ? kMouseLeft : mouse.right ? kMouseRight : kMouseMiddle;
        code = static_cast<std::uint16_t>(code + ModifierOffset());
        if (IsDoubleClick(code, x, y)) code = static_cast<std::uint16_t>(code + kDoubleClickOffset);
        break;
      }
    }
    if (KeyPressed()) {
      code = KeyCodeFromBios();
      break;
    }
    // With no idle work to do, only a key or the mouse can end the wait.
    if (IdleHook == NoIdle) platform::WaitForInput();
    else platform::IdleWait();
  }
  LastEventTime = TickCount();
  LastKey = code;
  LastKeyX = x;
  LastKeyY = y;
  if (KeyHook != nullptr) KeyHook(LastKey, LastKeyX, LastKeyY);
}

}  // namespace

void GetKey() { DeliverEvent(nullptr); }

void GetKeyTimed(std::uint32_t milliseconds) {
  std::uint32_t start = TickCount();
  MouseSample mouse;
  bool event = false;
  for (;;) {
    RunIdleHook();
    mouse = SampleMouse();
    if (mouse.AnyButton() || KeyPressed()) {
      event = true;
      break;
    }
    if (milliseconds != 0 &&
        static_cast<double>(TickCount() - start) / 18.2 * 1000.0 > milliseconds)
      break;
    platform::IdleWait();
  }
  if (event) {
    DeliverEvent(&mouse);
  } else {
    LastKey = 0;
  }
}

void CallHelp(std::uint16_t context, const HelpInfo& info) {
  if (HelpHook != nullptr) HelpHook(context, info);
}

}  // namespace toolkit

// The key codes the toolkit's loops compare LastKey with (keyboard.h makes
// them): characters 1-255, extended keys 256 + scan code, mouse buttons from
// 500, window events from 600. Each is named here once for every dialog,
// list, window action and form field.
#pragma once

#include <cstdint>

namespace toolkit {

constexpr std::uint16_t kBackspace = 8;
constexpr std::uint16_t kTab = 9;
constexpr std::uint16_t kEnter = 13;
constexpr std::uint16_t kEsc = 27;

constexpr std::uint16_t kShiftIns = 261;
constexpr std::uint16_t kShiftDel = 263;
constexpr std::uint16_t kShiftTab = 271;

// The cursor block, Home to Del.
constexpr std::uint16_t kHome = 327;
constexpr std::uint16_t kUp = 328;
constexpr std::uint16_t kPgUp = 329;
constexpr std::uint16_t kLeft = 331;
constexpr std::uint16_t kRight = 333;
constexpr std::uint16_t kEnd = 335;
constexpr std::uint16_t kDown = 336;
constexpr std::uint16_t kPgDn = 337;
constexpr std::uint16_t kIns = 338;
constexpr std::uint16_t kDel = 339;

constexpr std::uint16_t kAltUp = 408;
constexpr std::uint16_t kAltDown = 416;

// Mouse codes: the button's base code plus the modifier offset, plus the
// double-click offset.
constexpr std::uint16_t kMouseLeft = 500;
constexpr std::uint16_t kMouseRight = 504;
constexpr std::uint16_t kMouseMiddle = 508;
constexpr std::uint16_t kMouseAltOffset = 1;
constexpr std::uint16_t kMouseCtrlOffset = 2;
constexpr std::uint16_t kMouseShiftOffset = 3;
constexpr std::uint16_t kDoubleClickOffset = 40;
constexpr std::uint16_t kLeftClick = kMouseLeft;
constexpr std::uint16_t kLeftDoubleClick = kMouseLeft + kDoubleClickOffset;

// The codes the window actions hand back (window_actions.h names them).
constexpr std::uint16_t kFirstWindowEvent = 600;
constexpr std::uint16_t kLastWindowEvent = 1000;

}  // namespace toolkit

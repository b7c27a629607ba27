// What the user can do to the current window with keys and the mouse: ask to
// close it, move it, zoom it and stretch it. The modal loops read an event,
// ask IsWindowEvent and hand it to HandleWindowEvent, which acts and rewrites
// the event into one of the window event codes below.
#pragma once

#include <cstdint>

#include "toolkit/screen/key_codes.h"

namespace toolkit {

constexpr std::uint16_t kCloseRequested = kFirstWindowEvent;  // the window stays open
constexpr std::uint16_t kWindowMoved = kFirstWindowEvent + 1;
// Zoomed, unzoomed or stretched: the buffer is new and blank but for the frame.
constexpr std::uint16_t kWindowResized = kFirstWindowEvent + 2;

// Whether HandleWindowEvent acts on this event for the current window; X, Y is
// the mouse cell of the event.
bool IsWindowEvent(std::uint16_t code, std::uint8_t x, std::uint8_t y);
// Carries out the action; Code becomes a window event code when it acts.
void HandleWindowEvent(std::uint16_t& code, std::uint8_t& x, std::uint8_t& y);

// Interactive move of the top window; X, Y is the clicked cell when by mouse.
void MoveWindow(bool byMouse, std::uint16_t x, std::uint16_t y);
// Toggles the current window between its extent and its bounds.
void ZoomWindow();
// Interactive resize of the current window by its bottom-right corner.
void StretchWindow(bool byMouse, std::uint8_t x, std::uint8_t y);

}  // namespace toolkit

// Text windows stacked over the screen, each with its own cell buffer, frame,
// title and shadow. The compositor builds the visible screen from the saved
// background and the windows; nothing under a window is ever overwritten.
// Windows are named by number; 0 names the top window, and a number that no
// open window has makes an operation do nothing.
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/screen/window_rec.h"

namespace toolkit {

// ---- Module state --------------------------------------------------------

// The bottom window; the list runs from bottom to top through Next.
extern WindowRec* FirstWindow;
// The window that window keys and clicks apply to.
extern WindowRec* CurrentWindow;
extern std::uint16_t WindowErrorCode;

// ---- Settings (set by WindowDefaults) -------------------------------------

extern std::uint16_t CloseKey;    // Alt+F3
extern std::uint16_t MoveKey;     // Ctrl+F5
extern std::uint16_t ZoomKey;     // F5
extern std::uint16_t StretchKey;  // Alt+F5
// Frame style of the message and prompt dialogs.
extern std::uint8_t DialogFrameStyle;
extern std::uint8_t DefaultWindowFlags;
// Screen area within which a new window is moved, zoomed and stretched.
extern SignedRect DefaultBounds;
extern std::uint8_t DefaultMinWidth;
extern std::uint8_t DefaultMinHeight;
extern std::uint8_t CloseGlyph;
extern std::uint8_t ClosePressedGlyph;
extern std::uint8_t ZoomGlyph;
extern std::uint8_t UnzoomGlyph;
extern std::string MovePromptText;  // capacity 40
extern std::string MoveHintText;    // capacity 30
extern bool HideCloseIcon;
extern bool HideZoomIcon;
// Hides the stretch-corner mark and the zoom icon.
extern bool HideStretchCorner;

// ---- Start-up ----------------------------------------------------------------

// Empty stack, no current window, error code 0, then WindowDefaults.
void InitWindows();
// Every window and dialog setting to its default.
void WindowDefaults();
// For a non-zero code sets Text to the module's internal-error text.
void WindowErrorText(std::string& text, std::uint16_t code);

// ---- Windows -----------------------------------------------------------------

WindowRec* TopWindow();
// 0 gives the top window; otherwise the first window with that number.
WindowRec* FindWindow(std::uint16_t number);

// Returns the new window's number, or 0 when memory is short. The first
// window saves the whole screen as the background. Neither draws nor selects.
std::uint16_t CreateWindow(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2,
                           std::uint8_t style);
// Kinds 0-4 set Closable, Movable and Stretchable together.
void SetWindowKind(std::uint16_t number, std::uint8_t kind);
// Slot 4 to 14.
void SetWindowColour(std::uint16_t number, std::uint8_t slot, std::uint8_t colour);
// Stores at most 80 characters.
void SetWindowTitle(std::uint16_t number, const std::string& title);
void ShowWindowNumber(std::uint16_t number, bool on);

// Makes the window the screen writer's write target.
void SelectWindow(std::uint16_t number);
void SelectTopWindow();
// Blanks the whole buffer in slot 8 and draws the frame.
void PaintWindow(std::uint16_t number);
void DrawWindowFrame(std::uint16_t number);
// Makes the window current, painting it the first time.
void ActivateWindow(std::uint16_t number);
// Closing the last window puts the saved screen back exactly.
void CloseWindow(std::uint16_t number);

// A screen column or row made relative to the window's interior; 0 outside
// the window (or left of / above the interior for columns).
std::uint8_t InteriorColumn(std::uint16_t number, std::uint8_t x);
std::uint8_t InteriorRow(std::uint16_t number, std::uint8_t y);

}  // namespace toolkit

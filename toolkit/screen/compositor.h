// While windows are open the screen is composed: the background, then every
// window from the bottom up with its drop shadow, built in the hidden work
// page and shown in one copy.
#pragma once

#include <cstdint>

#include "platform/pc.h"

namespace toolkit {

struct WindowRec;

// The bottom window; set by the window code while windows are open.
extern WindowRec* WindowListHead;
// The hidden page the picture is built in.
extern platform::Cell* WorkPage;
// Rows of the work page and of the display that are composed.
extern std::uint8_t ComposeRows;
// Written over the attributes of the shadow cells.
extern std::uint8_t ShadowAttr;
// Bit 0: shadow on the right (else left); bit 1: below (else above);
// bit 2: no shadow.
extern std::uint8_t ShadowMode;
// Rows at the top and bottom that always show the background.
extern std::uint8_t ReservedTop;
extern std::uint8_t ReservedBottom;
// A full composition has been done since the first window opened.
extern bool Composed;

// Start values.
void InitCompositor();

// Composes everything and shows it.
void ComposeScreen();
// Composes everything into the work page without showing it (the stretch
// outline is drawn over the screen and uncovered cells come from this page).
void ComposeWorkPage();
// Lays only the top window over the last composition (everything when none
// was done yet) and shows it.
void RefreshScreen();

}  // namespace toolkit

// A scrolling list of text lines in a window of its own, for reading what
// does not fit a message box (a record's history): Up and Down move one
// line, PgUp and PgDn a page, Home and End to either end; Esc or Enter
// closes it, and the screen under it is back as it was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace toolkit {

// Columns a line of ShowTextList gets on the current screen; a longer line
// is cut at the window's edge.
std::uint8_t TextListWidth();

// Shows the lines from the first, every byte as its glyph (text shown as
// stored: no markup), in a window as wide as the screen less a margin and
// as high as the lines need, within the screen; the bottom row tells the
// keys and which lines are shown. Returns when it is closed. With no
// memory for the window, a tone and nothing shown.
void ShowTextList(const std::string& title, const std::vector<std::string>& lines);

}  // namespace toolkit

// Drawing primitives built on the screen writer: frames in ten styles, 3-D
// frames, scroll bars with a proportional thumb, push buttons with a shadow.
// Positions follow the current write target and its viewport.
#pragma once

#include <cstdint>
#include <string>

namespace toolkit {

// Scroll-bar characters (set by ScrollBarDefaults at the screen writer's
// start-up).
extern std::uint8_t ScrollUpChar;
extern std::uint8_t ScrollDownChar;
extern std::uint8_t ScrollLeftChar;
extern std::uint8_t ScrollRightChar;
extern std::uint8_t ScrollThumbChar;
extern std::uint8_t ScrollTrackChar;

void ScrollBarDefaults();

// The line frames' characters (code page 437), blank, single and double
// lines (DrawBox styles 0-2), in the order of border::Part.
inline constexpr char kBorderSets[3][9] = {
    "        ",
    "\xB3\xDA\xC4\xBF\xB3\xC0\xC4\xD9",
    "\xBA\xC9\xCD\xBB\xBA\xC8\xCD\xBC",
};
namespace border {
enum Part { kLeft, kTopLeft, kTop, kTopRight, kRight, kBottomLeft, kBottom, kBottomRight };
}

void DrawBox(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2,
             std::uint8_t attr, std::uint8_t style);
// lines 2: double set, else single.
void Draw3DFrame(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2,
                 std::uint8_t lightAttr, std::uint8_t darkAttr, std::uint8_t lines);

// The thumb's cell between the arrow cells lo and hi; 0 for none.
std::uint8_t ThumbPos(std::uint8_t lo, std::uint8_t hi, std::int32_t current, std::int32_t total);
void DrawVScrollBar(std::uint8_t x, std::uint8_t y1, std::uint8_t y2, std::uint8_t attr,
                    std::int32_t current, std::int32_t total);
void DrawHScrollBar(std::uint8_t x1, std::uint8_t x2, std::uint8_t y, std::uint8_t attr,
                    std::int32_t current, std::int32_t total);

void DrawButton(std::uint8_t x1, std::uint8_t x2, std::uint8_t y, std::uint8_t hotAttr,
                std::uint8_t normalAttr, const std::string& caption);
// The pressed look: one column to the right, no shadow.
void DrawButtonDown(std::uint8_t x1, std::uint8_t x2, std::uint8_t y, std::uint8_t hotAttr,
                    std::uint8_t normalAttr, const std::string& caption);

}  // namespace toolkit

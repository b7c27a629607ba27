// The screen writer: one current write target (a screen slot or a window's
// cell buffer) with an optional viewport, text and fills written straight
// into its cells, cells read back, and the cursor of each kind of target.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/pc.h"

namespace toolkit {

struct WindowRec;

// One screen slot: 0 is the physical screen, 1-8 the virtual screens.
struct ScreenDescriptor {
  std::uint8_t Cols = 0;
  std::uint8_t Rows = 0;
  // Cursor and its shape: kept here for virtual screens only (the physical
  // screen asks the BIOS).
  std::uint8_t CursorX = 1;
  std::uint8_t CursorY = 1;
  std::uint8_t CursorStart = 0;
  std::uint8_t CursorEnd = 0;
  // Viewport in cells of the screen, inclusive.
  std::uint8_t ViewX1 = 1, ViewY1 = 1, ViewX2 = 0, ViewY2 = 0;
  std::uint8_t ViewportOff = 0;  // 0: the viewport is in force
  // Rows x Cols cells; VideoBuffer for slot 0, else Cells.data().
  platform::Cell* Buffer = nullptr;
  // A virtual screen's own cells (empty for slot 0).
  std::vector<platform::Cell> Cells;
};

// What a descriptor costs the heap checks.
constexpr std::int32_t kScreenDescriptorBytes = 15;
constexpr std::uint8_t kScreenSlotCount = 9;

// Null where a slot is empty. Slot 0 exists from InitScreen on.
extern std::array<std::unique_ptr<ScreenDescriptor>, kScreenSlotCount> ScreenSlots;
// The slot last selected.
extern std::uint8_t ActiveScreen;

// The state every write uses.
struct WriteTarget {
  platform::Cell* TargetBuffer = nullptr;
  std::uint8_t TargetCols = 0;
  std::uint8_t TargetRows = 0;
  std::uint8_t ViewX1 = 1, ViewY1 = 1, ViewX2 = 0, ViewY2 = 0;
  // Positions are relative to (ViewX1, ViewY1) and clipped to the viewport.
  bool ViewportOn = false;
  // A screen slot (or the background buffer) rather than a window.
  bool TargetIsScreen = true;
  // The target record: a slot's descriptor, or a window; both null for the
  // background buffer.
  ScreenDescriptor* TargetSlot = nullptr;
  WindowRec* TargetWindow = nullptr;
  // Slot 0, or the top window (whose cursor the hardware cursor follows).
  bool TargetIsPhysical = false;
};
extern WriteTarget Target;

// Set by the virtual-screen operations: 1001 no heap for a descriptor, 1002
// none for a cell buffer.
extern std::uint16_t ScreenErrorCode;
std::string ScreenErrorText(std::uint16_t code);

// Start-up, after video detection and the colour scheme: slots empty but 0,
// the physical screen selected, the cursor shape and video mode saved.
void InitScreen();

// Makes a slot the target; false (nothing changed) when it is empty.
bool SelectSlot(std::uint8_t slot);
void SelectScreen();
bool IsPhysicalScreen();
// Makes a window's buffer the target, its Interior the viewport (in force
// when ClipToInterior is set). Select again after the buffer is replaced.
void SelectWindowTarget(WindowRec& window);

// ---- Writing --------------------------------------------------------------
// x 0 centres, y 0 centres vertically, attr 0 keeps the attributes there.
void WriteAt(std::uint8_t x, std::uint8_t y, std::uint8_t attr, const std::string& s);
void WriteChars(std::uint8_t x, std::uint8_t y, const std::string& s);
// Every byte as its glyph, CR and LF too (text that is shown as stored);
// x and y at least 1, attr not 0.
void WriteGlyphs(std::uint8_t x, std::uint8_t y, std::uint8_t attr, const std::string& s);
void WriteCentred(std::uint8_t y, std::uint8_t attr, const std::string& s);
void WriteMiddle(std::uint8_t x, std::uint8_t attr, const std::string& s);
void WriteRight(std::uint8_t xRight, std::uint8_t y, std::uint8_t attr, const std::string& s);
// Runs between HotKeyMarker characters alternate, normal first.
void WriteHot(std::uint8_t x, std::uint8_t y, std::uint8_t hotAttr, std::uint8_t normalAttr,
              const std::string& s);
void WriteHotCentred(std::uint8_t y, std::uint8_t hotAttr, std::uint8_t normalAttr,
                     const std::string& s);
void FillArea(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2,
              std::uint8_t attr, char ch);
void ClearArea(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2,
               std::uint8_t attr);

// A cell outside the target leaves attr and ch as they are.
void ReadCell(std::uint8_t x, std::uint8_t y, std::uint8_t& attr, std::uint8_t& ch);
std::uint8_t ReadAttr(std::uint8_t x, std::uint8_t y);

// ---- Cursor -----------------------------------------------------------------
void SetCursorPos(std::uint8_t x, std::uint8_t y);
std::uint8_t CursorX();
std::uint8_t CursorY();
void GetCursorInfo(std::uint8_t& x, std::uint8_t& y, std::uint8_t& start, std::uint8_t& end);
void SetCursorShape(std::uint8_t start, std::uint8_t end);
std::uint16_t CursorHeight();
void BlockCursor();
void NormalCursor();
void HideCursor();

// ---- Viewport ---------------------------------------------------------------
void SetViewport(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2);
// Returns the previous setting.
bool ViewportOff(bool off);

// The video mode and cursor shape of start-up, put back at exit.
void RestoreVideoState();

}  // namespace toolkit

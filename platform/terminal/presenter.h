// Turns page 0 and the cursor into what a terminal must be sent to show
// them: only the cells that changed since the last update, one cursor move
// where a run of changed cells starts, one SGR sequence where the attribute
// changes. An update of more than one row has the cursor hidden while the
// cells are written and the whole wrapped in a synchronised update; a change
// within the cursor's row (a typed character) goes without either. Writes
// nothing itself, so tests can run it in process and feed the bytes to an
// emulator.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc.h"
#include "platform/terminal/capabilities.h"

namespace platform::terminal {

struct Frame {
  const Cell* cells = nullptr;  // 80 x 25, row by row
  int cursorColumn0 = 0, cursorRow0 = 0;
  bool cursorVisible = false;
  bool blockCursor = false;
  bool monochrome = false;
};

struct PresenterOptions {
  bool utf8 = true;
  // How the cursor shape is set: DECSCUSR (xterm and most others), the Linux
  // console's own sequence, or not at all.
  enum class CursorShapes { Decscusr, LinuxConsole, None } cursorShapes = CursorShapes::Decscusr;
  TerminalCapabilities caps;
};

// The notice shown while the terminal is smaller than 80 x 25, wrapped to
// its width, one line per row; the console's cell writes show it too.
std::vector<std::string> TooSmallNotice(int columns, int rows);

// A block cursor covers at least half the cell (BlockCursor 0-16); the
// normal one is a line at the bottom (13-14).
bool IsBlockCursor(std::uint8_t startLine, std::uint8_t endLine);

class Presenter {
 public:
  explicit Presenter(PresenterOptions options = {});

  // The terminal's size in cells; 0 means unknown and counts as 80 x 25. A
  // change repaints everything at the next update.
  void SetTerminalSize(int columns, int rows);
  // Forget what the terminal shows, so the next update writes it all.
  void RepaintAll();
  // The bytes that bring the terminal from what it was last sent to this
  // frame; empty when nothing changed.
  std::string Update(const Frame& frame);
  // Rendition, cursor shape and visibility as the terminal had them before
  // the program set them, for the end of the session.
  std::string Leave() const;

  bool TooSmall() const;

 private:
  struct Pen {
    int fg = 39, bg = 49;
    bool bold = false, underline = false, blink = false, reverse = false;
    bool operator==(const Pen&) const = default;
  };

  // A stretch of unchanged cells this long or shorter may be written again
  // instead of moved over.
  static constexpr int kLongestBridge = 8;

  Pen PenFor(std::uint8_t attr, bool mono, bool& hidden) const;
  void SetPen(const Pen& pen, std::string& out);
  Pen PenForCell(Cell cell, bool mono, bool& hidden) const;
  static bool IsBlank(Cell cell);
  int BlankKey(Cell cell, bool mono) const;
  bool LooksSame(Cell shown, Cell wanted, bool mono) const;
  bool Erasable(Cell cell, bool mono) const;
  void SetErasePen(Cell cell, bool mono, std::string& out);
  // Takes the cursor to a cell the cheapest way.
  void Move(int column0, int row0, std::string& out);
  void PutCell(const Frame& frame, int at, std::string& out);
  void AppendGlyph(std::uint8_t ch, std::string& out) const;
  std::string CursorShapeSequence(bool block) const;
  std::string Notice();

  PresenterOptions options_;
  std::array<Cell, kScreenCells> shown_{};
  bool valid_ = false;
  Pen pen_{};
  int columns_ = kScreenCols, rows_ = kScreenRows;
  bool noticeShown_ = false;
  int shownColumn_ = -1, shownRow_ = -1;
  // Where the terminal's cursor is while an update is built; -1 unknown.
  int cursorColumn_ = -1, cursorRow_ = -1;
  bool shownVisible_ = true;  // the terminal starts with its cursor on
  enum class Shape { Unknown, Line, Block } shownShape_ = Shape::Unknown;
  bool shapeSent_ = false;
  bool wasMonochrome_ = false;
};

}  // namespace platform::terminal

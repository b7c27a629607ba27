#include "platform/terminal/presenter.h"

#include "platform/terminal/glyphs.h"

namespace platform::terminal {
namespace {

// PC colour number to ANSI colour number (the mapping is its own inverse).
constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void AppendNumber(int n, std::string& out) { out += std::to_string(n); }

void MoveTo(int column0, int row0, std::string& out) {
  out += "\x1b[";
  if (row0 > 0 || column0 > 0) AppendNumber(row0 + 1, out);
  if (column0 > 0) {
    out += ';';
    AppendNumber(column0 + 1, out);
  }
  out += 'H';
}

}  // namespace

bool IsBlockCursor(std::uint8_t startLine, std::uint8_t endLine) {
  return endLine >= startLine && endLine - startLine + 1 >= 8;
}

Presenter::Presenter(PresenterOptions options) : options_(options) {}

void Presenter::SetTerminalSize(int columns, int rows) {
  if (columns <= 0 || rows <= 0) {
    columns = kScreenCols;
    rows = kScreenRows;
  }
  if (columns == columns_ && rows == rows_) return;
  columns_ = columns;
  rows_ = rows;
  RepaintAll();
}

void Presenter::RepaintAll() {
  valid_ = false;
  noticeShown_ = false;
  // The cursor may have been given back meanwhile (a stop, a resume): take
  // it as the terminal's own again.
  shownVisible_ = true;
  shownShape_ = Shape::Unknown;
  shownColumn_ = shownRow_ = -1;
}

bool Presenter::TooSmall() const { return columns_ < kScreenCols || rows_ < kScreenRows; }

Presenter::Pen Presenter::PenFor(std::uint8_t attr, bool mono, bool& hidden) const {
  Pen pen;
  int fg = attr & 0x0F;
  int bg = (attr >> 4) & 0x07;
  bool blink = (attr & 0x80) != 0;
  hidden = false;
  if (!mono) {
    pen.fg = fg < 8 ? 30 + kAnsi[fg] : 90 + kAnsi[fg - 8];
    pen.bg = 40 + kAnsi[bg];
    pen.blink = blink;
    return pen;
  }
  // The monochrome adapter's attributes.
  if (bg == 0 && (fg & 7) == 0) {
    hidden = true;
    return pen;
  }
  pen.reverse = bg != 0;
  pen.bold = (fg & 8) != 0;
  pen.underline = bg == 0 && (fg & 7) == 1;
  pen.blink = blink;
  return pen;
}

void Presenter::SetPen(const Pen& pen, std::string& out) {
  if (pen == pen_) return;
  std::string codes;
  auto add = [&codes](int code) {
    if (!codes.empty()) codes += ';';
    codes += std::to_string(code);
  };
  if (pen.bold != pen_.bold) add(pen.bold ? 1 : 22);
  if (pen.underline != pen_.underline) add(pen.underline ? 4 : 24);
  if (pen.blink != pen_.blink) add(pen.blink ? 5 : 25);
  if (pen.reverse != pen_.reverse) add(pen.reverse ? 7 : 27);
  if (pen.fg != pen_.fg) add(pen.fg);
  if (pen.bg != pen_.bg) add(pen.bg);
  out += "\x1b[";
  out += codes;
  out += 'm';
  pen_ = pen;
}

void Presenter::AppendGlyph(std::uint8_t ch, std::string& out) const {
  out += options_.utf8 ? Cp437Glyph(ch) : AsciiGlyph(ch);
}

std::string Presenter::CursorShapeSequence(bool block) const {
  switch (options_.cursorShapes) {
    case PresenterOptions::CursorShapes::Decscusr:
      // The PC's cursor blinks.
      return block ? "\x1b[1 q" : "\x1b[3 q";
    case PresenterOptions::CursorShapes::LinuxConsole:
      return block ? "\x1b[?6c" : "\x1b[?2c";
    case PresenterOptions::CursorShapes::None:
      break;
  }
  return {};
}

std::string Presenter::Notice() {
  std::string text = "ROVADOD needs a terminal of at least 80 x 25; this one is " +
                     std::to_string(columns_) + " x " + std::to_string(rows_) + ". Please make it larger.";
  if (static_cast<int>(text.size()) > columns_) text.resize(static_cast<std::size_t>(columns_));
  std::string out = "\x1b[?2026h";
  if (shownVisible_) out += "\x1b[?25l";
  out += "\x1b[0m\x1b[2J\x1b[H";
  out += text;
  out += "\x1b[?2026l";
  pen_ = Pen{};
  shownVisible_ = false;
  noticeShown_ = true;
  valid_ = false;
  return out;
}

std::string Presenter::Update(const Frame& frame) {
  if (TooSmall()) return noticeShown_ ? std::string() : Notice();
  bool full = !valid_ || frame.monochrome != wasMonochrome_;
  std::string body;
  if (full) {
    body += "\x1b[0m\x1b[2J";
    pen_ = Pen{};
  }
  for (int row = 0; row < kScreenRows; ++row) {
    int col = 0;
    while (col < kScreenCols) {
      int at = row * kScreenCols + col;
      if (!full && frame.cells[at] == shown_[at]) {
        ++col;
        continue;
      }
      MoveTo(col, row, body);
      for (; col < kScreenCols; ++col) {
        at = row * kScreenCols + col;
        Cell cell = frame.cells[at];
        if (!full && cell == shown_[at]) break;
        bool hidden = false;
        SetPen(PenFor(static_cast<std::uint8_t>(cell >> 8), frame.monochrome, hidden), body);
        AppendGlyph(hidden ? ' ' : static_cast<std::uint8_t>(cell & 0xFF), body);
        shown_[at] = cell;
      }
    }
  }
  valid_ = true;
  wasMonochrome_ = frame.monochrome;

  Shape shape = frame.blockCursor ? Shape::Block : Shape::Line;
  bool visible = frame.cursorVisible;
  bool moved = frame.cursorColumn0 != shownColumn_ || frame.cursorRow0 != shownRow_;
  bool cursorChange = visible != shownVisible_ || (visible && (moved || shape != shownShape_));
  if (body.empty() && !cursorChange) return {};

  std::string out = "\x1b[?2026h";
  bool cursorOn = shownVisible_;
  if (cursorOn && !body.empty()) {
    out += "\x1b[?25l";
    cursorOn = false;
  }
  out += body;
  if (visible) {
    if (!body.empty() || moved) MoveTo(frame.cursorColumn0, frame.cursorRow0, out);
    if (shape != shownShape_) {
      std::string seq = CursorShapeSequence(shape == Shape::Block);
      if (!seq.empty()) shapeSent_ = true;
      out += seq;
      shownShape_ = shape;
    }
    if (!cursorOn) out += "\x1b[?25h";
    shownColumn_ = frame.cursorColumn0;
    shownRow_ = frame.cursorRow0;
  } else {
    if (cursorOn) out += "\x1b[?25l";
    // Where the cursor rests after the cells is not known any more.
    if (!body.empty()) shownColumn_ = shownRow_ = -1;
  }
  if (visible && !body.empty()) {
    shownColumn_ = frame.cursorColumn0;
    shownRow_ = frame.cursorRow0;
  }
  shownVisible_ = visible;
  out += "\x1b[?2026l";
  return out;
}

std::string Presenter::Leave() const {
  std::string out = "\x1b[0m";
  if (shapeSent_) {
    out += options_.cursorShapes == PresenterOptions::CursorShapes::LinuxConsole ? "\x1b[?0c" : "\x1b[0 q";
  }
  out += "\x1b[?25h";
  return out;
}

}  // namespace platform::terminal

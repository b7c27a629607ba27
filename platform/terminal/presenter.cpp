#include "platform/terminal/presenter.h"

#include <utility>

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

// The cheapest way from one cell to another; from -1, -1 (unknown) only an
// absolute move will do.
void AppendMove(int fromColumn0, int fromRow0, int column0, int row0, bool columnAddress,
                std::string& out) {
  if (column0 == fromColumn0 && row0 == fromRow0) return;
  std::string best;
  MoveTo(column0, row0, best);
  // Along the row by absolute column, never relative: a glyph that the
  // terminal draws wider than one cell cannot shift what follows.
  if (columnAddress && row0 == fromRow0 && fromColumn0 >= 0) {
    std::string alt = "\x1b[";
    AppendNumber(column0 + 1, alt);
    alt += 'G';
    if (alt.size() < best.size()) best = alt;
  }
  out += best;
}

std::size_t MoveCost(int fromColumn0, int fromRow0, int column0, int row0, bool columnAddress) {
  std::string probe;
  AppendMove(fromColumn0, fromRow0, column0, row0, columnAddress, probe);
  return probe.size();
}

// The notice's words; the sizes stay whole on one line.
std::vector<std::string> NoticeWords(int columns, int rows) {
  std::vector<std::string> words = {"ROVADOD", "needs", "a", "terminal", "of", "at", "least", "80 x 25;",
                                    "this",    "one",   "is"};
  words.push_back(std::to_string(columns) + " x " + std::to_string(rows) + ".");
  for (const char* w : {"Please", "make", "it", "larger."}) words.emplace_back(w);
  return words;
}

}  // namespace

std::vector<std::string> TooSmallNotice(int columns, int rows) {
  auto width = static_cast<std::size_t>(columns);
  std::vector<std::string> lines;
  std::string line;
  for (std::string word : NoticeWords(columns, rows)) {
    if (!line.empty() && line.size() + 1 + word.size() <= width) {
      line += ' ' + word;
      continue;
    }
    if (!line.empty()) lines.push_back(line);
    // A word wider than the terminal is broken where the width ends.
    while (word.size() > width) {
      lines.push_back(word.substr(0, width));
      word.erase(0, width);
    }
    line = word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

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
    // An eight-colour terminal shows the bright foregrounds as bold.
    bool bright = fg >= 8;
    bool asBold = bright && options_.caps.colours < 16;
    pen.fg = bright && !asBold ? 90 + kAnsi[fg - 8] : 30 + kAnsi[fg & 7];
    pen.bold = asBold;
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
  // Where bold stands for bright, some terminals fix the colour when it is
  // set: the foreground is sent again after bold changes.
  bool boldIsBright = options_.caps.colours < 16 && pen.fg != 39;
  if (pen.fg != pen_.fg || (boldIsBright && pen.bold != pen_.bold)) add(pen.fg);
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
  std::string out = "\x1b[?2026h";
  if (shownVisible_) out += "\x1b[?25l";
  out += "\x1b[0m\x1b[2J";
  // Each line placed by itself: no terminal's wrapping is relied on.
  std::vector<std::string> lines = TooSmallNotice(columns_, rows_);
  for (int row0 = 0; row0 < static_cast<int>(lines.size()) && row0 < rows_; ++row0) {
    MoveTo(0, row0, out);
    out += lines[static_cast<std::size_t>(row0)];
  }
  out += "\x1b[?2026l";
  pen_ = Pen{};
  shownVisible_ = false;
  noticeShown_ = true;
  valid_ = false;
  return out;
}

bool Presenter::IsBlank(Cell cell) {
  std::uint8_t ch = static_cast<std::uint8_t>(cell & 0xFF);
  return ch == ' ' || ch == 0;
}

int Presenter::BlankKey(Cell cell, bool mono) const {
  auto attr = static_cast<std::uint8_t>(cell >> 8);
  if (!mono) return (attr >> 4) & 0x07;
  bool hidden = false;
  Pen pen = PenFor(attr, mono, hidden);
  return (pen.reverse ? 2 : 0) | (pen.underline ? 1 : 0);
}

// What a blank shows is its background alone (on the monochrome screen,
// reverse and underline): a blank whose foreground or blink changed looks
// the same and is not sent again.
bool Presenter::LooksSame(Cell shown, Cell wanted, bool mono) const {
  if (shown == wanted) return true;
  return IsBlank(shown) && IsBlank(wanted) && BlankKey(shown, mono) == BlankKey(wanted, mono);
}

// Blanks can be erased (the terminal fills them with the current
// background) instead of written, except on the monochrome screen, where a
// reversed or underlined erase is not reliably shown so.
// Without background erase (GNU screen) erased cells would take the
// terminal's default colours: blanks are written.
bool Presenter::Erasable(Cell cell, bool mono) const {
  return options_.caps.backgroundErase && IsBlank(cell) && (!mono || BlankKey(cell, mono) == 0);
}

void Presenter::SetErasePen(Cell cell, bool mono, std::string& out) {
  bool hidden = false;
  Pen pen = PenFor(static_cast<std::uint8_t>(cell >> 8), mono, hidden);
  if (!mono) {
    // Only the background matters: keep what else is set.
    Pen keep = pen_;
    keep.bg = pen.bg;
    pen = keep;
  }
  SetPen(pen, out);
}

void Presenter::Move(int column0, int row0, std::string& out) {
  AppendMove(cursorColumn_, cursorRow_, column0, row0, options_.caps.columnAddress, out);
  cursorColumn_ = column0;
  cursorRow_ = row0;
}

Presenter::Pen Presenter::PenForCell(Cell cell, bool mono, bool& hidden) const {
  Pen pen = PenFor(static_cast<std::uint8_t>(cell >> 8), mono, hidden);
  if (mono || !IsBlank(cell)) return pen;
  // A blank shows its background alone: the pen in force will do when it
  // agrees on that, and costs nothing.
  return pen_.bg == pen.bg ? pen_ : pen;
}

void Presenter::PutCell(const Frame& frame, int at, std::string& out) {
  Cell cell = frame.cells[at];
  bool hidden = false;
  SetPen(PenForCell(cell, frame.monochrome, hidden), out);
  AppendGlyph(hidden ? ' ' : static_cast<std::uint8_t>(cell & 0xFF), out);
  shown_[at] = cell;
  // After the last column the terminal waits to wrap: where the cursor is
  // then differs between terminals.
  if (++cursorColumn_ >= columns_) cursorColumn_ = cursorRow_ = -1;
}

std::string Presenter::Update(const Frame& frame) {
  if (TooSmall()) return noticeShown_ ? std::string() : Notice();
  bool full = !valid_ || frame.monochrome != wasMonochrome_;
  bool mono = frame.monochrome;
  std::string body;
  cursorColumn_ = shownColumn_;
  cursorRow_ = shownRow_;
  if (full) {
    body += "\x1b[0m\x1b[2J";
    pen_ = Pen{};
  }
  auto changed = [&](int at) { return full || !LooksSame(shown_[at], frame.cells[at], mono); };
  // The one row the changes are in, kNoRow before the first, kManyRows once
  // they are in more than one (or the rest of the screen is erased).
  constexpr int kNoRow = -1, kManyRows = -2;
  int changedRow = full ? kManyRows : kNoRow;
  auto cellAt = [&](int row, int col) { return frame.cells[row * kScreenCols + col]; };
  // The erases that reach the row's end, or the screen's, clear beyond the
  // 80 x 25 picture when the terminal is larger: only when it is not.
  bool rowEndIsScreenEnd = columns_ == kScreenCols && options_.caps.eraseLine;
  bool screenEndIsPageEnd = columns_ == kScreenCols && rows_ == kScreenRows && options_.caps.eraseDown;

  for (int row = 0; row < kScreenRows; ++row) {
    int col = 0;
    while (col < kScreenCols) {
      int at = row * kScreenCols + col;
      if (!changed(at)) {
        ++col;
        continue;
      }
      changedRow = changedRow == kNoRow || changedRow == row ? row : kManyRows;
      Cell cell = frame.cells[at];
      if (Erasable(cell, mono)) {
        // The blanks in one background that start here, and what changes
        // after them in this row.
        int key = BlankKey(cell, mono);
        auto sameBlank = [&](Cell c) { return IsBlank(c) && BlankKey(c, mono) == key; };
        int end = col;
        while (end < kScreenCols && sameBlank(cellAt(row, end))) ++end;
        int next = end;
        while (next < kScreenCols && !changed(row * kScreenCols + next)) ++next;
        if (end == kScreenCols && screenEndIsPageEnd) {
          bool restBlank = true;
          for (int i = (row + 1) * kScreenCols; i < kScreenCells && restBlank; ++i) restBlank = sameBlank(frame.cells[i]);
          if (restBlank) {
            Move(col, row, body);
            SetErasePen(cell, mono, body);
            body += "\x1b[J";
            changedRow = kManyRows;
            for (int i = at; i < kScreenCells; ++i) shown_[i] = frame.cells[i];
            row = kScreenRows;
            break;
          }
        }
        if (end == kScreenCols && rowEndIsScreenEnd) {
          Move(col, row, body);
          SetErasePen(cell, mono, body);
          body += "\x1b[K";
          for (int c = col; c < kScreenCols; ++c) shown_[row * kScreenCols + c] = cellAt(row, c);
          break;
        }
        // Erasing costs the sequence and, when more follows, the move past
        // the run; writing costs a byte a blank.
        std::string erase = "\x1b[";
        AppendNumber(end - col, erase);
        erase += 'X';
        std::size_t after = next < kScreenCols ? MoveCost(col, row, next, row, options_.caps.columnAddress) : 0;
        if (options_.caps.eraseCharacters && erase.size() + after < static_cast<std::size_t>(end - col)) {
          Move(col, row, body);
          SetErasePen(cell, mono, body);
          body += erase;
          for (int c = col; c < end; ++c) shown_[row * kScreenCols + c] = cellAt(row, c);
          col = end;
          continue;
        }
      }
      Move(col, row, body);
      PutCell(frame, at, body);
      ++col;
      // A short stretch of unchanged cells before the next change is
      // written again when that is cheaper than moving over it.
      int next = col;
      while (next < kScreenCols && next - col <= kLongestBridge && !changed(row * kScreenCols + next)) ++next;
      if (next == col || next >= kScreenCols || next - col > kLongestBridge || cursorColumn_ != col) continue;
      std::string bridge;
      Pen pen = pen_;
      for (int c = col; c < next; ++c) {
        bool hidden = false;
        SetPen(PenForCell(cellAt(row, c), mono, hidden), bridge);
        AppendGlyph(hidden ? ' ' : static_cast<std::uint8_t>(cellAt(row, c) & 0xFF), bridge);
      }
      Pen bridged = pen_;
      pen_ = pen;
      if (bridge.size() <= MoveCost(col, row, next, row, options_.caps.columnAddress)) {
        body += bridge;
        pen_ = bridged;
        for (int c = col; c < next; ++c) shown_[row * kScreenCols + c] = cellAt(row, c);
        cursorColumn_ = next;
        col = next;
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

  // A change within one row, the cursor hidden throughout or shown on that
  // row before and after in the same shape (a typed character, a line
  // editor's echo): nothing can be seen half done and the cursor never
  // strays, so it goes as it is, without the bracket or hiding the cursor.
  bool cursorStays = visible == shownVisible_ &&
                     (!visible || (shape == shownShape_ && (changedRow == kNoRow || (changedRow == shownRow_ &&
                                                                                      changedRow == frame.cursorRow0))));
  if (changedRow != kManyRows && cursorStays) {
    std::string out = std::move(body);
    if (visible) Move(frame.cursorColumn0, frame.cursorRow0, out);
    shownColumn_ = cursorColumn_;
    shownRow_ = cursorRow_;
    return out;
  }

  std::string out = "\x1b[?2026h";
  bool cursorOn = shownVisible_;
  if (cursorOn && !body.empty()) {
    out += "\x1b[?25l";
    cursorOn = false;
  }
  out += body;
  if (visible) {
    Move(frame.cursorColumn0, frame.cursorRow0, out);
    if (shape != shownShape_) {
      std::string seq = CursorShapeSequence(shape == Shape::Block);
      if (!seq.empty()) shapeSent_ = true;
      out += seq;
      shownShape_ = shape;
    }
    if (!cursorOn) out += "\x1b[?25h";
  } else if (cursorOn) {
    out += "\x1b[?25l";
  }
  shownColumn_ = cursorColumn_;
  shownRow_ = cursorRow_;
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

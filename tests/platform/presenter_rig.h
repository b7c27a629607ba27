// The presenter, a terminal emulator fed everything it sends, and the page
// it shows: what the presenter's tests drive and check.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>

#include "emulator.h"
#include "platform/terminal/glyphs.h"
#include "platform/terminal/presenter.h"

namespace presenter_test {

using platform::Cell;
using platform::kScreenCells;
using platform::kScreenCols;
using platform::kScreenRows;
using platform::terminal::Frame;
using platform::terminal::Presenter;
using platform::terminal::PresenterOptions;
using platform::terminal::UnicodeOfCp437;

inline Cell MakeCell(std::uint8_t ch, std::uint8_t attr) { return static_cast<Cell>((attr << 8) | ch); }

// A terminal without background erase, as GNU screen is: every erase
// (CSI X, K, J) fills in the default background whatever the pen's is. The
// bytes are rewritten so that the emulator, which erases in the pen's
// background, shows what such a terminal would.
class WithoutBackgroundErase {
 public:
  std::string Rewrite(const std::string& bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size();) {
      if (bytes.compare(i, 2, "\x1b[") != 0) {
        out += bytes[i++];
        continue;
      }
      std::size_t end = i + 2;
      while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) ++end;
      if (end == bytes.size()) return out + bytes.substr(i);
      std::string params = bytes.substr(i + 2, end - i - 2);
      char final = bytes[end];
      std::string sequence = bytes.substr(i, end - i + 1);
      if (final == 'm') Track(params);
      if ((final == 'X' || final == 'K' || final == 'J') && background_ != "49")
        out += "\x1b[49m" + sequence + "\x1b[" + background_ + "m";
      else
        out += sequence;
      i = end + 1;
    }
    return out;
  }

 private:
  // The background an SGR sequence leaves in force.
  void Track(const std::string& params) {
    if (params.empty()) background_ = "49";
    std::size_t start = 0;
    while (start <= params.size()) {
      std::size_t semi = params.find(';', start);
      std::string p = params.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
      int n = p.empty() ? 0 : std::stoi(p);
      if (n == 0) background_ = "49";
      if ((n >= 40 && n <= 47) || n == 49 || (n >= 100 && n <= 107)) background_ = p;
      if (semi == std::string::npos) break;
      start = semi + 1;
    }
  }

  std::string background_ = "49";
};

struct Rig {
  // The emulator behaves as a terminal with the capabilities given: erases
  // in the default background without bce, bold as bright with eight
  // colours.
  explicit Rig(PresenterOptions options = {}, int columns = kScreenCols, int rows = kScreenRows)
      : presenter(options), term(columns, rows), backgroundErase(options.caps.backgroundErase) {
    presenter.SetTerminalSize(columns, rows);
    page.fill(MakeCell(' ', 0x07));
    term.SetBoldIsBright(options.caps.colours < 16);
  }

  Frame MakeFrame() const {
    Frame f;
    f.cells = page.data();
    f.cursorColumn0 = cursorColumn0;
    f.cursorRow0 = cursorRow0;
    f.cursorVisible = cursorVisible;
    f.blockCursor = block;
    f.monochrome = mono;
    return f;
  }

  // Presents and feeds the bytes to the terminal; returns them.
  std::string Present() {
    std::string bytes = presenter.Update(MakeFrame());
    term.Feed(backgroundErase ? bytes : noBce.Rewrite(bytes));
    return bytes;
  }

  // The terminal shows page 0 exactly at its top left, in colours of its
  // own (the terminal's defaults need not be black), leaves the rest blank
  // in its defaults, and has the cursor as the frame asked.
  void ExpectShown(const std::string& when) const {
    for (int row = 1; row <= term.Rows(); ++row) {
      for (int col = 1; col <= term.Columns(); ++col) {
        if (col > kScreenCols || row > kScreenRows) {
          ASSERT_EQ(term.CharAt(col, row), static_cast<std::uint32_t>(' ')) << when << " at " << col << "," << row;
          ASSERT_TRUE(term.DefaultColoursAt(col, row)) << when << ": painted outside at " << col << "," << row;
          continue;
        }
        Cell cell = page[(row - 1) * kScreenCols + (col - 1)];
        auto ch = static_cast<std::uint8_t>(cell & 0xFF);
        auto attr = static_cast<std::uint8_t>(cell >> 8);
        // The monochrome screen shows black on black as nothing.
        bool unseen = mono && (attr & 0x70) == 0 && (attr & 0x07) == 0;
        ASSERT_EQ(term.CharAt(col, row), UnicodeOfCp437(unseen ? ' ' : ch))
            << when << ": character at " << col << "," << row << " (byte " << int(ch) << ")";
        if (mono) continue;
        // Of a blank only the background can be seen.
        bool blank = ch == ' ' || ch == 0;
        ASSERT_EQ(blank ? term.AttrAt(col, row) & 0x70 : term.AttrAt(col, row), blank ? attr & 0x70 : attr)
            << when << ": colours at " << col << "," << row;
        ASSERT_FALSE(term.DefaultColoursAt(col, row)) << when << ": default colours at " << col << "," << row;
      }
    }
    ASSERT_EQ(term.CursorVisible(), cursorVisible) << when;
    if (cursorVisible) {
      ASSERT_EQ(term.CursorColumn(), cursorColumn0 + 1) << when;
      ASSERT_EQ(term.CursorRow(), cursorRow0 + 1) << when;
      ASSERT_EQ(term.CursorShape(), block ? VTERM_PROP_CURSORSHAPE_BLOCK : VTERM_PROP_CURSORSHAPE_UNDERLINE) << when;
    }
  }

  Presenter presenter;
  e2e::Emulator term;
  bool backgroundErase;
  WithoutBackgroundErase noBce;
  std::array<Cell, kScreenCells> page{};
  int cursorColumn0 = 0, cursorRow0 = 0;
  bool cursorVisible = false, block = false, mono = false;
};

// Pages like the program's: mostly blanks in a few backgrounds, boxes,
// words, with the foreground and blink of blanks changing at random.
inline void Scribble(std::array<Cell, kScreenCells>& page, std::mt19937& random) {
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  int shapes = 1 + pick(6);
  for (int s = 0; s < shapes; ++s) {
    int row = pick(kScreenRows), col = pick(kScreenCols);
    int height = 1 + pick(kScreenRows - row), width = 1 + pick(kScreenCols - col);
    auto bg = static_cast<std::uint8_t>(pick(3) == 0 ? pick(8) : 0);
    bool text = pick(2) == 0;
    for (int r = row; r < row + height; ++r)
      for (int c = col; c < col + width; ++c) {
        auto attr = static_cast<std::uint8_t>((bg << 4) | pick(16) | (pick(8) == 0 ? 0x80 : 0));
        std::uint8_t ch = text && pick(3) != 0 ? static_cast<std::uint8_t>('A' + pick(26)) : (pick(4) == 0 ? 0 : ' ');
        page[r * kScreenCols + c] = MakeCell(ch, attr);
      }
  }
}

}  // namespace presenter_test

// The presenter, a terminal emulator fed everything it sends, and the page
// it shows: what the presenter's tests drive and check.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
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

struct Rig {
  explicit Rig(PresenterOptions options = {}, int columns = kScreenCols, int rows = kScreenRows)
      : presenter(options), term(columns, rows) {
    presenter.SetTerminalSize(columns, rows);
    page.fill(MakeCell(' ', 0x07));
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
    term.Feed(bytes);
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
  std::array<Cell, kScreenCells> page{};
  int cursorColumn0 = 0, cursorRow0 = 0;
  bool cursorVisible = false, block = false, mono = false;
};

}  // namespace presenter_test

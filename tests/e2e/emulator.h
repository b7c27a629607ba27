// A terminal emulator in the test process (libvterm): what the program
// writes is fed in, and the screen is read back cell by cell as the PC would
// have shown it. It also produces the bytes a terminal sends for keys and
// mouse actions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <vterm.h>

namespace e2e {

class Emulator {
 public:
  Emulator(int columns = 80, int rows = 25);
  ~Emulator();
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  void Feed(std::string_view bytes);
  void Resize(int columns, int rows);
  // As eight-colour terminals do: bold shows colours 0-7 as their bright
  // forms 8-15.
  void SetBoldIsBright(bool on);
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }

  // What the terminal sends back: keys, mouse reports and replies (to a
  // device-attributes request, say), taken out of its buffer.
  std::string TakeOutput();
  std::string KeyBytes(VTermKey key, VTermModifier mods = VTERM_MOD_NONE);
  std::string CharBytes(std::uint32_t codePoint, VTermModifier mods = VTERM_MOD_NONE);
  std::string PasteBytes(std::u32string_view text);
  // 1-based cell; button 1 left, 2 middle, 3 right.
  std::string MouseMoveBytes(int column, int row, VTermModifier mods = VTERM_MOD_NONE);
  std::string MouseButtonBytes(int button, bool pressed, VTermModifier mods = VTERM_MOD_NONE);

  // ---- Screen, 1-based -------------------------------------------------
  std::uint32_t CharAt(int column, int row) const;
  // The row's characters in UTF-8, trailing blanks kept.
  std::string RowText(int row) const;
  std::string RowText(int row, int first, int last) const;
  // The cell's colours as a PC attribute, mapped back from the ANSI
  // indices: default foreground counts as LightGray, default background as
  // Black, blink as bit 7.
  std::uint8_t AttrAt(int column, int row) const;
  bool BoldAt(int column, int row) const;
  bool UnderlineAt(int column, int row) const;
  bool ReverseAt(int column, int row) const;
  bool BlinkAt(int column, int row) const;
  // Whether the cell's colours are the terminal's defaults (no SGR colour).
  bool DefaultColoursAt(int column, int row) const;

  int CursorColumn() const;
  int CursorRow() const;
  bool CursorVisible() const { return cursorVisible_; }
  int CursorShape() const { return cursorShape_; }  // VTERM_PROP_CURSORSHAPE_*
  bool CursorBlinks() const { return cursorBlink_; }
  bool AltScreen() const { return altScreen_; }
  int MouseMode() const { return mouseMode_; }  // VTERM_PROP_MOUSE_*
  int Bells() const { return bells_; }
  // The window title and icon name as last set, how often either was set,
  // and whether the whole screen is in reverse video.
  const std::string& Title() const { return title_; }
  const std::string& IconName() const { return iconName_; }
  int TitleChanges() const { return titleChanges_; }
  bool ReverseVideo() const { return reverseVideo_; }

 private:
  static int OnTermProp(VTermProp prop, VTermValue* value, void* user);
  static int OnBell(void* user);
  VTermScreenCell Cell(int column, int row) const;

  VTerm* vt_;
  VTermScreen* screen_;
  int columns_, rows_;
  bool cursorVisible_ = true;
  int cursorShape_ = VTERM_PROP_CURSORSHAPE_BLOCK;
  bool cursorBlink_ = false;
  bool altScreen_ = false;
  int mouseMode_ = VTERM_PROP_MOUSE_NONE;
  int bells_ = 0;
  std::string title_, iconName_;
  int titleChanges_ = 0;
  bool reverseVideo_ = false;
};

// The UTF-8 form of a code point.
std::string Utf8(std::uint32_t codePoint);

}  // namespace e2e

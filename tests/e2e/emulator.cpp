/*
 * Runs a libvterm terminal in both directions. Program output goes in through Feed; libvterm
 * updates its screen and calls the static callbacks, which store modes, titles and bells in the
 * object, and the accessors read cells back. For input, the key, paste and mouse methods let
 * libvterm encode an event into its output buffer, which TakeOutput empties. The encoding depends
 * on modes the program has switched on, so its output must be fed first. Positions are 1-based
 * here and 0-based, row first, in libvterm.
 */
#include "emulator.h"

#include <stdexcept>

#include "platform/utf8.h"

namespace e2e {
namespace {

// Indexed by ANSI colour, gives the PC colour. The two orders differ in having the red and blue
// bits swapped: ANSI 1, red, is PC 4, and ANSI 3, yellow, is PC 6.
constexpr int kPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

VTermScreenCallbacks Callbacks(int (*prop)(VTermProp, VTermValue*, void*), int (*bell)(void*)) {
  VTermScreenCallbacks callbacks{};
  callbacks.settermprop = prop;
  callbacks.bell = bell;
  return callbacks;
}

}  // namespace

std::string Utf8(std::uint32_t cp) {
  std::string s;
  platform::AppendUtf8(s, cp);
  return s;
}

Emulator::Emulator(int columns, int rows) : columns_(columns), rows_(rows) {
  vt_ = vterm_new(rows, columns);
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  // libvterm keeps the pointer and does not copy the table, so the table has to outlive every
  // emulator. The object itself travels as the user pointer.
  static const VTermScreenCallbacks callbacks = Callbacks(&Emulator::OnTermProp, &Emulator::OnBell);
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  // Without this libvterm has no second buffer and refuses the switch to the alternate screen.
  vterm_screen_enable_altscreen(screen_, 1);
  // Comes after the callbacks are set, so the cursor properties announced by the reset reach the
  // members.
  vterm_screen_reset(screen_, 1);
}

Emulator::~Emulator() { vterm_free(vt_); }

int Emulator::OnTermProp(VTermProp prop, VTermValue* value, void* user) {
  auto* self = static_cast<Emulator*>(user);
  switch (prop) {
    case VTERM_PROP_CURSORVISIBLE: self->cursorVisible_ = value->boolean != 0; break;
    case VTERM_PROP_CURSORBLINK: self->cursorBlink_ = value->boolean != 0; break;
    case VTERM_PROP_CURSORSHAPE: self->cursorShape_ = value->number; break;
    case VTERM_PROP_ALTSCREEN: self->altScreen_ = value->boolean != 0; break;
    case VTERM_PROP_MOUSE: self->mouseMode_ = value->number; break;
    // A sequence that sets both title and icon name arrives as two properties and counts twice.
    case VTERM_PROP_TITLE: self->title_ = value->string ? value->string : ""; ++self->titleChanges_; break;
    case VTERM_PROP_ICONNAME: self->iconName_ = value->string ? value->string : ""; ++self->titleChanges_; break;
    case VTERM_PROP_REVERSE: self->reverseVideo_ = value->boolean != 0; break;
    default: break;
  }
  // A result of 0 would tell libvterm that the property was refused.
  return 1;
}

int Emulator::OnBell(void* user) {
  ++static_cast<Emulator*>(user)->bells_;
  return 1;
}

// The parser keeps its state between calls, so a sequence may be split over two of them.
void Emulator::Feed(std::string_view bytes) {
  vterm_input_write(vt_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

// Applied while colour codes are parsed, so cells already drawn keep their colours.
void Emulator::SetBoldIsBright(bool on) { vterm_state_set_bold_highbright(vterm_obtain_state(vt_), on ? 1 : 0); }

void Emulator::Resize(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  vterm_set_size(vt_, rows, columns);
}

std::string Emulator::TakeOutput() {
  std::string out;
  char buffer[4096];
  while (std::size_t n = vterm_output_read(vt_, buffer, sizeof buffer)) out.append(buffer, n);
  return out;
}

std::string Emulator::KeyBytes(VTermKey key, VTermModifier mods) {
  // Drops whatever is still waiting, so that the result holds this key alone. Replies to the
  // program that are wanted must be taken beforehand.
  TakeOutput();
  vterm_keyboard_key(vt_, key, mods);
  return TakeOutput();
}

std::string Emulator::CharBytes(std::uint32_t cp, VTermModifier mods) {
  TakeOutput();
  vterm_keyboard_unichar(vt_, cp, mods);
  return TakeOutput();
}

std::string Emulator::PasteBytes(std::u32string_view text) {
  TakeOutput();
  // The start and end marks are produced only if the program has asked for bracketed paste.
  vterm_keyboard_start_paste(vt_);
  for (char32_t c : text) vterm_keyboard_unichar(vt_, c, VTERM_MOD_NONE);
  vterm_keyboard_end_paste(vt_);
  return TakeOutput();
}

std::string Emulator::MouseMoveBytes(int column, int row, VTermModifier mods) {
  TakeOutput();
  vterm_mouse_move(vt_, row - 1, column - 1, mods);
  return TakeOutput();
}

// The report carries the position of the last move, so call MouseMoveBytes first. The result is
// empty if the program has not enabled the mouse or the button is already in that state.
std::string Emulator::MouseButtonBytes(int button, bool pressed, VTermModifier mods) {
  TakeOutput();
  vterm_mouse_button(vt_, button, pressed, mods);
  return TakeOutput();
}

VTermScreenCell Emulator::Cell(int column, int row) const {
  if (column < 1 || column > columns_ || row < 1 || row > rows_) throw std::out_of_range("cell outside the terminal");
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  return cell;
}

std::uint32_t Emulator::CharAt(int column, int row) const {
  std::uint32_t c = Cell(column, row).chars[0];
  // A cell never written holds 0 and reads as a blank.
  return c == 0 ? ' ' : c;
}

std::string Emulator::RowText(int row, int first, int last) const {
  std::string text;
  for (int c = first; c <= last; ++c) text += Utf8(CharAt(c, row));
  return text;
}

std::string Emulator::RowText(int row) const { return RowText(row, 1, columns_); }

std::uint8_t Emulator::AttrAt(int column, int row) const {
  VTermScreenCell cell = Cell(column, row);
  int fg = 7, bg = 0;
  // Default, RGB and indexed colours above 15 end up as 7 on 0. Bright yellow, index 11, becomes 8
  // + kPc[3] = 14, or 0x0E.
  if (VTERM_COLOR_IS_INDEXED(&cell.fg) && !VTERM_COLOR_IS_DEFAULT_FG(&cell.fg)) {
    int i = cell.fg.indexed.idx;
    fg = i < 8 ? kPc[i] : i < 16 ? 8 + kPc[i - 8] : 7;
  }
  if (VTERM_COLOR_IS_INDEXED(&cell.bg) && !VTERM_COLOR_IS_DEFAULT_BG(&cell.bg)) {
    int i = cell.bg.indexed.idx;
    // Bright backgrounds fold onto the dark ones, because bit 7 stands for blink.
    bg = i < 8 ? kPc[i] : i < 16 ? kPc[i - 8] : 0;
  }
  return static_cast<std::uint8_t>(fg | (bg << 4) | (cell.attrs.blink ? 0x80 : 0));
}

bool Emulator::BoldAt(int column, int row) const { return Cell(column, row).attrs.bold != 0; }
bool Emulator::UnderlineAt(int column, int row) const { return Cell(column, row).attrs.underline != 0; }
bool Emulator::ReverseAt(int column, int row) const { return Cell(column, row).attrs.reverse != 0; }
bool Emulator::BlinkAt(int column, int row) const { return Cell(column, row).attrs.blink != 0; }

bool Emulator::DefaultColoursAt(int column, int row) const {
  VTermScreenCell cell = Cell(column, row);
  return VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) && VTERM_COLOR_IS_DEFAULT_BG(&cell.bg);
}

int Emulator::CursorColumn() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col + 1;
}

int Emulator::CursorRow() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row + 1;
}

}  // namespace e2e

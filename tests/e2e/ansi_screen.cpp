/*
 * Turns a bulletin's bytes into terminal input, feeds them to the emulator and packs the resulting
 * screen into cells. It also runs the real program through a shell to get such bytes.
 */
#include "ansi_screen.h"

#include <cstdio>

#include "platform/terminal/glyphs.h"

namespace e2e {

svg::ScreenImage ShowAnsiFile(const std::string& bytes, Emulator& emulator) {
  emulator.SetBoldIsBright(true);
  std::string shown = "\x1b[H\x1b[2J";
  // Without a Ctrl-Z find gives npos, and substr then keeps the whole text.
  for (char c : bytes.substr(0, bytes.find('\x1A'))) {
    const auto byte = static_cast<std::uint8_t>(c);
    // Control bytes are the terminal's: ESC and CR LF.
    if (byte < 0x20 || byte == 0x7F) shown += c;
    else shown += platform::terminal::Cp437Glyph(byte);
  }
  emulator.Feed(shown);
  svg::ScreenImage image;
  for (int row = 1; row <= platform::kScreenRows; ++row)
    for (int column = 1; column <= platform::kScreenCols; ++column) {
      const std::uint32_t ch = emulator.CharAt(column, row);
      // A 0 from the emulator is read as a blank, and a character outside code page 437 as '?'.
      const std::uint8_t byte = ch == 0 ? ' ' : platform::terminal::Cp437FromUnicode(ch).value_or('?');
      image.cells[static_cast<std::size_t>((row - 1) * platform::kScreenCols + column - 1)] =
          static_cast<platform::Cell>(byte | emulator.AttrAt(column, row) << 8);
    }
  return image;
}

// Gives an empty string if the pipe cannot be opened; the exit status is not passed on.
std::string OmbplayOutput(const std::string& directory, const std::string& arguments) {
  const std::string command = "cd '" + directory + "' && '" OMBPLAY_BINARY "' " + arguments;
  std::string out;
  if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

}  // namespace e2e

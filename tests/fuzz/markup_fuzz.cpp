// Colour markup as players' names may hold it: any bytes, backticks and
// tildes anywhere, commands cut short. Translating never lets a text grow
// past 255 characters or keep a backtick, and what the console shows is
// exactly the visible text, each character in the colours its commands gave
// it.
#include <algorithm>
#include <cstdint>
#include <string>

#include "display/markup.h"
#include "display/markup_state.h"
#include "fuzz_check.h"
#include "platform/console.h"
#include "platform/headless.h"
#include "platform/pc.h"

namespace {

constexpr std::uint8_t kStartAttr = 0x07;

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// Cursor commands make the screen depend on where they move to; those texts
// are only checked for what the functions return.
bool MovesTheCursor(const std::string& text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '~') continue;
    char c = Upper(text[i + 1]);
    if (c == 'W' || c == 'X' || c == 'Y') return true;
  }
  return false;
}

struct Expected {
  std::string chars;
  std::string attrs;
};

// The tilde commands carried out from their table, independently of the
// library: the characters written and the attribute of each.
Expected Interpret(const std::string& text) {
  Expected out;
  std::uint8_t attr = kStartAttr;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '~') {
      out.chars += text[i];
      out.attrs += static_cast<char>(attr);
      ++i;
      continue;
    }
    if (i + 1 >= text.size()) break;
    char letter = Upper(text[i + 1]);
    std::size_t need = (letter == 'B' || letter == 'F') ? 3 : (letter == 'C') ? 4 : (letter == 'Z') ? 2 : 1;
    if (need == 1) {
      // The tilde alone goes; the next character is text, even a tilde.
      out.chars += text[i + 1];
      out.attrs += static_cast<char>(attr);
      i += 2;
      continue;
    }
    if (i + need > text.size()) break;  // cut short: dropped without effect
    auto hex = [](char c) -> std::uint8_t { return display::HexDigitValue(c); };
    if (letter == 'B') attr = static_cast<std::uint8_t>((attr & 0x8F) | ((hex(text[i + 2]) & 7) << 4));
    if (letter == 'F') attr = static_cast<std::uint8_t>((attr & 0x70) | hex(text[i + 2]));
    if (letter == 'C') {
      std::uint8_t high = hex(text[i + 2]);
      attr = static_cast<std::uint8_t>((high >= 8 ? 0x80 : 0) | ((high & 7) << 4) | hex(text[i + 3]));
    }
    i += need;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first byte says whether backtick translation is on.
  if (size == 0) return 0;
  bool translation = (data[0] & 1) != 0;
  std::string text(reinterpret_cast<const char*>(data) + 1, std::min<std::size_t>(size - 1, 300));

  display::BacktickTranslation = translation;
  std::string translated = display::TranslateBackticks(text);
  FUZZ_CHECK(translated.size() <= display::kMaxText);
  FUZZ_CHECK(translated.find('`') == std::string::npos);

  std::string visible = display::StripMarkup(text);
  FUZZ_CHECK(visible.size() <= display::kMaxText);
  if (translation) FUZZ_CHECK(visible.find('`') == std::string::npos);

  headless::Start();
  platform::console::InitConsole();
  platform::console::ClearScreen();
  display::WriteMarkup(text);

  std::string acted = translation ? translated : text.substr(0, display::kMaxText);
  if (MovesTheCursor(acted)) return 0;
  Expected expected = Interpret(acted);
  FUZZ_CHECK(expected.chars == visible);
  for (std::size_t i = 0; i < expected.chars.size(); ++i) {
    int column = static_cast<int>(i % platform::kScreenCols) + 1;
    int row = static_cast<int>(i / platform::kScreenCols) + 1;
    FUZZ_CHECK(headless::CharAt(column, row) == static_cast<std::uint8_t>(expected.chars[i]));
    FUZZ_CHECK(headless::AttrAt(column, row) == static_cast<std::uint8_t>(expected.attrs[i]));
  }
  // Nothing beyond the text was written, and the cursor stands behind it.
  int end = static_cast<int>(expected.chars.size());
  FUZZ_CHECK(headless::CursorColumn() == end % platform::kScreenCols + 1);
  FUZZ_CHECK(headless::CursorRow() == end / platform::kScreenCols + 1);
  for (int i = end; i < 4 * platform::kScreenCols; ++i)
    FUZZ_CHECK(headless::CharAt(i % platform::kScreenCols + 1, i / platform::kScreenCols + 1) == ' ');
  return 0;
}

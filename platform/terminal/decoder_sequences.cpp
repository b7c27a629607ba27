// What a whole escape sequence from the terminal means: the SS3 and CSI
// keys with their modifiers, the rxvt and Linux console variants, and the
// mouse reports in the SGR and X10 encodings.
#include "platform/terminal/decoder.h"

#include <charconv>
#include <optional>

#include "platform/terminal/decoder_parts.h"

namespace platform::terminal {
namespace {

std::vector<int> Numbers(const std::string& params) {
  std::vector<int> numbers;
  std::size_t i = 0;
  while (true) {
    std::size_t end = params.find(';', i);
    std::string_view field(params.data() + i, (end == std::string::npos ? params.size() : end) - i);
    // Sub-parameters after ':' carry nothing the PC keyboard knows.
    field = field.substr(0, field.find(':'));
    int value = -1;
    if (!field.empty()) std::from_chars(field.data(), field.data() + field.size(), value);
    numbers.push_back(value);
    if (end == std::string::npos) break;
    i = end + 1;
  }
  return numbers;
}

int Param(const std::vector<int>& numbers, std::size_t index, int fallback) {
  return index < numbers.size() && numbers[index] >= 0 ? numbers[index] : fallback;
}

// The keys that SS3 and CSI sequences end with the same letter: the cursor
// keys, Home, End and the keypad's 5, and rxvt's lower-case cursor letters.
std::optional<Key> CursorKey(std::uint8_t final) {
  switch (final) {
    case 'A': case 'a': return Key::Up;
    case 'B': case 'b': return Key::Down;
    case 'C': case 'c': return Key::Right;
    case 'D': case 'd': return Key::Left;
    case 'H': return Key::Home;
    case 'F': return Key::End;
    case 'E': return Key::Keypad5;
    default: return std::nullopt;
  }
}

}  // namespace

Mods ModsFromParameter(int parameter) {
  int bits = parameter > 1 ? parameter - 1 : 0;
  return Mods{(bits & 1) != 0, (bits & 4) != 0, (bits & 2) != 0 || (bits & 8) != 0};
}

void KeyDecoder::DispatchSs3(std::uint8_t final, std::vector<InputEvent>& out) {
  bool hasMods = !params_.empty() || seqAlt_;
  Mods mods = Merge(ModsFromParameter(params_.empty() ? 1 : std::stoi(params_)), Mods{.alt = seqAlt_});
  if (std::optional<Key> key = CursorKey(final)) {
    // rxvt sends Ctrl+cursor keys as SS3 and a lower-case letter.
    const bool rxvt = final >= 'a';
    EmitKey(*key, rxvt ? Merge(mods, Mods{.ctrl = true}) : mods, rxvt || hasMods, out);
    return;
  }
  switch (final) {
    case 'P': EmitKey(Key::F1, mods, hasMods, out); return;
    case 'Q': EmitKey(Key::F2, mods, hasMods, out); return;
    case 'R': EmitKey(Key::F3, mods, hasMods, out); return;
    case 'S': EmitKey(Key::F4, mods, hasMods, out); return;
    case 'M': EmitKey(Key::Enter, mods, hasMods, out); return;
    default: break;
  }
  // The application keypad's characters.
  static constexpr std::string_view kKeypad = "jklmnopqrstuvwxyzX";
  static constexpr std::string_view kKeypadChars = "*+,-./0123456789?=";
  std::size_t at = kKeypad.find(static_cast<char>(final));
  if (at != std::string_view::npos && kKeypadChars[at] != '?') EmitChar(kKeypadChars[at], mods, out);
}

void KeyDecoder::DispatchCsi(std::uint8_t final, std::vector<InputEvent>& out) {
  std::vector<int> p = Numbers(params_);
  if (leader_ == "<" && (final == 'M' || final == 'm')) {
    SgrMouse(p, final == 'm', out);
    return;
  }
  if (!leader_.empty()) {
    if (leader_ == "?" && final == 'c') ++daReplies_;
    return;  // replies and reports that are no keys
  }
  if (!intermediates_.empty()) return;
  Mods alt{.alt = seqAlt_};
  bool hasMods = p.size() > 1 || seqAlt_;
  Mods mods = Merge(ModsFromParameter(Param(p, 1, 1)), alt);
  if (std::optional<Key> key = CursorKey(final == 'G' ? 'E' : final)) {
    // rxvt sends Shift+cursor keys as CSI and a lower-case letter.
    const bool rxvt = final >= 'a';
    EmitKey(*key, rxvt ? Merge(mods, Mods{.shift = true}) : mods, rxvt || hasMods, out);
    return;
  }
  switch (final) {
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      // CSI 1 ; m R is F3 with modifiers; any other row is a cursor report.
      if (Param(p, 0, 1) == 1) EmitKey(static_cast<Key>(static_cast<int>(Key::F1) + (final - 'P')), mods, hasMods, out);
      return;
    case 'Z': EmitKey(Key::Tab, Merge(mods, Mods{.shift = true}), true, out); return;
    case 'u': {
      int code = Param(p, 0, -1);
      switch (code) {
        case 9: EmitKey(Key::Tab, mods, true, out); return;
        case 13: EmitKey(Key::Enter, mods, true, out); return;
        case 27: EmitKey(Key::Esc, mods, true, out); return;
        case 8:
        case 127: EmitKey(Key::Backspace, mods, true, out); return;
        default:
          if (code >= 0) EmitCodePoint(static_cast<std::uint32_t>(code), mods, out);
          return;
      }
    }
    case '~': {
      int number = Param(p, 0, -1);
      if (number == 200) {
        state_ = State::Paste;
        pasteMatch_ = 0;
        utf8Held_.clear();
        return;
      }
      if (number == 27 && p.size() >= 3) {
        // xterm's modifyOtherKeys: CSI 27 ; modifiers ; character ~
        Mods other = Merge(ModsFromParameter(Param(p, 1, 1)), alt);
        int code = Param(p, 2, -1);
        if (code == 9) EmitKey(Key::Tab, other, true, out);
        else if (code == 13) EmitKey(Key::Enter, other, true, out);
        else if (code == 27) EmitKey(Key::Esc, other, true, out);
        else if (code == 8 || code == 127) EmitKey(Key::Backspace, other, true, out);
        else if (code >= 0) EmitCodePoint(static_cast<std::uint32_t>(code), other, out);
        return;
      }
      TildeKey(number, mods, hasMods, out);
      return;
    }
    // rxvt: '^' Ctrl, '$' Shift, '@' Ctrl+Shift on the numbered keys.
    case '^': TildeKey(Param(p, 0, -1), Merge(mods, Mods{.ctrl = true}), true, out); return;
    case '$': TildeKey(Param(p, 0, -1), Merge(mods, Mods{.shift = true}), true, out); return;
    case '@': TildeKey(Param(p, 0, -1), Merge(mods, Mods{.shift = true, .ctrl = true}), true, out); return;
    default:
      return;
  }
}

void KeyDecoder::TildeKey(int number, Mods mods, bool hasMods, std::vector<InputEvent>& out) {
  auto f = [](int n) { return static_cast<Key>(static_cast<int>(Key::F1) + n - 1); };
  Mods shifted = Merge(mods, Mods{.shift = true});
  int shiftBase = options_.rxvtShiftedFunctionKeys ? 2 : 0;  // rxvt starts at Shift+F3
  switch (number) {
    case 1: case 7: EmitKey(Key::Home, mods, hasMods, out); return;
    case 2: EmitKey(Key::Ins, mods, hasMods, out); return;
    case 3: EmitKey(Key::Del, mods, hasMods, out); return;
    case 4: case 8: EmitKey(Key::End, mods, hasMods, out); return;
    case 5: EmitKey(Key::PgUp, mods, hasMods, out); return;
    case 6: EmitKey(Key::PgDn, mods, hasMods, out); return;
    case 11: case 12: case 13: case 14: case 15: EmitKey(f(number - 10), mods, hasMods, out); return;
    case 17: case 18: case 19: case 20: case 21: EmitKey(f(number - 11), mods, hasMods, out); return;
    case 23: case 24: EmitKey(f(number - 12), mods, hasMods, out); return;
    case 25: case 26: EmitKey(f(shiftBase + number - 24), shifted, true, out); return;
    case 28: case 29: EmitKey(f(shiftBase + number - 25), shifted, true, out); return;
    case 31: case 32: case 33: case 34: EmitKey(f(shiftBase + number - 26), shifted, true, out); return;
    default: return;
  }
}

void KeyDecoder::SgrMouse(const std::vector<int>& params, bool release, std::vector<InputEvent>& out) {
  if (params.size() < 3) return;
  MouseReport(Param(params, 0, 0), Param(params, 1, 1), Param(params, 2, 1), release, out);
}

void KeyDecoder::MouseReport(int code, int column, int row, bool release, std::vector<InputEvent>& out) {
  if (code < 0 || (code & (64 | 128)) != 0) return;  // wheel and extra buttons
  static constexpr std::uint16_t kBit[] = {1, 4, 2, 0};  // left, middle, right, none
  std::uint16_t bit = kBit[code & 3];
  bool motion = (code & 32) != 0;
  if ((code & 3) == 3 && release) {
    buttons_ = 0;  // X10 does not say which button went up
  } else if (release) {
    buttons_ = static_cast<std::uint16_t>(buttons_ & ~bit);
  } else if (!motion) {
    buttons_ = static_cast<std::uint16_t>(buttons_ | bit);
  }
  InputEvent e;
  e.kind = InputEvent::Kind::Mouse;
  e.buttons = buttons_;
  e.column = column;
  e.row = row;
  e.shift = ShiftBits(Mods{(code & 4) != 0, (code & 16) != 0, (code & 8) != 0});
  out.push_back(e);
}

}  // namespace platform::terminal

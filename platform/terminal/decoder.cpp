/*
 * Cuts terminal input into keys, characters, pasted text and whole sequences with a state machine.
 * Feed first lets Expire settle what the clock has ended, then hands the bytes one at a time to
 * Byte, which acts on state_ and gathers a sequence in leader_, params_ and intermediates_. A
 * finished sequence goes to DispatchCsi, DispatchSs3 or MouseReport. Keys and characters pass
 * through EmitKey or EmitChar, which look up the key pair and append it through Emit. When no
 * input comes, Deadline tells when Expire is due, so both must be given times from the same clock.
 */
#include "platform/terminal/decoder.h"

#include "platform/terminal/decoder_parts.h"
#include "platform/terminal/glyphs.h"
#include "platform/utf8.h"

namespace platform::terminal {
namespace {

constexpr std::uint8_t kEsc = 0x1B;
// A sequence that has started but not finished after this long is noise.
constexpr std::uint64_t kAbandonMs = 1000;
// A paste arrives in one stream; a paste start whose end never comes (noise
// on the link) must not leave Enter and Esc ignored for good.
constexpr std::uint64_t kPasteSilenceMs = 2000;
// Counts parameter and intermediate bytes together, without the leader.
constexpr std::size_t kLongestSequence = 64;
// ESC occurs only at its start, which PasteByte relies on when a partial match fails.
constexpr std::string_view kPasteEnd = "\x1b[201~";

}  // namespace

KeyDecoder::KeyDecoder(DecoderOptions options) : options_(std::move(options)) {}

// A paste is timed from the last input, so a long one stays open while bytes keep coming; the
// other states are timed from the start of their sequence. With a delay of 25, an ESC fed at 1000
// is due at 1025.
std::optional<std::uint64_t> KeyDecoder::Deadline() const {
  switch (state_) {
    case State::Ground:
      return std::nullopt;
    case State::Paste:
      return now_ + kPasteSilenceMs;
    case State::Esc:
    case State::EscEsc:
      return seqStart_ + options_.escDelayMs;
    case State::Csi:
    case State::Ss3:
      // An introducer alone may still be Alt+[ or Alt+O, so it waits only the escape delay; once a
      // parameter has come it can only be a sequence and gets the longer limit.
      if (leader_.empty() && params_.empty() && intermediates_.empty())
        return seqStart_ + options_.escDelayMs;
      return seqStart_ + kAbandonMs;
    default:
      return seqStart_ + kAbandonMs;
  }
}

void KeyDecoder::Expire(std::uint64_t nowMs, std::vector<InputEvent>& out) {
  auto deadline = Deadline();
  if (!deadline || nowMs < *deadline) return;
  State was = state_;
  bool bare = leader_.empty() && params_.empty() && intermediates_.empty();
  state_ = State::Ground;
  switch (was) {
    case State::Esc:
      EmitKey(Key::Esc, {}, false, out);
      break;
    case State::EscEsc:
      EmitKey(Key::Esc, Mods{.alt = true}, true, out);
      break;
    case State::Csi:
      // ESC [ with nothing after it was Alt+[.
      if (bare) EmitChar('[', Mods{.alt = true}, out);
      break;
    case State::Ss3:
      if (bare) EmitChar('O', Mods{.alt = true}, out);
      break;
    case State::Paste:
      pasteMatch_ = 0;
      utf8Held_.clear();
      break;
    default:
      break;  // a broken sequence or character is dropped
  }
}

void KeyDecoder::Feed(std::string_view bytes, std::uint64_t nowMs, std::vector<InputEvent>& out) {
  // Must come before the new bytes are read: with a delay of 25, ESC at 1000 and '[' at 1030 are
  // the Esc key and a '[', while '[' at 1010 would start a CSI sequence.
  Expire(nowMs, out);
  // An empty read is no input: it must not restart a paste's silence.
  if (bytes.empty()) return;
  now_ = nowMs;
  for (char c : bytes) {
    // Later bytes of a sequence leave its start alone, so a slow trickle cannot extend the limit.
    if (state_ == State::Ground) seqStart_ = nowMs;
    Byte(static_cast<std::uint8_t>(c), out);
  }
}

// A byte that breaks off a sequence is read again by calling Byte from within. Each such branch
// sets state_ to Ground first, so the inner call goes to GroundByte and the recursion is one level
// deep.
void KeyDecoder::Byte(std::uint8_t b, std::vector<InputEvent>& out) {
  switch (state_) {
    case State::Ground:
      GroundByte(b, false, out);
      return;
    case State::Paste:
      PasteByte(b, out);
      return;
    case State::Esc:
      state_ = State::Ground;
      if (b == '[' || b == 'O') {
        state_ = b == '[' ? State::Csi : State::Ss3;
        seqAlt_ = false;
        leader_.clear();
        params_.clear();
        intermediates_.clear();
      } else if (b == kEsc) {
        state_ = State::EscEsc;
      } else {
        GroundByte(b, true, out);
      }
      return;
    // ESC ESC [ A is Alt+Up, so the second ESC is held until the next byte. ESC ESC x gives
    // Alt+Esc and then a plain x.
    case State::EscEsc:
      if (b == '[' || b == 'O') {
        state_ = b == '[' ? State::Csi : State::Ss3;
        seqAlt_ = true;
        leader_.clear();
        params_.clear();
        intermediates_.clear();
        return;
      }
      state_ = State::Ground;
      EmitKey(Key::Esc, Mods{.alt = true}, true, out);
      Byte(b, out);
      return;
    case State::CsiSkip:
      if (b >= 0x20 && b <= 0x3F) return;
      state_ = State::Ground;
      if (b < 0x20 || b > 0x7E) Byte(b, out);
      return;
    case State::CsiBracket:
      state_ = State::Ground;
      // The Linux console's F1-F5.
      if (b >= 'A' && b <= 'E')
        EmitKey(static_cast<Key>(static_cast<int>(Key::F1) + (b - 'A')), Mods{.alt = seqAlt_}, seqAlt_, out);
      return;
    // Three raw bytes, each offset by 32: 0x20 0x21 0x21 is code 0 at column 1, row 1, the left
    // button pressed in the top left cell. Low bits 3 without the wheel bit 64 mean a release.
    case State::X10:
      x10_.push_back(static_cast<char>(b));
      if (x10_.size() == 3) {
        state_ = State::Ground;
        int code = static_cast<std::uint8_t>(x10_[0]) - 32;
        MouseReport(code, static_cast<std::uint8_t>(x10_[1]) - 32, static_cast<std::uint8_t>(x10_[2]) - 32,
                    (code & 3) == 3 && (code & 64) == 0, out);
      }
      return;
    case State::Utf8:
      switch (Utf8Continue(b)) {
        case Utf8Step::More:
          return;
        case Utf8Step::Done:
          state_ = State::Ground;
          EmitCodePoint(utf8Cp_, Mods{.alt = seqAlt_}, out);
          return;
        case Utf8Step::Broken:
          state_ = State::Ground;
          Byte(b, out);
          return;
      }
      return;
    case State::Ss3:
      // The limit of four digits keeps std::stoi in DispatchSs3 within the range of int.
      if (b >= '0' && b <= '9' && params_.size() < 4) {
        params_.push_back(static_cast<char>(b));
        return;
      }
      state_ = State::Ground;
      if (b >= 0x40 && b <= 0x7E) {
        DispatchSs3(b, out);
      } else {
        Byte(b, out);
      }
      return;
    case State::Csi:
      // These bytes are special only directly after ESC [. An SGR mouse report also ends in 'M',
      // but its '<' has filled leader_ by then, so it reaches DispatchCsi.
      if (leader_.empty() && params_.empty() && intermediates_.empty()) {
        if (b == '[') {
          state_ = State::CsiBracket;
          return;
        }
        if (b == 'M') {
          state_ = State::X10;
          x10_.clear();
          return;
        }
        if (b >= 0x3C && b <= 0x3F) {
          leader_.push_back(static_cast<char>(b));
          return;
        }
      }
      if (params_.size() + intermediates_.size() >= kLongestSequence) {
        state_ = State::CsiSkip;  // too long to mean anything: skipped whole
        return;
      }
      if (b >= 0x30 && b <= 0x3B && intermediates_.empty()) {
        params_.push_back(static_cast<char>(b));
        return;
      }
      // rxvt ends a Shift+key number with '$', which is otherwise an
      // intermediate byte.
      if (b == '$' && leader_.empty() && !params_.empty() && intermediates_.empty()) {
        state_ = State::Ground;
        DispatchCsi(b, out);
        return;
      }
      if (b >= 0x20 && b <= 0x2F) {
        intermediates_.push_back(static_cast<char>(b));
        return;
      }
      // Has to precede the dispatch: DispatchCsi sets state_ to Paste on ESC [ 200 ~, and a reset
      // afterwards would undo that.
      state_ = State::Ground;
      if (b >= 0x40 && b <= 0x7E) {
        DispatchCsi(b, out);
      } else {
        Byte(b, out);  // a control byte breaks the sequence and stands alone
      }
      return;
  }
}

void KeyDecoder::GroundByte(std::uint8_t b, bool alt, std::vector<InputEvent>& out) {
  Mods mods{.alt = alt};
  // A byte read again after a broken sequence arrives here without Feed having seen Ground, so its
  // clock starts now. With alt the clock keeps running from the ESC before it.
  if (!alt) seqStart_ = now_;
  if (b == kEsc) {
    state_ = State::Esc;
    return;
  }
  if (b < 0x20 || b == 0x7F) {
    EmitControl(b, mods, out);
    return;
  }
  if (b < 0x80) {
    EmitChar(b, mods, out);
    return;
  }
  if (!options_.utf8) {
    // A Latin-1 byte equals its code point: 0xE9 is U+00E9.
    EmitCodePoint(b, mods, out);
    return;
  }
  if (Utf8Start(b)) {
    state_ = State::Utf8;
    seqAlt_ = alt;
    utf8InPaste_ = false;
  }
}

bool KeyDecoder::Utf8Start(std::uint8_t b) {
  utf8Held_.assign(1, static_cast<char>(b));
  if (DecodeUtf8(utf8Held_).kind == Utf8Char::Kind::Partial) return true;
  utf8Held_.clear();
  return false;  // not a lead byte: dropped
}

// E2 82 AC gives More, then Done with U+20AC in utf8Cp_. E2 followed by 'A' gives Broken, and the
// caller reads the 'A' afresh.
KeyDecoder::Utf8Step KeyDecoder::Utf8Continue(std::uint8_t b) {
  utf8Held_ += static_cast<char>(b);
  const Utf8Char c = DecodeUtf8(utf8Held_);
  if (c.kind == Utf8Char::Kind::Partial) return Utf8Step::More;
  utf8Held_.clear();
  if (c.kind == Utf8Char::Kind::Char) {
    utf8Cp_ = c.codePoint;
    return Utf8Step::Done;
  }
  // What came before b is dropped. An overlong form, a surrogate or a value
  // past Unicode is refused at its second byte, and the continuation bytes
  // after it are dropped on their own.
  return Utf8Step::Broken;
}

// The bytes matched so far need no buffer, since they equal the start of kPasteEnd; pasteMatch_
// alone carries them across reads. After ESC [ 2 x, the '[' and '2' go to PasteContent and then x
// is read.
void KeyDecoder::PasteByte(std::uint8_t b, std::vector<InputEvent>& out) {
  if (b == static_cast<std::uint8_t>(kPasteEnd[pasteMatch_])) {
    if (++pasteMatch_ == kPasteEnd.size()) {
      pasteMatch_ = 0;
      utf8Held_.clear();
      state_ = State::Ground;
    }
    return;
  }
  if (pasteMatch_ > 0) {
    // Not the end after all: what was held is pasted text (its ESC dropped).
    std::size_t held = pasteMatch_;
    pasteMatch_ = 0;
    for (std::size_t i = 1; i < held; ++i) PasteContent(static_cast<std::uint8_t>(kPasteEnd[i]), out);
    // With pasteMatch_ at 0 again, b may itself be the ESC that opens the real end marker. No
    // shorter match can be hidden in the held bytes, as none after the first is an ESC.
    PasteByte(b, out);
    return;
  }
  PasteContent(b, out);
}

// A character in progress is tracked by utf8Held_ and utf8InPaste_ instead of State::Utf8, because
// state_ has to stay Paste for the end marker to be recognised.
void KeyDecoder::PasteContent(std::uint8_t b, std::vector<InputEvent>& out) {
  if (!utf8Held_.empty() && utf8InPaste_) {
    switch (Utf8Continue(b)) {
      case Utf8Step::More:
        return;
      case Utf8Step::Done:
        EmitCodePoint(utf8Cp_, {}, out);
        return;
      case Utf8Step::Broken:
        break;  // b stands on its own
    }
  }
  // Pasted text is characters only: line ends, tabs and escapes are not keys.
  if (b < 0x20 || b == 0x7F) return;
  if (b < 0x80) {
    EmitChar(b, {}, out);
  } else if (!options_.utf8) {
    EmitCodePoint(b, {}, out);
  } else if (Utf8Start(b)) {
    utf8InPaste_ = true;
  }
}

// hasMods means the input itself settled the modifiers; only without it are the console's held
// ones merged in. A key with no pair for its modifiers produces no event.
void KeyDecoder::EmitKey(Key key, Mods mods, bool hasMods, std::vector<InputEvent>& out) {
  if (!hasMods && options_.consoleModifiers) {
    if (auto held = options_.consoleModifiers()) mods = Merge(mods, *held);
  }
  if (auto pair = PairForKey(key, mods)) Emit(*pair, mods, out);
}

// Passing mods.alt as hasMods lets a plain Tab, Enter or Backspace still pick up the console's
// modifiers. Line feed counts as Ctrl+Enter, since Enter itself sends 0x0D.
void KeyDecoder::EmitControl(std::uint8_t b, Mods mods, std::vector<InputEvent>& out) {
  switch (b) {
    case 0x08:
    case 0x7F: EmitKey(Key::Backspace, mods, mods.alt, out); return;
    case 0x09: EmitKey(Key::Tab, mods, mods.alt, out); return;
    case 0x0D: EmitKey(Key::Enter, mods, mods.alt, out); return;
    case 0x0A: EmitKey(Key::Enter, Merge(mods, Mods{.ctrl = true}), true, out); return;
    case 0x00: EmitChar('2', Merge(mods, Mods{.ctrl = true}), out); return;
    case 0x1C: EmitChar('\\', Merge(mods, Mods{.ctrl = true}), out); return;
    case 0x1D: EmitChar(']', Merge(mods, Mods{.ctrl = true}), out); return;
    case 0x1E: EmitChar('6', Merge(mods, Mods{.ctrl = true}), out); return;
    case 0x1F: EmitChar('-', Merge(mods, Mods{.ctrl = true}), out); return;
    case kEsc: EmitKey(Key::Esc, mods, mods.alt, out); return;
    // For example 0x03 becomes 'a' + 3 - 1 = 'c' with Ctrl.
    default:
      // Ctrl+A ... Ctrl+Z
      EmitChar(static_cast<std::uint8_t>('a' + b - 1), Merge(mods, Mods{.ctrl = true}), out);
      return;
  }
}

// Takes a code page 437 byte. A plain 'A' arrives with no word of Shift, so Shift is inferred from
// the character before the pair is looked up and the shift state reported.
void KeyDecoder::EmitChar(std::uint8_t ch, Mods mods, std::vector<InputEvent>& out) {
  if (CharNeedsShift(ch)) mods.shift = true;
  if (auto pair = PairForChar(ch, mods)) Emit(*pair, mods, out);
}

void KeyDecoder::EmitCodePoint(std::uint32_t cp, Mods mods, std::vector<InputEvent>& out) {
  if (cp < 0x80 && (cp < 0x20 || cp == 0x7F)) {
    EmitControl(static_cast<std::uint8_t>(cp), mods, out);
    return;
  }
  if (cp < 0x80) {
    // Ctrl with 'A' (65) becomes 'a' (97), so EmitChar does not infer a Shift from the capital;
    // one already in mods stays.
    if (mods.ctrl && cp >= 'A' && cp <= 'Z') cp += 'a' - 'A';
    EmitChar(static_cast<std::uint8_t>(cp), mods, out);
    return;
  }
  // Characters that code page 437 lacks are dropped.
  if (auto byte = Cp437FromUnicode(cp)) EmitChar(*byte, mods, out);
}

void KeyDecoder::Emit(KeyPair pair, Mods mods, std::vector<InputEvent>& out) {
  InputEvent e;
  e.pair = pair;
  e.shift = ShiftBits(mods);
  out.push_back(e);
}

}  // namespace platform::terminal

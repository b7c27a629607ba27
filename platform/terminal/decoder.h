// Terminal input, byte by byte, turned into what the PC keyboard and mouse
// driver would have reported: key pairs with their shift state and mouse
// reports with the buttons held. A sequence split across reads is kept until
// it is whole; a lone ESC is the Esc key once nothing has followed it for the
// escape delay.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keys.h"
#include "platform/pc.h"

namespace platform::terminal {

struct InputEvent {
  enum class Kind { Key, Mouse };
  Kind kind = Kind::Key;
  KeyPair pair{};
  std::uint16_t shift = 0;
  // Mouse: buttons held after the report (bit 0 left, 1 right, 2 middle) and
  // the cell under the pointer, 1-based, as the terminal gave it.
  std::uint16_t buttons = 0;
  int column = 0, row = 0;
};

struct DecoderOptions {
  std::uint32_t escDelayMs = 25;
  // Input bytes are UTF-8; otherwise each byte is a Latin-1 character.
  bool utf8 = true;
  // rxvt numbers Shift+F3 ... Shift+F10 as 25 ... 34; the others (the Linux
  // console, xterm's VT220 keys) give those numbers to Shift+F1 ... Shift+F8.
  bool rxvtShiftedFunctionKeys = false;
  // On the Linux console the modifiers are not in the sequences; when set,
  // this reads the ones held now, for a key that came without them.
  std::function<std::optional<Mods>()> consoleModifiers;
};

class KeyDecoder {
 public:
  explicit KeyDecoder(DecoderOptions options = {});

  // Bytes that arrived at nowMs (the machine's clock).
  void Feed(std::string_view bytes, std::uint64_t nowMs, std::vector<InputEvent>& out);
  // Time has passed without input: completes a lone ESC when its delay is up.
  void Expire(std::uint64_t nowMs, std::vector<InputEvent>& out);
  // When Expire next has something to do; nullopt when nothing is pending.
  std::optional<std::uint64_t> Deadline() const;

  bool InPaste() const { return state_ == State::Paste; }
  // Replies to a device-attributes request seen so far (the session asks for
  // one to know that input in flight has all arrived).
  int DeviceAttributeReplies() const { return daReplies_; }

 private:
  enum class State { Ground, Esc, EscEsc, Csi, CsiSkip, CsiBracket, Ss3, X10, Utf8, Paste };

  void Byte(std::uint8_t b, std::vector<InputEvent>& out);
  void GroundByte(std::uint8_t b, bool alt, std::vector<InputEvent>& out);
  void PasteByte(std::uint8_t b, std::vector<InputEvent>& out);
  void PasteContent(std::uint8_t b, std::vector<InputEvent>& out);
  void DispatchCsi(std::uint8_t final, std::vector<InputEvent>& out);
  void DispatchSs3(std::uint8_t final, std::vector<InputEvent>& out);
  void TildeKey(int number, Mods mods, bool hasMods, std::vector<InputEvent>& out);
  void SgrMouse(const std::vector<int>& params, bool release, std::vector<InputEvent>& out);
  void MouseReport(int code, int column, int row, bool release, std::vector<InputEvent>& out);

  void EmitKey(Key key, Mods mods, bool hasMods, std::vector<InputEvent>& out);
  void EmitControl(std::uint8_t b, Mods mods, std::vector<InputEvent>& out);
  void EmitChar(std::uint8_t ch, Mods mods, std::vector<InputEvent>& out);
  void EmitCodePoint(std::uint32_t cp, Mods mods, std::vector<InputEvent>& out);
  void Emit(KeyPair pair, Mods mods, std::vector<InputEvent>& out);

  // UTF-8 in progress, read by the shared strict decoder: Start is false for
  // a byte that begins no character; Done leaves the character in utf8Cp_;
  // Broken hands the byte back to be read on its own.
  bool Utf8Start(std::uint8_t b);
  enum class Utf8Step { More, Done, Broken };
  Utf8Step Utf8Continue(std::uint8_t b);

  DecoderOptions options_;
  State state_ = State::Ground;
  // When the byte being decoded arrived; a sequence starts its clock then,
  // also when it begins by breaking off another one.
  std::uint64_t now_ = 0;
  std::uint64_t seqStart_ = 0;
  bool seqAlt_ = false;
  std::string leader_, params_, intermediates_;
  std::string x10_;
  std::string utf8Held_;
  std::uint32_t utf8Cp_ = 0;
  bool utf8InPaste_ = false;
  std::size_t pasteMatch_ = 0;
  std::uint16_t buttons_ = 0;
  int daReplies_ = 0;
};

// The modifiers of an xterm modifier parameter (2 Shift, 3 Alt, 5 Ctrl, and
// their sums; Meta counts as Alt).
Mods ModsFromParameter(int parameter);

}  // namespace platform::terminal

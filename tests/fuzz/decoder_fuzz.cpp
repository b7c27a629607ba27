// Terminal input as it may come over a noisy link: any bytes, in any
// pieces, at any moments. The decoder must never fail, every event it gives
// must be one the PC could report, and cutting the input into pieces that
// arrive at the same moment must not change what it decodes.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "platform/terminal/decoder.h"

namespace {

using platform::terminal::DecoderOptions;
using platform::terminal::InputEvent;
using platform::terminal::KeyDecoder;

bool SameEvents(const std::vector<InputEvent>& a, const std::vector<InputEvent>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const InputEvent& x = a[i];
    const InputEvent& y = b[i];
    if (x.kind != y.kind || x.shift != y.shift) return false;
    if (x.kind == InputEvent::Kind::Key && (x.pair.ch != y.pair.ch || x.pair.scan != y.pair.scan)) return false;
    if (x.kind == InputEvent::Kind::Mouse &&
        (x.buttons != y.buttons || x.column != y.column || x.row != y.row))
      return false;
  }
  return true;
}

void CheckEvent(const InputEvent& e) {
  // Only Shift, Ctrl and Alt are ever reported by a terminal.
  FUZZ_CHECK((e.shift & ~0x0F) == 0);
  if (e.kind == InputEvent::Kind::Mouse) FUZZ_CHECK(e.buttons <= 7);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first byte sets the options; the rest is pieces and pauses.
  if (size == 0) return 0;
  std::uint8_t flags = data[0];
  FuzzedDataProvider in(data + 1, size - 1);
  DecoderOptions options;
  options.utf8 = (flags & 1) == 0;
  options.rxvtShiftedFunctionKeys = (flags & 2) != 0;
  options.escDelayMs = 25;

  KeyDecoder pieces(options);  // fed piece by piece
  KeyDecoder bytes(options);   // fed the same pieces one byte at a time
  std::vector<InputEvent> fromPieces, fromBytes;
  std::uint64_t now = 0;
  while (in.remaining_bytes() > 0) {
    now += in.ConsumeIntegralInRange<std::uint32_t>(0, 60);
    std::string piece = in.ConsumeRandomLengthString(64);
    pieces.Expire(now, fromPieces);
    bytes.Expire(now, fromBytes);
    FUZZ_CHECK(pieces.Deadline() == bytes.Deadline());
    pieces.Feed(piece, now, fromPieces);
    for (char c : piece) bytes.Feed(std::string_view(&c, 1), now, fromBytes);
    FUZZ_CHECK(pieces.InPaste() == bytes.InPaste());
  }
  // Long after the last byte nothing is pending but an unfinished paste.
  now += 5000;
  pieces.Expire(now, fromPieces);
  bytes.Expire(now, fromBytes);
  FUZZ_CHECK(!pieces.Deadline().has_value());
  FUZZ_CHECK(!bytes.Deadline().has_value());

  FUZZ_CHECK(SameEvents(fromPieces, fromBytes));
  for (const InputEvent& e : fromPieces) CheckEvent(e);
  return 0;
}

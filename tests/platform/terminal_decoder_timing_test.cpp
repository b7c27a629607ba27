// Found by fuzzing the decoder: a key sequence whose ESC breaks off an
// unfinished character or sequence, with the rest of it arriving in a later
// read, must still be one key. It used to inherit the start time of what it
// broke off, so its ESC timed out at once and the rest was typed as text.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/terminal/decoder.h"

namespace {

using platform::terminal::InputEvent;
using platform::terminal::KeyDecoder;

struct Case {
  const char* what;
  std::vector<std::pair<std::uint64_t, std::string>> reads;  // arrival time, bytes
  std::uint8_t scan;                                         // the one key expected
};

TEST(DecoderTiming, ASequenceThatBreaksOffAnotherKeepsItsOwnEscapeDelay) {
  const Case cases[] = {
      {"after a UTF-8 lead byte left unfinished", {{0, "\xCF"}, {100, "\x1B"}, {110, "[A"}}, 0x48},
      {"after a CSI cut off by the ESC", {{0, "\x1B[1"}, {500, "\x1B"}, {510, "[B"}}, 0x50},
      {"after a doubled ESC", {{0, "\x1B\x1B"}, {5, "\x1B"}, {28, "[6~"}}, 0x51},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder;
    std::vector<InputEvent> events;
    for (const auto& [at, bytes] : c.reads) decoder.Feed(bytes, at, events);
    decoder.Expire(10'000, events);
    // The doubled ESC is Alt+Esc of its own; only the key after it counts.
    if (!events.empty() && events.front().pair.scan == 0x01) events.erase(events.begin());
    ASSERT_EQ(events.size(), 1u) << c.what;
    EXPECT_EQ(events[0].kind, InputEvent::Kind::Key) << c.what;
    EXPECT_EQ(events[0].pair.ch, 0xE0) << c.what;
    EXPECT_EQ(events[0].pair.scan, c.scan) << c.what;
  }
}

// A lone ESC is still the Esc key once its delay has passed, however it
// began.
TEST(DecoderTiming, ALoneEscAfterABrokenCharacterIsStillEsc) {
  KeyDecoder decoder;
  std::vector<InputEvent> events;
  decoder.Feed("\xCF", 0, events);
  decoder.Feed("\x1B", 100, events);
  decoder.Expire(110, events);
  EXPECT_TRUE(events.empty());
  decoder.Expire(126, events);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].pair.ch, 27);
  EXPECT_EQ(events[0].pair.scan, 0x01);
}

}  // namespace

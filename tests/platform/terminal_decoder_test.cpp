/*
 * Feeds terminal input to the decoder and compares the events with the character, scan code and
 * shift state a PC BIOS would report. The bytes come from an emulator that encodes keys, mouse
 * actions and pastes, or are written out by hand. Decode sends one input through a fresh decoder
 * and lets its delays run out, while the tests of timing, held modifiers and unfinished pastes
 * call Feed and Expire themselves, passing in the time in milliseconds. The last test compares the
 * decoder with the headless machine's scripted keys.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emulator.h"
#include "platform/pc.h"
#include "platform/terminal/decoder.h"

namespace {

using platform::KeyPair;
using platform::terminal::DecoderOptions;
using platform::terminal::InputEvent;
using platform::terminal::KeyDecoder;

constexpr std::uint16_t S = platform::kLeftShift;
constexpr std::uint16_t C = platform::kCtrl;
constexpr std::uint16_t A = platform::kAlt;

// A key without a character has ch 0, or 0xE0 for a cursor key alone or with Shift, and is told
// apart by its scan code: Up is {0xE0, 0x48, 0} and Ctrl+Up is {0, 0x8D, C}.
struct Expected {
  std::uint8_t ch, scan;
  std::uint16_t shift;
};

std::string Show(const std::string& bytes) {
  std::string out;
  // The unsigned type matters: a signed 0xE9 would be sign-extended and print as more than two hex
  // digits.
  for (unsigned char c : bytes) {
    if (c < 0x20 || c >= 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Feeds the bytes in pieces cut at the given places (all at time 0), then
// lets the escape delay pass.
std::vector<InputEvent> Decode(const std::string& bytes, const std::vector<std::size_t>& cuts = {},
                               DecoderOptions options = {}) {
  // The cuts must be ascending offsets within the bytes. Cuts {1, 3} in five bytes give three
  // reads: byte 0, bytes 1 to 2 and bytes 3 to 4.
  KeyDecoder decoder(options);
  std::vector<InputEvent> out;
  std::size_t from = 0;
  for (std::size_t cut : cuts) {
    decoder.Feed(std::string_view(bytes).substr(from, cut - from), 0, out);
    from = cut;
  }
  decoder.Feed(std::string_view(bytes).substr(from), 0, out);
  // Without this an input that could still grow into a sequence, such as a lone ESC or ESC [,
  // would stay in the decoder and give no event.
  decoder.Expire(10'000, out);
  return out;
}

void ExpectOneKey(const std::vector<InputEvent>& events, Expected want, const std::string& what) {
  // The assertion guards events[0], but it leaves only this helper; the calling test goes on with
  // its next case.
  ASSERT_EQ(events.size(), 1u) << what;
  EXPECT_EQ(events[0].kind, InputEvent::Kind::Key) << what;
  EXPECT_EQ(events[0].pair.ch, want.ch) << what;
  EXPECT_EQ(events[0].pair.scan, want.scan) << what;
  EXPECT_EQ(events[0].shift, want.shift) << what;
}

// The bytes are a std::string rather than a C string because one case consists of a single NUL.
struct KeyCase {
  std::string name;
  std::string bytes;
  Expected want;
};

// Every key of the PC pair table with its modifiers, as the emulator encodes
// it, and the pair and shift state the BIOS would report.
std::vector<KeyCase> EmulatorCases() {
  e2e::Emulator term;
  std::vector<KeyCase> cases;
  // Both helpers encode at once and store the bytes, so the cases do not depend on the emulator
  // after this function returns.
  auto key = [&](const std::string& name, VTermKey k, int mods, Expected want) {
    cases.push_back({name, term.KeyBytes(k, static_cast<VTermModifier>(mods)), want});
  };
  auto ch = [&](const std::string& name, std::uint32_t c, int mods, Expected want) {
    cases.push_back({name, term.CharBytes(c, static_cast<VTermModifier>(mods)), want});
  };
  const int shift = VTERM_MOD_SHIFT, ctrl = VTERM_MOD_CTRL, alt = VTERM_MOD_ALT;

  key("Esc", VTERM_KEY_ESCAPE, 0, {27, 0x01, 0});
  key("Enter", VTERM_KEY_ENTER, 0, {13, 0x1C, 0});
  key("Ctrl+Enter", VTERM_KEY_ENTER, ctrl, {10, 0x1C, C});
  key("Tab", VTERM_KEY_TAB, 0, {9, 0x0F, 0});
  key("Shift+Tab", VTERM_KEY_TAB, shift, {0, 0x0F, S});
  key("Backspace", VTERM_KEY_BACKSPACE, 0, {8, 0x0E, 0});
  key("Ctrl+Backspace", VTERM_KEY_BACKSPACE, ctrl, {127, 0x0E, C});

  // Plain and shifted keys share one scan code with ch 0xE0. Ctrl and Alt each have a scan code of
  // their own with ch 0, and Ctrl+Shift gives the pair of Ctrl with both shift bits set.
  struct Grey {
    const char* name;
    VTermKey key;
    std::uint8_t scan, ctrlScan, altScan;
  };
  const Grey greys[] = {
      {"Up", VTERM_KEY_UP, 0x48, 0x8D, 0x98},         {"Down", VTERM_KEY_DOWN, 0x50, 0x91, 0xA0},
      {"Left", VTERM_KEY_LEFT, 0x4B, 0x73, 0x9B},     {"Right", VTERM_KEY_RIGHT, 0x4D, 0x74, 0x9D},
      {"Home", VTERM_KEY_HOME, 0x47, 0x77, 0x97},     {"End", VTERM_KEY_END, 0x4F, 0x75, 0x9F},
      {"PgUp", VTERM_KEY_PAGEUP, 0x49, 0x84, 0x99},   {"PgDn", VTERM_KEY_PAGEDOWN, 0x51, 0x76, 0xA1},
      {"Ins", VTERM_KEY_INS, 0x52, 0x92, 0xA2},       {"Del", VTERM_KEY_DEL, 0x53, 0x93, 0xA3},
  };
  for (const Grey& g : greys) {
    std::string n = g.name;
    key(n, g.key, 0, {0xE0, g.scan, 0});
    key("Shift+" + n, g.key, shift, {0xE0, g.scan, S});
    key("Ctrl+" + n, g.key, ctrl, {0, g.ctrlScan, C});
    key("Alt+" + n, g.key, alt, {0, g.altScan, A});
    key("Ctrl+Shift+" + n, g.key, ctrl | shift, {0, g.ctrlScan, C | S});
  }
  // Each group of ten has consecutive scan codes: for F3, i is 2, giving 0x3D plain, 0x56 with
  // Shift, 0x60 with Ctrl and 0x6A with Alt. F11 and F12 do not continue these runs, so they are
  // listed apart.
  for (int f = 1; f <= 10; ++f) {
    std::string n = "F" + std::to_string(f);
    auto k = static_cast<VTermKey>(VTERM_KEY_FUNCTION(f));
    auto i = static_cast<std::uint8_t>(f - 1);
    key(n, k, 0, {0, static_cast<std::uint8_t>(0x3B + i), 0});
    key("Shift+" + n, k, shift, {0, static_cast<std::uint8_t>(0x54 + i), S});
    key("Ctrl+" + n, k, ctrl, {0, static_cast<std::uint8_t>(0x5E + i), C});
    key("Alt+" + n, k, alt, {0, static_cast<std::uint8_t>(0x68 + i), A});
  }
  key("F11", static_cast<VTermKey>(VTERM_KEY_FUNCTION(11)), 0, {0, 0x85, 0});
  key("F12", static_cast<VTermKey>(VTERM_KEY_FUNCTION(12)), 0, {0, 0x86, 0});

  // Scan codes run along a keyboard row, so a letter's code is the row's first plus its position:
  // d is third in its row, 0x1E + 2 = 0x20.
  const struct {
    const char* letters;
    std::uint8_t firstScan;
  } rows[] = {{"qwertyuiop", 0x10}, {"asdfghjkl", 0x1E}, {"zxcvbnm", 0x2C}};
  for (const auto& row : rows) {
    for (int i = 0; row.letters[i] != 0; ++i) {
      char letter = row.letters[i];
      auto scan = static_cast<std::uint8_t>(row.firstScan + i);
      std::string n(1, letter);
      ch(n, static_cast<std::uint8_t>(letter), 0, {static_cast<std::uint8_t>(letter), scan, 0});
      // No modifier is passed to the emulator, since a terminal just sends the capital. The
      // decoder has to infer Shift from the character itself.
      ch("Shift+" + n, static_cast<std::uint8_t>(letter - 32), 0, {static_cast<std::uint8_t>(letter - 32), scan, S});
      ch("Alt+" + n, static_cast<std::uint8_t>(letter), alt, {0, scan, A});
      // A terminal sends Ctrl+H as BS, which is Backspace.
      Expected ctrlPair = letter == 'h' ? Expected{8, 0x0E, 0}
                                        : Expected{static_cast<std::uint8_t>(letter - 'a' + 1), scan, C};
      // Ctrl+I, Ctrl+J and Ctrl+M are expected with their letters' scan codes, as {9, 0x17, C} for
      // I. That holds only while the emulator sends them differently from the bare control bytes,
      // which decode as Tab, Ctrl+Enter and Enter.
      ch("Ctrl+" + n, static_cast<std::uint8_t>(letter), ctrl, ctrlPair);
    }
  }
  // Alt+1 is 0x78 and Alt+9 is 0x78 + 8 = 0x80. Zero sits after nine on the keyboard, so it takes
  // 0x81 and needs its own row.
  for (int d = 1; d <= 9; ++d)
    ch("Alt+" + std::to_string(d), static_cast<std::uint32_t>('0' + d), alt,
       {0, static_cast<std::uint8_t>(0x78 + d - 1), A});
  ch("Alt+0", '0', alt, {0, 0x81, A});
  ch("Ctrl+2", '2', ctrl, {0, 0x03, C});
  ch("digit", '7', 0, {'7', 0x08, 0});
  ch("Space", ' ', 0, {' ', 0x39, 0});
  // The exclamation mark is typed as Shift+1, so it carries the scan code of the 1 key and the
  // Shift bit.
  ch("bang", '!', 0, {'!', 0x02, S});
  // A character with no key on the PC keyboard has scan code 0; ch is its code page 437 byte, not
  // its Unicode value.
  ch("e acute", 0xE9, 0, {0x82, 0, 0});
  return cases;
}

TEST(TerminalDecoder, EveryPcKeyAsTheEmulatorSendsItGivesItsBiosPair) {
  for (const KeyCase& c : EmulatorCases()) {
    ExpectOneKey(Decode(c.bytes), c.want, c.name + " sent as " + Show(c.bytes));
  }
}

TEST(TerminalDecoder, SequencesSplitAtAnyByteGiveTheSameKey) {
  for (const KeyCase& c : EmulatorCases()) {
    // Starting at 1 keeps both pieces non-empty. Both arrive at time 0, so no escape delay can
    // fall between them and the result must equal that of the uncut bytes.
    for (std::size_t cut = 1; cut < c.bytes.size(); ++cut)
      ExpectOneKey(Decode(c.bytes, {cut}), c.want, c.name + " cut at " + std::to_string(cut));
    std::vector<std::size_t> everyByte;
    for (std::size_t i = 1; i < c.bytes.size(); ++i) everyByte.push_back(i);
    ExpectOneKey(Decode(c.bytes, everyByte), c.want, c.name + " byte by byte");
  }
}

TEST(TerminalDecoder, OtherTerminalsFormsGiveTheSameKeys) {
  // Some rows are the beginnings of others: ESC ESC is Alt+Esc, yet ESC ESC [ A is Alt+Up, and ESC
  // O is Alt+Shift+O, yet ESC O A is Up. The short ones become keys only when Decode lets the
  // delay expire. Modifier parameters are one plus the sum of Shift 1, Alt 2 and Ctrl 4, so 6
  // means Ctrl+Shift.
  const KeyCase cases[] = {
      // rxvt and PuTTY
      {"rxvt F1", "\x1b[11~", {0, 0x3B, 0}},
      {"rxvt F4", "\x1b[14~", {0, 0x3E, 0}},
      {"rxvt Home", "\x1b[7~", {0xE0, 0x47, 0}},
      {"rxvt End", "\x1b[8~", {0xE0, 0x4F, 0}},
      {"rxvt Shift+Up", "\x1b[a", {0xE0, 0x48, S}},
      {"rxvt Ctrl+Left", "\x1bOd", {0, 0x73, C}},
      {"rxvt Ctrl+Del", "\x1b[3^", {0, 0x93, C}},
      {"rxvt Shift+Ins", "\x1b[2$", {0xE0, 0x52, S}},
      {"rxvt Alt+Up", "\x1b\x1b[A", {0, 0x98, A}},
      // VT220 style: tmux, screen, the Linux console
      {"VT220 Home", "\x1b[1~", {0xE0, 0x47, 0}},
      {"VT220 End", "\x1b[4~", {0xE0, 0x4F, 0}},
      {"VT220 Shift+F1", "\x1b[25~", {0, 0x54, S}},
      {"VT220 Shift+F8", "\x1b[34~", {0, 0x5B, S}},
      // the Linux console
      {"console F1", "\x1b[[A", {0, 0x3B, 0}},
      {"console F5", "\x1b[[E", {0, 0x3F, 0}},
      // application cursor and keypad modes
      {"SS3 Up", "\x1bOA", {0xE0, 0x48, 0}},
      {"SS3 Home", "\x1bOH", {0xE0, 0x47, 0}},
      {"SS3 End", "\x1bOF", {0xE0, 0x4F, 0}},
      {"old xterm Ctrl+F1", "\x1bO5P", {0, 0x5E, C}},
      {"CSI Home", "\x1b[H", {0xE0, 0x47, 0}},
      {"CSI End", "\x1b[F", {0xE0, 0x4F, 0}},
      {"keypad 5", "\x1b[E", {0, 0x4C, 0}},
      {"Shift+Tab", "\x1b[Z", {0, 0x0F, S}},
      // control bytes
      {"DEL is Backspace", "\x7f", {8, 0x0E, 0}},
      {"BS is Backspace", "\x08", {8, 0x0E, 0}},
      {"NUL is Ctrl+2", std::string(1, '\0'), {0, 0x03, C}},
      {"Ctrl+backslash", "\x1c", {28, 0x2B, C}},
      {"Ctrl+]", "\x1d", {29, 0x1B, C}},
      {"Ctrl+6", "\x1e", {30, 0x07, C}},
      {"Ctrl+-", "\x1f", {31, 0x0C, C}},
      {"Ctrl+C", "\x03", {3, 0x2E, C}},
      {"LF is Ctrl+Enter", "\n", {10, 0x1C, C}},
      {"Alt+Enter", "\x1b\r", {0, 0x1C, A}},
      {"Alt+Backspace", "\x1b\x7f", {0, 0x0E, A}},
      {"Alt+Shift+O", "\x1bO", {0, 0x18, A | S}},
      {"Alt+[", "\x1b[", {0, 0x1A, A}},
      {"Alt+Esc", "\x1b\x1b", {0, 0x01, A}},
      // xterm's modifyOtherKeys and the CSI u form
      {"modifyOtherKeys Ctrl+a", "\x1b[27;5;97~", {1, 0x1E, C}},
      {"CSI u Ctrl+Shift+a", "\x1b[97;6u", {1, 0x1E, C | S}},
      {"CSI u Alt+Tab", "\x1b[9;3u", {0, 0xA5, A}},
  };
  for (const KeyCase& c : cases) ExpectOneKey(Decode(c.bytes), c.want, c.name);
}

// The same bytes name other keys without this option: ESC [ 25 ~ is then Shift+F1 with scan 0x54,
// here Shift+F3 with 0x56. The sequence itself cannot settle it, so the caller must tell the
// decoder.
TEST(TerminalDecoder, RxvtNumbersShiftedFunctionKeysFromF3) {
  DecoderOptions rxvt;
  rxvt.rxvtShiftedFunctionKeys = true;
  ExpectOneKey(Decode("\x1b[25~", {}, rxvt), {0, 0x56, S}, "rxvt Shift+F3");
  ExpectOneKey(Decode("\x1b[34~", {}, rxvt), {0, 0x5D, S}, "rxvt Shift+F10");
}

TEST(TerminalDecoder, LinuxConsoleModifiersAreReadWhenTheKeyArrives) {
  DecoderOptions console;
  platform::Mods held{};
  int asked = 0;
  // The callback reads held by reference, so each change below must come before the Feed it is
  // meant for. Two identical Left sequences then give Ctrl+Left and plain Left.
  console.consoleModifiers = [&]() -> std::optional<platform::Mods> {
    ++asked;
    return held;
  };
  KeyDecoder decoder(console);
  std::vector<InputEvent> out;
  held = {.ctrl = true};
  decoder.Feed("\x1b[D", 0, out);
  held = {};
  decoder.Feed("\x1b[D", 0, out);
  held = {.shift = true};
  decoder.Feed("\t", 0, out);
  // A sequence that says its modifiers is taken at its word.
  held = {.alt = true};
  decoder.Feed("\x1b[1;2A", 0, out);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0].pair.scan, 0x73);
  EXPECT_EQ(out[0].shift, C);
  EXPECT_EQ(out[1].pair.ch, 0xE0);
  EXPECT_EQ(out[1].pair.scan, 0x4B);
  EXPECT_EQ(out[1].shift, 0);
  EXPECT_EQ(out[2].pair.ch, 0);
  EXPECT_EQ(out[2].pair.scan, 0x0F);
  EXPECT_EQ(out[2].shift, S);
  EXPECT_EQ(out[3].pair.ch, 0xE0);
  EXPECT_EQ(out[3].shift, S);
  // The last sequence carries the parameter 2, which is Shift, so the callback is not asked a
  // fourth time and the held Alt does not show.
  EXPECT_EQ(asked, 3);
}

TEST(TerminalDecoder, LoneEscWaitsForTheEscapeDelayAndEscLetterIsAlt) {
  {
    KeyDecoder decoder;
    std::vector<InputEvent> out;
    decoder.Feed("\x1b", 100, out);
    ASSERT_TRUE(decoder.Deadline().has_value());
    // The deadline is the arrival time plus the default delay, 100 + 25. At 124 the ESC is still
    // held, and at exactly 125 it is given out as Esc.
    EXPECT_EQ(*decoder.Deadline(), 125u);
    decoder.Expire(124, out);
    EXPECT_TRUE(out.empty());
    decoder.Expire(125, out);
    ExpectOneKey(out, {27, 0x01, 0}, "lone Esc");
    EXPECT_FALSE(decoder.Deadline().has_value());
  }
  {
    KeyDecoder decoder;
    std::vector<InputEvent> out;
    decoder.Feed("\x1b", 100, out);
    decoder.Feed("x", 120, out);
    ExpectOneKey(out, {0, 0x2D, A}, "Esc then x within the delay");
  }
  {
    KeyDecoder decoder;
    std::vector<InputEvent> out;
    decoder.Feed("\x1b", 100, out);
    // This read comes after the deadline of 125, with no Expire in between. Feed must itself give
    // out the overdue Esc first, or the x would turn into Alt+X.
    decoder.Feed("x", 130, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].pair.ch, 27);
    EXPECT_EQ(out[1].pair.ch, 'x');
    EXPECT_EQ(out[1].shift, 0);
  }
  {
    // A longer delay lets a slow line split a sequence: the rest arrives 200 ms after the ESC and
    // still makes Up. With the default of 25 ms the ESC would already have been given out as a
    // key.
    DecoderOptions slow;
    slow.escDelayMs = 300;
    KeyDecoder decoder(slow);
    std::vector<InputEvent> out;
    decoder.Feed("\x1b", 0, out);
    decoder.Expire(299, out);
    EXPECT_TRUE(out.empty());
    decoder.Feed("[A", 200, out);
    ExpectOneKey(out, {0xE0, 0x48, 0}, "Up split by a long pause within ESCDELAY");
  }
}

// Collects the pasted text and checks on the way that no event looks like a command key. Since ch
// 0xE0 counts as a cursor key here, a test text must not hold the character that has this byte in
// code page 437.
std::string PastedChars(const std::vector<InputEvent>& events) {
  std::string text;
  for (const InputEvent& e : events) {
    EXPECT_EQ(e.kind, InputEvent::Kind::Key);
    EXPECT_NE(e.pair.ch, 0) << "a paste gave an extended key";
    EXPECT_NE(e.pair.ch, 0xE0) << "a paste gave a cursor key";
    EXPECT_EQ(e.shift & (C | A), 0) << "a paste gave a Ctrl or Alt key";
    text += static_cast<char>(e.pair.ch);
  }
  return text;
}

TEST(TerminalDecoder, APasteWhoseEndNeverComesGivesTheKeysBackAfterASilence) {
  KeyDecoder decoder;
  std::vector<InputEvent> out;
  decoder.Feed("\x1b[200~ab", 0, out);
  decoder.Feed("\r", 1500, out);  // still inside the paste: not Enter
  EXPECT_EQ(PastedChars(out), "ab");
  out.clear();
  decoder.Feed("", 2000, out);  // an empty read is no input: the silence goes on
  // The silence is counted from the last real input at 1500. After 1900 ms the paste still holds
  // and after 2100 ms it is over. Had the empty read at 2000 restarted the count, only 1600 ms
  // would have passed at 3600 and the Enter below would be swallowed. Ending the paste gives no
  // event, so only that Enter shows it.
  decoder.Expire(3400, out);
  EXPECT_TRUE(out.empty());
  decoder.Expire(3600, out);
  decoder.Feed("\r", 3600, out);
  ExpectOneKey(out, {13, 0x1C, 0}, "Enter after the silence");
}

TEST(TerminalDecoder, PastedTextArrivesAsCharactersNeverAsKeys) {
  e2e::Emulator term;
  // Bracketed paste has to be switched on first, so that the emulator puts the start and end
  // markers around the text.
  term.Feed("\x1b[?2004h");
  std::string bytes = term.PasteBytes(U"Ab\x1b[A\x1b[20x\r\n\t\u00e9\u2591z");
  ASSERT_EQ(bytes.rfind("\x1b[200~", 0), 0u) << Show(bytes);
  // The ESC, CR, LF and Tab bytes are dropped and what follows an ESC stays as text. ESC [ 20 x
  // begins like the end marker ESC [ 201 ~, so the decoder must notice the mismatch and hand back
  // the characters it held.
  std::string want = "Ab[A[20x\x82\xB0z";
  EXPECT_EQ(PastedChars(Decode(bytes)), want);
  for (std::size_t cut = 1; cut < bytes.size(); ++cut)
    EXPECT_EQ(PastedChars(Decode(bytes, {cut})), want) << "cut at " << cut;
  // Keys after the paste are keys again.
  auto after = Decode(bytes + "\x1b[B");
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(after.back().pair.ch, 0xE0);
  EXPECT_EQ(after.back().pair.scan, 0x50);
  // Typed characters carry the shift their key needs, as typed ones do.
  auto upper = Decode("\x1b[200~A\x1b[201~");
  ASSERT_EQ(upper.size(), 1u);
  EXPECT_EQ(upper[0].pair.scan, 0x1E);
  EXPECT_EQ(upper[0].shift, S);
}

TEST(TerminalDecoder, Utf8BecomesCodePage437AndBrokenInputIsDropped) {
  // Several literals are split before a letter because a hex escape takes in every hex digit after
  // it: without the split, the a after \xAC would become part of the escape. In the row cut short
  // by ESC, the expected 0xE0 is the ch of the Up key, which must survive the broken character.
  const struct {
    const char* name;
    std::string bytes;
    std::string chars;
  } cases[] = {
      {"e acute", "\xC3\xA9", "\x82"},
      {"light shade", "\xE2\x96\x91", "\xB0"},
      {"sharp s", "\xC3\x9F", "\xE1"},
      {"not in the code page", "\xE2\x82\xAC" "a", "a"},
      {"cut short by ASCII", "\xC3" "A", "A"},
      {"cut short by ESC", "\xE2\x96\x1b[A", "\xE0"},
      {"stray continuation", "\x80\xBF" "b", "b"},
      {"invalid lead", "\xFF\xFE" "c", "c"},
      {"overlong", "\xC0\x80\xE0\x80\xA1" "d", "d"},
      {"surrogate", "\xED\xA0\x80" "e", "e"},
      {"past Unicode", "\xF4\x90\x80\x80" "f", "f"},
      {"C1 control", "\xC2\x9B" "g", "g"},
      {"emoji", "\xF0\x9F\x98\x80" "h", "h"},
  };
  for (const auto& c : cases) {
    std::string got;
    for (const InputEvent& e : Decode(c.bytes)) got += static_cast<char>(e.pair.ch);
    // Both sides go through Show so that a failure prints readable bytes.
    EXPECT_EQ(Show(got), Show(c.chars)) << c.name;
  }
  DecoderOptions latin1;
  latin1.utf8 = false;
  auto e = Decode("\xE9", {}, latin1);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].pair.ch, 0x82);
}

TEST(TerminalDecoder, MouseReportsInBothEncodingsKeepTheButtonsHeld) {
  for (bool sgr : {true, false}) {
    e2e::Emulator term;
    // Mode 1000 reports presses and releases, 1002 adds movement while a button is held and 1006
    // selects the SGR encoding. The first move happens with no button down, so it adds no expected
    // event.
    term.Feed(sgr ? "\x1b[?1000h\x1b[?1002h\x1b[?1006h" : "\x1b[?1000h\x1b[?1002h");
    std::string bytes = term.MouseMoveBytes(10, 5);
    bytes += term.MouseButtonBytes(1, true, VTERM_MOD_SHIFT);
    bytes += term.MouseMoveBytes(12, 6);
    bytes += term.MouseButtonBytes(3, true);
    bytes += term.MouseButtonBytes(3, false, VTERM_MOD_CTRL);
    bytes += term.MouseButtonBytes(1, false);
    bytes += term.MouseButtonBytes(4, true);  // wheel: no button of the driver
    bytes += term.MouseButtonBytes(2, true);
    bytes += term.MouseButtonBytes(2, false);
    std::vector<InputEvent> events = Decode(bytes);
    // Buttons are a mask of left 1, right 2 and middle 4, while the terminal numbers the middle
    // button 2 and the right one 3. Pressing the right button with the left held gives 1 + 2 = 3,
    // and pressing the middle one alone gives 4.
    struct Want {
      std::uint16_t buttons;
      int column, row;
      std::uint16_t shift;
    };
    // X10 does not say which button went up: every release lets all go.
    std::vector<Want> want = sgr ? std::vector<Want>{{1, 10, 5, S}, {1, 12, 6, 0}, {3, 12, 6, 0}, {1, 12, 6, C},
                                                     {0, 12, 6, 0}, {4, 12, 6, 0}, {0, 12, 6, 0}}
                                 : std::vector<Want>{{1, 10, 5, S}, {1, 12, 6, 0}, {3, 12, 6, 0}, {0, 12, 6, C},
                                                     {0, 12, 6, 0}, {4, 12, 6, 0}, {0, 12, 6, 0}};
    ASSERT_EQ(events.size(), want.size()) << (sgr ? "SGR " : "X10 ") << Show(bytes);
    for (std::size_t i = 0; i < want.size(); ++i) {
      SCOPED_TRACE((sgr ? "SGR report " : "X10 report ") + std::to_string(i));
      EXPECT_EQ(events[i].kind, InputEvent::Kind::Mouse);
      EXPECT_EQ(events[i].buttons, want[i].buttons);
      EXPECT_EQ(events[i].column, want[i].column);
      EXPECT_EQ(events[i].row, want[i].row);
      EXPECT_EQ(events[i].shift, want[i].shift);
    }
  }
}

TEST(TerminalDecoder, RepliesAndUnknownSequencesAreNoKeys) {
  KeyDecoder decoder;
  std::vector<InputEvent> out;
  // Replies, an unknown key number and a sequence with very many parameters share one decoder with
  // the q that follows, so this also shows that none of them leaves anything behind to alter the
  // next key.
  decoder.Feed("\x1b[?1;2c\x1b[?2026;2$y\x1b[5;10R\x1b[99~\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20;21;22;23;24;25;26;27;28;29;30;31;32;33;34;35;36;37x", 0, out);
  decoder.Feed("q", 0, out);
  ExpectOneKey(out, {'q', 0x10, 0}, "only the key after the noise");
  // Only the first reply, the one ending in c, is a device attributes reply; the mode and cursor
  // position reports are not counted.
  EXPECT_EQ(decoder.DeviceAttributeReplies(), 1);
}

}  // namespace

// The headless machine's script and the terminal's decoder turn the same
// key into the same pair and shift state.
#include "platform/headless.h"

namespace {

struct Delivered {
  std::uint8_t ch, scan;
  std::uint16_t shift;
  bool operator==(const Delivered&) const = default;
};

// Each key gets a freshly started machine, and the shift state is read after the key has been
// taken. The script is a plain function pointer, so a lambda passed here must not capture
// anything.
Delivered ThroughHeadless(void (*script)(std::uint8_t, platform::Mods), std::uint8_t ch, platform::Mods mods) {
  headless::Start();
  script(ch, mods);
  KeyPair pair = platform::ReadKey();
  return {pair.ch, pair.scan, platform::ShiftState()};
}

TEST(TerminalDecoder, TypedKeysMatchTheHeadlessScript) {
  auto type = [](std::uint8_t ch, platform::Mods mods) { headless::Char(static_cast<char>(ch), mods); };
  for (int c = 0x20; c < 0x7F; ++c) {
    auto ch = static_cast<std::uint8_t>(c);
    std::vector<std::pair<std::string, platform::Mods>> forms = {{std::string(1, static_cast<char>(ch)), {}},
                                                                 {"\x1b" + std::string(1, static_cast<char>(ch)), {.alt = true}}};
    // Ctrl+H, I, J and M come as BS, Tab, LF and CR, which are keys of their
    // own; ESC [ and ESC O start sequences.
    if (std::islower(c) && std::string("hijm").find(static_cast<char>(c)) == std::string::npos)
      forms.push_back({std::string(1, static_cast<char>(c - 'a' + 1)), {.ctrl = true}});
    for (const auto& [bytes, mods] : forms) {
      if (bytes == "\x1b[" || bytes == "\x1bO") continue;
      auto events = Decode(bytes);
      ASSERT_EQ(events.size(), 1u) << Show(bytes);
      Delivered terminal{events[0].pair.ch, events[0].pair.scan, events[0].shift};
      EXPECT_EQ(terminal, ThroughHeadless(type, ch, mods)) << Show(bytes);
    }
  }
  // These control bytes lie outside the Ctrl+letter range. Each is paired with the character whose
  // key makes it together with Ctrl, since the headless script is given the key and not the byte.
  for (const auto& [byte, key] : std::vector<std::pair<char, char>>{{'\x1c', '\\'}, {'\x1d', ']'}, {'\x1e', '6'}, {'\x1f', '-'}, {'\0', '2'}}) {
    auto events = Decode(std::string(1, byte));
    ASSERT_EQ(events.size(), 1u);
    Delivered terminal{events[0].pair.ch, events[0].pair.scan, events[0].shift};
    EXPECT_EQ(terminal, ThroughHeadless(type, static_cast<std::uint8_t>(key), {.ctrl = true})) << int(byte);
    // The control character scripted as such gives its key's pair too.
    EXPECT_EQ(terminal.scan, platform::PairForChar(static_cast<std::uint8_t>(byte))->scan) << int(byte);
  }
}

}  // namespace

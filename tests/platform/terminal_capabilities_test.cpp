// The terminal's capabilities from terminfo, and the presenter driven with
// those of the terminals people use: the bytes it sends and what an
// emulator behaving as that terminal shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <regex>
#include <string>

#include "platform/terminal/capabilities.h"
#include "presenter_rig.h"

namespace {

using namespace presenter_test;
using platform::terminal::CapabilitiesFor;
using platform::terminal::InsideTmux;
using platform::terminal::ReadTerminfo;
using platform::terminal::TerminalCapabilities;

TerminalCapabilities Caps(bool bce, bool ech, bool hpa, int colours) {
  TerminalCapabilities caps;
  caps.backgroundErase = bce;
  caps.eraseCharacters = ech;
  caps.columnAddress = hpa;
  caps.colours = colours;
  return caps;
}

// What the entries of ncurses' terminfo say, written out here so that the
// presenter's tests need no terminfo at all.
const struct Terminal {
  const char* name;
  TerminalCapabilities caps;
} kTerminals[] = {
    {"xterm-256color", Caps(true, true, true, 16)},
    {"screen", Caps(false, false, true, 8)},
    {"screen.xterm-256color", Caps(false, true, true, 16)},
    {"linux", Caps(true, true, true, 8)},
    {"xterm", Caps(true, true, true, 8)},
};

// Whether the system holds an entry for the name, looked for where the
// library looks.
bool EntryInstalled(const std::string& name) {
  std::vector<std::filesystem::path> dirs;
  if (const char* dir = std::getenv("TERMINFO")) dirs.emplace_back(dir);
  if (const char* home = std::getenv("HOME")) dirs.push_back(std::filesystem::path(home) / ".terminfo");
  for (const char* dir : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) dirs.emplace_back(dir);
  for (const auto& dir : dirs) {
    std::error_code ignored;
    if (std::filesystem::exists(dir / name.substr(0, 1) / name, ignored)) return true;
  }
  return false;
}

TEST(TerminalCapabilities, ReadFromTheTerminfoEntries) {
  for (const Terminal& t : kTerminals) {
    SCOPED_TRACE(t.name);
    if (!EntryInstalled(t.name)) {
      std::cout << "skipped " << t.name << ": no terminfo entry installed\n";
      continue;
    }
    auto caps = ReadTerminfo(t.name);
    ASSERT_TRUE(caps.has_value());
    EXPECT_EQ(*caps, t.caps);
  }
  // vt100: no colours, and its erases are read through their padding.
  if (EntryInstalled("vt100")) {
    auto caps = ReadTerminfo("vt100");
    ASSERT_TRUE(caps.has_value());
    EXPECT_EQ(caps->colours, 0);
    EXPECT_TRUE(caps->eraseLine);
    EXPECT_TRUE(caps->eraseDown);
    EXPECT_FALSE(caps->eraseCharacters);
    EXPECT_FALSE(caps->columnAddress);
  }
  EXPECT_FALSE(ReadTerminfo("no-such-terminal-anywhere").has_value());
  EXPECT_FALSE(ReadTerminfo("").has_value());
}

TEST(TerminalCapabilities, UnknownTerminalsAreTakenAsXtermAndTmuxAsItBehaves) {
  EXPECT_EQ(CapabilitiesFor("no-such-terminal-anywhere", false), TerminalCapabilities{});
  if (!EntryInstalled("screen")) GTEST_SKIP() << "no terminfo entry for screen";
  EXPECT_EQ(CapabilitiesFor("screen", false), *ReadTerminfo("screen"));
  // tmux's entries (and screen's, which it may use) lack bce, ech and the
  // bright colours; tmux has them all.
  TerminalCapabilities tmux = CapabilitiesFor("screen", true);
  EXPECT_TRUE(tmux.backgroundErase);
  EXPECT_TRUE(tmux.eraseCharacters);
  EXPECT_EQ(tmux.colours, 16);
  if (EntryInstalled("tmux-256color")) {
    EXPECT_EQ(CapabilitiesFor("tmux-256color", false), tmux);
  }
}

// GNU screen started inside tmux keeps tmux's TMUX and adds its own STY:
// then screen is the terminal, unless TERM still names tmux.
TEST(TerminalCapabilities, TmuxIsTrustedOnlyWhenNoScreenRunsInsideIt) {
  const struct {
    const char *tmux, *sty, *term;
    bool inside;
  } kCases[] = {
      {"/tmp/tmux-1000/default,1,0", "", "screen", true},
      {"/tmp/tmux-1000/default,1,0", "", "tmux-256color", true},
      {"/tmp/tmux-1000/default,1,0", "4242.pts-3.host", "screen", false},
      {"/tmp/tmux-1000/default,1,0", "4242.pts-3.host", "screen.xterm-256color", false},
      {"/tmp/tmux-1000/default,1,0", "4242.pts-3.host", "tmux-256color", true},
      {"", "4242.pts-3.host", "screen", false},
      {"", "", "xterm-256color", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.tmux) + " | " + c.sty + " | " + c.term);
    EXPECT_EQ(InsideTmux(c.tmux, c.sty, c.term), c.inside);
  }
  // Screen nested in tmux: its entry rules, so blanks are written, not erased.
  if (EntryInstalled("screen")) {
    TerminalCapabilities nested = CapabilitiesFor("screen", InsideTmux("/tmp/tmux-1000/default,1,0", "1.x", "screen"));
    EXPECT_FALSE(nested.backgroundErase);
  }
}

std::vector<std::string> Sequences(const std::string& bytes, const std::string& pattern) {
  std::regex re(pattern);
  std::vector<std::string> found;
  for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), re); it != std::sregex_iterator(); ++it)
    found.push_back(it->str());
  return found;
}

// Every SGR parameter sent, one by one.
std::vector<int> SgrParameters(const std::string& bytes) {
  std::vector<int> params;
  for (const std::string& sgr : Sequences(bytes, "\x1b\\[[0-9;]*m")) {
    std::string body = sgr.substr(2, sgr.size() - 3);
    std::size_t start = 0;
    while (start <= body.size()) {
      std::size_t semi = body.find(';', start);
      std::string p = body.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
      params.push_back(p.empty() ? 0 : std::stoi(p));
      if (semi == std::string::npos) break;
      start = semi + 1;
    }
  }
  return params;
}

TEST(PresenterOnEachTerminal, PagesAreShownExactlyWithOnlyTheSequencesTheTerminalHas) {
  for (const Terminal& t : kTerminals) {
    SCOPED_TRACE(t.name);
    PresenterOptions options;
    options.caps = t.caps;
    Rig rig(options);
    std::mt19937 random(2026);
    std::string all;
    for (int round = 0; round < 120; ++round) {
      Scribble(rig.page, random);
      rig.cursorVisible = random() % 2 == 0;
      rig.cursorColumn0 = static_cast<int>(random() % kScreenCols);
      rig.cursorRow0 = static_cast<int>(random() % kScreenRows);
      std::string bytes = rig.Present();
      all += bytes;
      // Shown as page 0, no cell left in the terminal's default colours.
      rig.ExpectShown("round " + std::to_string(round));
      if (testing::Test::HasFatalFailure()) return;
    }
    std::vector<std::string> erases = Sequences(all, "\x1b\\[[0-9]*[XKJ]");
    if (!t.caps.backgroundErase) {
      // Only the whole-screen clear of a repaint, in the default colours.
      for (const std::string& e : erases) EXPECT_EQ(e, "\x1b[2J");
    } else {
      EXPECT_FALSE(Sequences(all, "\x1b\\[[0-9]*K").empty());
    }
    EXPECT_EQ(Sequences(all, "\x1b\\[[0-9]+X").empty(), !(t.caps.backgroundErase && t.caps.eraseCharacters));
    std::vector<int> sgr = SgrParameters(all);
    bool bright = std::any_of(sgr.begin(), sgr.end(), [](int p) { return p >= 90 && p <= 97; });
    bool bold = std::any_of(sgr.begin(), sgr.end(), [](int p) { return p == 1; });
    EXPECT_EQ(bright, t.caps.colours >= 16);
    EXPECT_EQ(bold, t.caps.colours < 16);
  }
}

TEST(PresenterOnEachTerminal, EightColourTerminalsShowTheBrightForegroundsAsBold) {
  PresenterOptions eight;
  eight.caps = Caps(true, true, true, 8);
  Rig rig(eight);
  for (int fg = 0; fg < 16; ++fg) rig.page[fg] = MakeCell('A', static_cast<std::uint8_t>(0x10 | fg));
  rig.Present();
  rig.ExpectShown("sixteen foregrounds");
  for (int fg = 0; fg < 16; ++fg) EXPECT_EQ(rig.term.BoldAt(fg + 1, 1), fg >= 8) << "foreground " << fg;
  // A dim foreground after a bright one takes the bold off again.
  for (int fg = 0; fg < 16; ++fg) rig.page[fg] = MakeCell('B', static_cast<std::uint8_t>(0x10 | (15 - fg)));
  rig.Present();
  rig.ExpectShown("reversed");
  for (int fg = 0; fg < 16; ++fg) EXPECT_EQ(rig.term.BoldAt(fg + 1, 1), fg < 8) << "column " << fg + 1;
}

// A dialog over the editor's screen: the body is one background, erased on
// a terminal with bce, written blank by blank without; both show it whole.
TEST(PresenterOnEachTerminal, ADialogBodyHasItsBackgroundWithAndWithoutBackgroundErase) {
  for (bool bce : {true, false}) {
    SCOPED_TRACE(bce ? "bce" : "no bce");
    PresenterOptions options;
    options.caps.backgroundErase = bce;
    Rig rig(options);
    for (int row = 0; row < kScreenRows; ++row)
      for (int col = 0; col < kScreenCols; ++col)
        rig.page[row * kScreenCols + col] = MakeCell(col % 3 == 0 ? 'x' : ' ', 0x1E);
    rig.Present();
    for (int row = 8; row < 16; ++row)
      for (int col = 20; col < 62; ++col) rig.page[row * kScreenCols + col] = MakeCell(' ', 0x30);
    std::string bytes = rig.Present();
    rig.ExpectShown("dialog body");
    EXPECT_EQ(Sequences(bytes, "\x1b\\[[0-9]+X").empty(), !bce) << bytes;
  }
}

}  // namespace

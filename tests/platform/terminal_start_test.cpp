#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/pc.h"
#include "platform/terminal.h"
#include "terminal_env.h"

namespace {

using terminal_test::EnvVar;

TEST(TerminalStart, MonochromeWhenNoColorIsSetOrTheTerminalHasNoColours) {
  const struct {
    std::optional<std::string> term, noColor;
    std::uint8_t mode;
    std::optional<std::string> tmux = std::nullopt, sty = std::nullopt;
  } cases[] = {
      {"xterm-256color", std::nullopt, platform::kColourTextMode},
      {"xterm-256color", "", platform::kColourTextMode},
      {"xterm-256color", "1", platform::kMonoTextMode},
      {"linux", std::nullopt, platform::kColourTextMode},
      {"dumb", std::nullopt, platform::kMonoTextMode},
      {std::nullopt, std::nullopt, platform::kMonoTextMode},
      {"", std::nullopt, platform::kMonoTextMode},
      // An entry without colours; a name without an entry is taken to have them.
      {"vt100", std::nullopt, platform::kMonoTextMode},
      {"no-such-terminal-anywhere", std::nullopt, platform::kColourTextMode},
      // Inside tmux, tmux is the terminal; screen nested in tmux is not.
      {"vt100", std::nullopt, platform::kColourTextMode, "/tmp/tmux-1/default,1,0"},
      {"vt100", std::nullopt, platform::kMonoTextMode, "/tmp/tmux-1/default,1,0", "7.pts-1.host"},
      {"vt100", "1", platform::kMonoTextMode, "/tmp/tmux-1/default,1,0"},
  };
  // The entries are looked for where the system keeps them, not where the
  // caller's TERMINFO points.
  EnvVar terminfo("TERMINFO", std::nullopt);
  EnvVar terminfoDirs("TERMINFO_DIRS", std::nullopt);
  for (const auto& c : cases) {
    EnvVar term("TERM", c.term);
    EnvVar noColor("NO_COLOR", c.noColor);
    EnvVar tmux("TMUX", c.tmux);
    EnvVar sty("STY", c.sty);
    EXPECT_EQ(platform::TerminalStartupMode(), c.mode)
        << "TERM=" << c.term.value_or("(unset)") << " NO_COLOR=" << c.noColor.value_or("(unset)")
        << " TMUX=" << c.tmux.value_or("(unset)") << " STY=" << c.sty.value_or("(unset)");
  }
}

}  // namespace

namespace {

TEST(TerminalStart, UnicodeWhenTheLocalesVariablesNameUtf8) {
  const struct {
    std::optional<std::string> lcAll, lcCtype, lang;
    bool utf8;
  } cases[] = {
      {std::nullopt, std::nullopt, "en_US.UTF-8", true},
      {std::nullopt, std::nullopt, "C.utf8", true},
      {std::nullopt, std::nullopt, "de_DE.UTF-8@euro", true},
      // Whether or not the locale is installed, the name says what the
      // terminal takes.
      {std::nullopt, std::nullopt, "xx_YY.Utf-8", true},
      {std::nullopt, std::nullopt, "C", false},
      {std::nullopt, std::nullopt, "POSIX", false},
      {std::nullopt, std::nullopt, "en_US", false},
      {std::nullopt, std::nullopt, "en_US.ISO-8859-1", false},
      {std::nullopt, std::nullopt, "de_DE@euro", false},
      {std::nullopt, std::nullopt, "en_US.UTF-16", false},
      {std::nullopt, std::nullopt, std::nullopt, false},
      // LC_ALL before LC_CTYPE before LANG; an empty one counts as unset.
      {"C", std::nullopt, "en_US.UTF-8", false},
      {"en_US.UTF-8", "C", "C", true},
      {std::nullopt, "C.UTF-8", "C", true},
      {std::nullopt, "C", "en_US.UTF-8", false},
      {"", "", "en_US.UTF-8", true},
  };
  for (const auto& c : cases) {
    EnvVar lcAll("LC_ALL", c.lcAll);
    EnvVar lcCtype("LC_CTYPE", c.lcCtype);
    EnvVar lang("LANG", c.lang);
    EXPECT_EQ(platform::TerminalTakesUtf8(), c.utf8)
        << "LC_ALL=" << c.lcAll.value_or("(unset)") << " LC_CTYPE=" << c.lcCtype.value_or("(unset)")
        << " LANG=" << c.lang.value_or("(unset)");
  }
}

}  // namespace

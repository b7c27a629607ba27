/*
 * Checks which text mode the program starts in for different values of TERM and NO_COLOR. Each
 * case puts both variables in place through scoped objects, asks for the startup mode, and
 * restores the environment before the next case.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/pc.h"
#include "platform/terminal.h"

namespace {

// Sets or removes an environment variable for the scope, then puts it back.
class EnvVar {
 public:
  EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
    // The old value is copied before the change, because setenv may invalidate the pointer from
    // getenv.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
  }
  ~EnvVar() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  // The pointer is kept, not the text, so the name must outlive the object; the string literals
  // used below do.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(TerminalStart, MonochromeWhenNoColorIsSetOrTheTerminalHasNoColours) {
  const struct {
    std::optional<std::string> term, noColor;
    std::uint8_t mode;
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
  };
  for (const auto& c : cases) {
    // Both variables are set or removed in each case, so the tester's own environment has no say.
    EnvVar term("TERM", c.term);
    EnvVar noColor("NO_COLOR", c.noColor);
    EXPECT_EQ(platform::TerminalStartupMode(), c.mode)
        << "TERM=" << c.term.value_or("(unset)") << " NO_COLOR=" << c.noColor.value_or("(unset)");
  }
}

}  // namespace

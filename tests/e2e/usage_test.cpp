// Help, the version and an unknown option in a real terminal: the text, the
// exit code, and the terminal left exactly as it was, with no escape
// sequence sent at all.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"

namespace {

TEST(Usage, AnswersWithoutTouchingTheTerminal) {
  struct Case {
    const char* argument;
    const char* starts;
  };
  for (const Case c : {Case{"--help", "Usage: rovadod [-C DIR] [--plain] [--read-only] [--no-log|--log FILE] [/DEBUG]"}, Case{"--version", "rovadod 1.10"}}) {
    SCOPED_TRACE(c.argument);
    e2e::TempDir dir;
    e2e::RunOptions options;
    options.workDir = dir.Path();
    options.arguments = {c.argument};
    e2e::Program program(options);
    ASSERT_EQ(program.WaitForExit(), std::optional<int>(0));
    EXPECT_EQ(program.Output().find('\x1b'), std::string::npos) << "no terminal mode was set or reset";
    EXPECT_FALSE(program.Screen().AltScreen());
    EXPECT_EQ(program.Output().rfind(c.starts, 0), 0u) << program.Output();
    EXPECT_EQ(program.Stderr(), "");
    // Nothing was started: no configuration asked for or written.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "ROVADOD.CFG"));
  }
}

TEST(Usage, AnUnknownOptionIsRefusedBeforeTheTerminalIsTouched) {
  e2e::TempDir dir;
  e2e::RunOptions options;
  options.workDir = dir.Path();
  options.arguments = {"/DEBUG", "-x"};
  e2e::Program program(options);
  ASSERT_EQ(program.WaitForExit(), std::optional<int>(2));
  EXPECT_EQ(program.Output().find('\x1b'), std::string::npos);
  EXPECT_EQ(program.Stderr(), "rovadod: unknown option '-x'\nTry 'rovadod --help' for more information.\n");
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "ROVADOD.CFG"));
}

}  // namespace

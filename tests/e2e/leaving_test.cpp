// The end of a session on terminals that answer at once, answer late or
// never answer: the program always ends, the terminal is given back, and
// nothing the terminal sent (an answer to the program's question, a mouse
// report in flight) is left in the input queue for the shell. A question is
// asked at the end only of a terminal that may still answer it, and only
// while something it sends may be in flight.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "fault_support.h"
#include "harness.h"
#include "platform/terminal/session.h"

namespace {

using e2e::Program;
using e2e::RunOptions;
using faults::ExpectTerminalGivenBack;
using faults::Record;
using namespace std::chrono_literals;

// Where the credits' OK button is, 1-based; 0, 0 when it is not shown.
std::pair<int, int> OkButton(const Program& program) {
  for (int row = 1; row <= 25; ++row) {
    std::size_t at = program.RowText(row).find(" OK ");
    if (at != std::string::npos) return {static_cast<int>(at) + 2, row};
  }
  return {0, 0};
}

TEST(Leaving, NothingTheTerminalSendsIsLeftForTheShell) {
  const struct Case {
    const char* what;
    bool answers;
    std::chrono::milliseconds latency;
    // The mouse dragged on while the program ends: reports keep coming
    // until the terminal has seen the mouse turned off.
    bool dragging;
    // Without it, the end is a key, and no report can be in flight.
    bool mouse = true;
  } cases[] = {
      {"a terminal that answers at once", true, 0ms, true},
      {"a terminal that answers late", true, 150ms, true},
      {"a terminal that never answers", false, 0ms, false},
      {"a terminal that answers, the mouse not used", true, 150ms, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    faults::Workplace setup(Record("Ida Irwin", "Irwin"));
    RunOptions options = setup.Options();
    options.answers = c.answers;
    options.inputLatency = c.latency;
    if (!c.mouse) options.environment["ROVADOD_NOMOUSE"] = "1";
    Program program(options);
    // The program's time to wait for an answer runs from its question,
    // which is seen here no earlier than it was asked; a loaded machine
    // may take long to start it.
    ASSERT_TRUE(program.WaitUntil([&] { return program.Requests() >= 1; })) << program.ScreenText();
    auto asked = std::chrono::steady_clock::now();
    ASSERT_TRUE(program.WaitForText("Ida Irwin")) << program.ScreenText();
    program.Type("q");
    ASSERT_TRUE(program.WaitForText("Credits:")) << program.ScreenText();
    ASSERT_TRUE(program.Settle());
    // Past the time a terminal has to answer the start's question: a silent
    // one is known to be silent by now.
    std::this_thread::sleep_until(asked + std::chrono::milliseconds(platform::terminal::kAnswerLimitMs) + 50ms);
    auto [okColumn, okRow] = OkButton(program);
    ASSERT_NE(okRow, 0) << program.ScreenText();
    if (c.mouse) program.Click(okColumn, okRow);
    else program.Type("\r");
    int column = 5;
    // Report bytes the terminal sent after the click: before it has seen
    // the mouse turned off, each is in flight as the program ends.
    std::size_t reported = 0;
    if (c.dragging) {
      reported += program.MouseMove(column, 5);
      reported += program.MouseButton(1, true);
    }
    // A guard against hanging only: the end is not timed here.
    EXPECT_TRUE(program.WaitUntil(
        [&] {
          if (c.dragging) reported += program.MouseMove(1 + column++ % 80, 6);
          return !program.Running();
        },
        10s));
    ASSERT_EQ(program.WaitForExit(), std::optional<int>(0)) << program.Stderr();
    ExpectTerminalGivenBack(program, c.mouse);
    // Everything delivered by now, the late answers too: none of it unread.
    EXPECT_EQ(program.InputLeftForShell(), 0);
    if (c.dragging) {
      EXPECT_GT(reported, 0u) << "no report was in flight";
    }
    if (c.answers && c.mouse) {
      // Asked at the start and at the end, both answered and read.
      EXPECT_EQ(program.Requests(), 2);
      EXPECT_EQ(program.Answers(), 2);
    } else if (c.answers) {
      // The start's question answered long ago: nothing of ours in flight.
      EXPECT_EQ(program.Requests(), 1);
      EXPECT_EQ(program.Answers(), 1);
    } else {
      // Only the start's question: one the program would not wait for is
      // never asked.
      EXPECT_EQ(program.Requests(), 1);
      EXPECT_EQ(program.Answers(), 0);
    }
  }
}

TEST(Leaving, ASilentTerminalLeftBeforeItsTimeToAnswerIsStillLeft) {
  // Ended straight away by a signal, before the start's question has been
  // out for long: the program may wait for the answer, but only as long as
  // a terminal is given to answer, and then ends.
  faults::Workplace setup(Record("Ida Irwin", "Irwin"));
  RunOptions options = setup.Options();
  options.answers = false;
  Program program(options);
  ASSERT_TRUE(program.WaitUntil([&] { return program.Screen().AltScreen(); }));
  program.Signal(SIGTERM);
  auto code = program.WaitForExit(10s);
  ASSERT_TRUE(code.has_value()) << "still running";
  EXPECT_EQ(*code, 128 + SIGTERM);
  ExpectTerminalGivenBack(program);
  EXPECT_EQ(program.InputLeftForShell(), 0);
  EXPECT_EQ(program.Answers(), 0);
}

}  // namespace

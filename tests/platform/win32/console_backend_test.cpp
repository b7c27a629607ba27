// The Windows console back end driven through a fake console: which output
// it chooses, the too-small notice and the held keys on both outputs, a
// control event during a wait, and the order in which the console is given
// back. Runs natively and, in the Windows test program, under wine.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/backend.h"
#include "platform/pc.h"
#include "platform/win32/console_backend.h"
#include "tests/platform/win32/fake_console.h"

namespace {

using platform::win32::ConsoleSettings;
using Output = ConsoleSettings::Output;
using wintest::FakeConsole;
using wintest::FakeConsoleState;

void Start(FakeConsoleState& state, Output output = Output::Automatic) {
  ConsoleSettings settings;
  settings.output = output;
  platform::InstallBackend(platform::win32::MakeConsoleBackend(std::make_unique<FakeConsole>(state), settings),
                           platform::kColourTextMode);
}

// Page 0 with a word at the top left and one at the bottom right.
void PaintPage() {
  platform::Cell* page = platform::VideoMemory();
  std::fill(page, page + platform::kScreenCells, platform::Cell{0x0720});
  for (int i = 0; i < 5; ++i) page[i] = static_cast<platform::Cell>(0x1F00 | "HELLO"[i]);
  for (int i = 0; i < 3; ++i) page[platform::kScreenCells - 3 + i] = static_cast<platform::Cell>(0x0700 | "END"[i]);
}

// Started with the page shown once.
platform::Backend& StartShown(FakeConsoleState& s, Output output) {
  Start(s, output);
  PaintPage();
  platform::CurrentBackend().Present();
  return platform::CurrentBackend();
}

// What the console shows at its top: the sequences sent, or the first rows.
std::string Shown(const FakeConsoleState& s, Output output) {
  return output == Output::Sequences ? s.text : s.Row(0) + " " + s.Row(1);
}

bool Called(const FakeConsoleState& s, const std::string& call) {
  return std::find(s.calls.begin(), s.calls.end(), call) != s.calls.end();
}

void Resize(FakeConsoleState& s, int columns, int rows) {
  s.window.columns = columns;
  s.window.rows = rows;
  s.steps.push_back({{wintest::ResizeInput()}});
}

TEST(ConsoleBackend, ChoosesSequencesOrCellsAsAskedAndAsTheConsoleAllows) {
  struct Case {
    Output output;
    bool wine, acceptsVt;
    bool vt;
  } cases[] = {
      {Output::Automatic, false, true, true},  {Output::Automatic, true, true, false},
      {Output::Automatic, false, false, false}, {Output::Sequences, true, true, true},
      {Output::Sequences, false, false, false}, {Output::Cells, false, true, false},
  };
  for (const Case& c : cases) {
    FakeConsoleState s;
    s.wine = c.wine;
    s.acceptsVt = c.acceptsVt;
    StartShown(s, c.output);
    SCOPED_TRACE(testing::Message() << "output " << static_cast<int>(c.output) << " wine " << c.wine << " accepts "
                                    << c.acceptsVt);
    EXPECT_EQ(s.text.find("HELLO") != std::string::npos, c.vt);
    EXPECT_EQ(s.Row(0).rfind("HELLO", 0) == 0, !c.vt);
    EXPECT_EQ(Called(s, "SetOutputMode cells"), !c.vt);
    platform::FinishMachine();
  }
}

TEST(ConsoleBackend, OutputSwitchFromTheEnvironment) {
  EXPECT_EQ(platform::win32::OutputFromEnvironment(nullptr), Output::Automatic);
  EXPECT_EQ(platform::win32::OutputFromEnvironment("vt"), Output::Sequences);
  EXPECT_EQ(platform::win32::OutputFromEnvironment("cells"), Output::Cells);
  EXPECT_EQ(platform::win32::OutputFromEnvironment("VT100"), Output::Automatic);
}

// In a window too small for the screen both outputs show the notice alone,
// hold every key in order and drop clicks; once the window is large enough
// again the whole screen is shown and the keys arrive.
TEST(ConsoleBackend, TooSmallWindowShowsTheNoticeAndHoldsKeysUntilItGrows) {
  for (Output output : {Output::Sequences, Output::Cells}) {
    SCOPED_TRACE(output == Output::Sequences ? "sequences" : "cells");
    FakeConsoleState s;
    s.window = {60, 20, 0, 60, 20};
    platform::Backend& backend = StartShown(s, output);
    std::string shown = Shown(s, output);
    EXPECT_NE(shown.find("ROVADOD needs a terminal of at least 80 x 25; this one is"), std::string::npos) << shown;
    EXPECT_NE(shown.find("60 x 20. Please make it larger."), std::string::npos) << shown;
    EXPECT_EQ(shown.find("HELLO"), std::string::npos);
    if (output == Output::Cells) {
      EXPECT_FALSE(Called(s, "SetBufferSize 80x25")) << "a buffer wider than the window wraps or scrolls";
      EXPECT_EQ(s.Row(2), "");
    }

    s.steps.push_back({{wintest::KeyInput('q'), wintest::ClickInput(3, 3, true), wintest::ClickInput(3, 3, false)}});
    s.steps.push_back({{wintest::KeyInput('x')}});
    backend.Wait(50, true);
    EXPECT_EQ(platform::QueuedKeys(), 0u);

    // Grown in width only: still too small.
    Resize(s, 100, 20);
    backend.Wait(5, true);
    EXPECT_EQ(platform::QueuedKeys(), 0u);

    s.text.clear();
    Resize(s, 100, 30);
    backend.Wait(50, true);
    ASSERT_EQ(platform::QueuedKeys(), 2u);
    EXPECT_EQ(platform::ReadKey().ch, 'q');
    EXPECT_EQ(platform::ReadKey().ch, 'x');
    EXPECT_EQ(platform::MouseReleases(0).count, 0u) << "the click on the notice is dropped";
    backend.Present();
    if (output == Output::Sequences) {
      EXPECT_NE(s.text.find("HELLO"), std::string::npos);
      EXPECT_NE(s.text.find("END"), std::string::npos);
    } else {
      EXPECT_EQ(s.Row(0), "HELLO") << "nothing of the notice stays beside the screen";
      EXPECT_EQ(s.Row(24), std::string(77, ' ') + "END");
      EXPECT_EQ(s.Row(1), "");
    }
    platform::FinishMachine();
  }
}

// A console whose buffer is larger than its window sends no size event when
// the window alone changes: keys are still routed by the size at hand, and
// a wait looks at the size now and then.
TEST(ConsoleBackend, WindowResizedWithoutASizeEventIsSeenAllTheSame) {
  for (Output output : {Output::Sequences, Output::Cells}) {
    SCOPED_TRACE(output == Output::Sequences ? "sequences" : "cells");
    FakeConsoleState s;
    s.window = {80, 25, 0, 120, 300};
    platform::Backend& backend = StartShown(s, output);
    s.window.columns = 70;
    s.steps.push_back({{wintest::KeyInput('q')}});
    backend.Wait(100, true);
    EXPECT_EQ(platform::QueuedKeys(), 0u) << "a key typed into the smaller window is held";
    std::string shown = Shown(s, output);
    EXPECT_NE(shown.find("this one is 70 x 25."), std::string::npos) << shown;

    s.window.columns = 80;
    backend.Wait(2000, true);
    EXPECT_EQ(platform::QueuedKeys(), 1u);
    EXPECT_LT(s.now, 2000u) << "the larger window was seen within the wait";
    if (output == Output::Cells) {
      // The window's part of the buffer; the rest was never written.
      EXPECT_EQ(s.Row(0).substr(0, 80), "HELLO" + std::string(75, ' '));
    }
    platform::FinishMachine();
  }
}

TEST(ConsoleBackend, CellsFillTheBufferToTheScreenWhenTheWindowHoldsIt) {
  FakeConsoleState s;
  s.window = {80, 25, 0, 80, 24};
  StartShown(s, Output::Cells);
  EXPECT_TRUE(Called(s, "SetBufferSize 80x25"));
  EXPECT_EQ(s.Row(24), std::string(77, ' ') + "END");
  platform::FinishMachine();
}

// Ctrl+Break or a close while the program waits ends it with the exit code
// of the matching signal; keys typed before the event are not acted on.
TEST(ConsoleBackend, ControlEventDuringAWaitEndsTheProgram) {
  struct Case {
    platform::win32::ConsoleControl control;
    int code;
  } cases[] = {{platform::win32::ConsoleControl::Break, platform::win32::kBreakExitCode},
               {platform::win32::ConsoleControl::Close, platform::win32::kCloseExitCode}};
  for (const Case& c : cases) {
    for (Output output : {Output::Sequences, Output::Cells}) {
      FakeConsoleState s;
      platform::Backend& backend = StartShown(s, output);
      s.steps.push_back({{}, c.control});
      int code = -1;
      try {
        backend.Wait(3000, false);
      } catch (const platform::ProgramEnded& ended) {
        code = ended.code;
      }
      EXPECT_EQ(code, c.code);
      EXPECT_EQ(s.waits, 1) << "the event wakes the wait at once";
      EXPECT_LT(s.now, 1100u);
      EXPECT_FALSE(Called(s, "CloseScreen")) << "the console is given back by the end routine, not in the wait";
      platform::FinishMachine();
      EXPECT_TRUE(Called(s, "GivenBack"));
    }
  }
}

// Giving back undoes the taking in reverse: the sequences' settings while
// the program's buffer still shows, then the console's buffer, modes and
// handler, the unread keys dropped; the kept screen and the report come
// after, and a close handler may let the process end only after all that.
TEST(ConsoleBackend, GivesTheConsoleBackInReverseOrderAndWritesTheReportAfter) {
  for (Output output : {Output::Sequences, Output::Cells}) {
    FakeConsoleState s;
    StartShown(s, output);
    std::vector<std::string> taking(s.calls.begin(), s.calls.begin() + 5);
    std::vector<std::string> expectedTaking = {"SaveState", "OpenScreen",
                                               output == Output::Sequences ? "SetOutputMode vt" : "SetOutputMode cells",
                                               "SetInputMode mouse", "WatchControl on"};
    EXPECT_EQ(taking, expectedTaking);
    s.calls.clear();
    s.text.clear();
    platform::CurrentBackend().Finish(true, "Runtime error 2 at open OMBPLAY.DAT.\r\n");
    std::vector<std::string> expected = {"CloseScreen",          "RestoreState",         "WatchControl off",
                                         "DiscardInput",         "WriteStandard output", "WriteStandard error",
                                         "GivenBack"};
    if (output == Output::Sequences) expected.insert(expected.begin(), "WriteText");
    EXPECT_EQ(s.calls, expected);
    if (output == Output::Sequences) {
      EXPECT_NE(s.text.find("\x1b[?25h"), std::string::npos) << "the cursor shown again";
    }
    EXPECT_EQ(s.standardOutput.rfind("HELLO\r\n", 0), 0u);
    EXPECT_EQ(s.standardError, "Runtime error 2 at open OMBPLAY.DAT.\r\n");
  }
}

}  // namespace

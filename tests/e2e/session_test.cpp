// The real program in a terminal: start-up, the screen it leaves behind, and
// the terminal given back however the program ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "fault_support.h"
#include "harness.h"

namespace {

using e2e::Program;
using e2e::RunOptions;
using e2e::TempDir;
using faults::ExpectTerminalGivenBack;
using faults::ReadFile;
using faults::Record;
using namespace std::chrono_literals;

// A working directory whose ROVADOD.CFG names a database directory holding
// these records, under a lower-case name that only a case-blind lookup finds.
struct Workplace {
  // Records are joined back to back with nothing between them, so their order in the vector is
  // their order in the file, and an empty vector gives an empty database. The path is kept so that
  // a test can read or lock the very file the program is pointed at.
  explicit Workplace(const std::vector<std::string>& records) {
    std::string db;
    for (const auto& r : records) db += r;
    database = dir.Write("data/ombplay.dat", db);
    dir.Write("ROVADOD.CFG", (dir.Path() / "data").string() + "/\r\n");
  }
  RunOptions Options() const {
    RunOptions options;
    options.workDir = dir.Path();
    return options;
  }
  TempDir dir;
  std::filesystem::path database;
};

// Q leaves the editor; the credits box then waits for OK.
void Quit(Program& program) {
  program.Type("q");
  // A failed ASSERT in a helper returns from the helper only. The caller then goes on without
  // Enter having been sent, and its own wait for the exit has to report the trouble as well.
  ASSERT_TRUE(program.WaitForText("Credits:")) << program.ScreenText();
  program.Key(VTERM_KEY_ENTER);
}

TEST(EndToEnd, MissingDatabaseNoticeStaysReadableInTheShellAndEndsWithTwo) {
  TempDir dir;
  dir.Write("ROVADOD.CFG", (dir.Path() / "nowhere").string() + "/\r\n");
  RunOptions options;
  options.workDir = dir.Path();
  Program program(options);
  ASSERT_TRUE(program.WaitForText("could not locate")) << program.ScreenText();
  EXPECT_TRUE(program.Screen().AltScreen());
  // Nothing is typed in this test: the program has to end by itself once the notice has been up
  // for its pause.
  auto code = program.WaitForExit(15s);
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 2) << program.Stderr();
  ExpectTerminalGivenBack(program);
  // Written to the normal screen after the terminal was given back.
  EXPECT_TRUE(program.ScreenHas("could not locate")) << program.ScreenText();
  EXPECT_TRUE(program.ScreenHas("OMBPLAY.DAT")) << program.ScreenText();
  // The notice is sent twice, first inside the alternate screen and again after leaving it.
  // Comparing the last occurrences shows that the final copy follows the switch back, which is
  // what keeps it readable in the shell.
  EXPECT_GT(program.Output().rfind("could not locate"), program.Output().rfind("\x1b[?1049l"));
  // One line naming the path looked for, once the terminal is back.
  EXPECT_EQ(program.Stderr().rfind("rovadod: the player database was not found: /", 0), 0u) << program.Stderr();
  // The configuration says "nowhere" in lower case, yet the message is expected to name the
  // directory and the file in upper case.
  EXPECT_NE(program.Stderr().find("/NOWHERE/OMBPLAY.DAT (its directory does not exist)\n"), std::string::npos)
      << program.Stderr();
  EXPECT_EQ(std::count(program.Stderr().begin(), program.Stderr().end(), '\n'), 1);
  EXPECT_GE(program.OutputBeforeStderr(), program.Output().rfind("\x1b[?1049l"));
}

TEST(EndToEnd, DatabaseFoundShowsRecordZeroAndQEndsWithEveryModePutBack) {
  Workplace setup({Record("Alice Ashdown", "Ash"), Record("Bob Brewer", "Brew")});
  Program program(setup.Options());
  ASSERT_TRUE(program.WaitForText("Alice Ashdown")) << program.ScreenText();
  // This absence means something only because the wait above has already seen the first record
  // drawn.
  EXPECT_FALSE(program.ScreenHas("Bob Brewer"));
  ASSERT_TRUE(program.Settle());
  Quit(program);
  auto code = program.WaitForExit();
  ASSERT_TRUE(code.has_value()) << program.ScreenText();
  EXPECT_EQ(*code, 0) << program.Stderr();
  ExpectTerminalGivenBack(program);
  // The editor's screen went with the alternate screen.
  EXPECT_FALSE(program.ScreenHas("Alice Ashdown"));
  EXPECT_EQ(program.Stderr(), "");
}

TEST(EndToEnd, MouseReportsStillInFlightAtTheEndDoNotLeakIntoTheShell) {
  Workplace setup({Record("Ida Irwin", "Irwin")});
  RunOptions options = setup.Options();
  options.inputLatency = 60ms;
  Program program(options);
  ASSERT_TRUE(program.WaitForText("Ida Irwin"));
  ASSERT_TRUE(program.Settle());
  program.Type("q");
  ASSERT_TRUE(program.WaitForText("Credits:")) << program.ScreenText();
  ASSERT_TRUE(program.Settle());
  // A click on the credits' OK ends the program; the button goes down again
  // at once.
  int okColumn = 0, okRow = 0;
  // The search stops at the first row holding the button. Taking one character of row text per
  // cell, the offset counts from 0 and points at the blank before the O, while columns count from
  // 1: found at offset 37, the O is at offset 38, which is column 39, hence the 2 added.
  for (int row = 1; row <= 25 && okRow == 0; ++row) {
    std::size_t at = program.RowText(row).find(" OK ");
    if (at != std::string::npos) {
      okColumn = static_cast<int>(at) + 2;
      okRow = row;
    }
  }
  ASSERT_NE(okRow, 0) << program.ScreenText();
  program.Click(okColumn, okRow);
  program.MouseMove(5, 5);
  program.MouseButton(1, true);
  // Dragging on while the program ends: reports go out until the terminal
  // has seen the mouse turned off.
  int column = 5;
  // The condition has a side effect: every poll sends one more movement before it asks whether the
  // program still runs. The column goes from 6 up to 80 and then wraps to 1, so each report names
  // a new cell inside the terminal.
  EXPECT_TRUE(program.WaitUntil([&] {
    program.MouseMove(1 + column++ % 80, 6);
    return !program.Running();
  }));
  ASSERT_EQ(program.WaitForExit(), std::optional<int>(0));
  // The counter starts at 5 and grows by one per poll, so more than 6 means at least two polls:
  // one or more drag reports went out while the program was still running. Otherwise the check for
  // left-over input would prove little.
  EXPECT_GT(column, 6);
  EXPECT_EQ(program.InputLeftForShell(), 0);
  ExpectTerminalGivenBack(program);
}

TEST(EndToEnd, HangupTerminateAndInterruptSignalsGiveTheTerminalBack) {
  for (int sig : {SIGHUP, SIGTERM, SIGINT, SIGQUIT}) {
    SCOPED_TRACE("signal " + std::to_string(sig));
    Workplace setup({Record("Carol Cooper", "Coop")});
    std::string before = ReadFile(setup.database);
    Program program(setup.Options());
    ASSERT_TRUE(program.WaitForText("Carol Cooper")) << program.ScreenText();
    ASSERT_TRUE(program.Settle());
    program.Signal(sig);
    auto code = program.WaitForExit();
    ASSERT_TRUE(code.has_value());
    // The program catches the signal and exits with the status a shell would report for it, for
    // example 128 + 15 = 143 for SIGTERM. The ending signal must therefore be 0, unlike in the
    // fatal signal test below.
    EXPECT_EQ(*code, 128 + sig);
    EXPECT_EQ(program.EndingSignal(), 0) << "the program did not end by itself";
    ExpectTerminalGivenBack(program);
    EXPECT_EQ(ReadFile(setup.database), before);
  }
}

TEST(EndToEnd, ADroppedConnectionEndsTheProgramWithTheDatabaseUntouched) {
  Workplace setup({Record("Lea Lowe", "Lowe")});
  std::string before = ReadFile(setup.database);
  Program program(setup.Options());
  ASSERT_TRUE(program.WaitForText("Lea Lowe"));
  ASSERT_TRUE(program.Settle());
  // With the connection gone there is no terminal to check afterwards, so only the exit status,
  // the same as for SIGHUP, and the database bytes are compared.
  program.Hangup();
  auto code = program.WaitForExit();
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 128 + SIGHUP);
  EXPECT_EQ(program.EndingSignal(), 0) << "the program did not end by itself";
  EXPECT_EQ(ReadFile(setup.database), before);
}

// Every signal whose default action ends the process, beyond the four that
// end it by its own choice.
std::vector<int> EndingSignals() {
  // SIGKILL is not in the list because no process can catch it, and SIGXFSZ is not because a test
  // of its own expects it to be ignored. The signals under #ifdef do not exist on every platform.
  std::vector<int> signals = {SIGSEGV, SIGABRT, SIGBUS,  SIGFPE,    SIGILL,  SIGTRAP, SIGSYS,
                              SIGXCPU, SIGPIPE, SIGUSR1, SIGUSR2,   SIGALRM, SIGVTALRM, SIGPROF};
#ifdef SIGSTKFLT
  signals.push_back(SIGSTKFLT);
#endif
#ifdef SIGPWR
  signals.push_back(SIGPWR);
#endif
#ifdef SIGPOLL
  signals.push_back(SIGPOLL);
#endif
#ifdef SIGEMT
  signals.push_back(SIGEMT);
#endif
  // Real-time signals are sampled at both ends of their range. The C library may work out these
  // limits at run time, so they cannot be relied on as constants.
  for (int sig : {SIGRTMIN, SIGRTMIN + 1, SIGRTMAX - 1, SIGRTMAX}) signals.push_back(sig);
  return signals;
}

TEST(EndToEnd, AFatalSignalGivesTheTerminalBackAndThenTakesItsCourse) {
  for (int sig : EndingSignals()) {
    // sigabbrev_np returns null for a real-time signal, and a string must not be built from null,
    // so "RT" stands in.
    SCOPED_TRACE("signal " + std::to_string(sig) + " " + (sigabbrev_np(sig) ? sigabbrev_np(sig) : "RT"));
    Workplace setup({Record("Jon Jarvis", "Jarv")});
    Program program(setup.Options());
    ASSERT_TRUE(program.WaitForText("Jon Jarvis"));
    ASSERT_TRUE(program.Settle());
    program.Signal(sig);
    auto code = program.WaitForExit();
    ASSERT_TRUE(code.has_value());
    // Restoring the terminal and then exiting normally would not be enough: the wait status must
    // still name the signal, so that whoever started the program sees the true cause.
    EXPECT_EQ(program.EndingSignal(), sig);
    ExpectTerminalGivenBack(program);
  }
}

TEST(EndToEnd, TheFileSizeSignalIsIgnored) {
  Workplace setup({Record("Nell Nash", "Nash")});
  Program program(setup.Options());
  ASSERT_TRUE(program.WaitForText("Nell Nash"));
  ASSERT_TRUE(program.Settle());
  // The system sends this signal when a write would pass the file size limit. While it is ignored,
  // such a write fails with an error the program can handle instead of killing it.
  program.Signal(SIGXFSZ);
  ASSERT_TRUE(program.Settle());
  EXPECT_TRUE(program.Running());
  Quit(program);
  EXPECT_EQ(program.WaitForExit(), std::optional<int>(0));
  ExpectTerminalGivenBack(program);
}

TEST(EndToEnd, ASignalIgnoredByWhoeverStartedItStaysIgnored) {
  Workplace setup({Record("Olga Orr", "Orr")});
  struct sigaction ignore {}, old {};
  ignore.sa_handler = SIG_IGN;
  // An ignored signal stays ignored across fork and exec, whereas a handler would be reset to the
  // default. The setting must therefore be in place before the program starts, and it is put back
  // straight afterwards so that the test process and later tests are not affected.
  sigaction(SIGUSR1, &ignore, &old);
  Program program(setup.Options());
  sigaction(SIGUSR1, &old, nullptr);
  ASSERT_TRUE(program.WaitForText("Olga Orr"));
  ASSERT_TRUE(program.Settle());
  program.Signal(SIGUSR1);
  ASSERT_TRUE(program.Settle());
  EXPECT_TRUE(program.Running());
  Quit(program);
  EXPECT_EQ(program.WaitForExit(), std::optional<int>(0));
}

TEST(EndToEnd, StoppedFromOutsideItGivesTheTerminalBackAndTakesItAgainOnContinue) {
  Workplace setup({Record("Kim Keller", "Kell")});
  Program program(setup.Options());
  ASSERT_TRUE(program.WaitForText("Kim Keller"));
  ASSERT_TRUE(program.Settle());
  bool cursorShown = program.Screen().CursorVisible();
  program.Signal(SIGTSTP);
  ASSERT_TRUE(program.WaitUntil([&] { return !program.Screen().AltScreen(); }));
  ASSERT_TRUE(program.Settle());
  EXPECT_EQ(program.TerminalSettings().c_lflag, program.SettingsBefore().c_lflag);
  EXPECT_EQ(program.Screen().MouseMode(), VTERM_PROP_MOUSE_NONE);
  program.Signal(SIGCONT);
  // Both conditions are needed, since the alternate screen can be back before the record has been
  // drawn on it again.
  ASSERT_TRUE(program.WaitUntil([&] { return program.Screen().AltScreen() && program.ScreenHas("Kim Keller"); }))
      << program.ScreenText();
  EXPECT_EQ(program.TerminalSettings().c_lflag & ICANON, 0u);
  EXPECT_EQ(program.Screen().CursorVisible(), cursorShown);
  Quit(program);
  EXPECT_EQ(program.WaitForExit(), std::optional<int>(0));
  ExpectTerminalGivenBack(program);
}

TEST(EndToEnd, CtrlCCtrlBackslashAndCtrlZAreKeysNotSignals) {
  Workplace setup({Record("Dora Dale", "Dale")});
  Program program(setup.Options());
  ASSERT_TRUE(program.WaitForText("Dora Dale"));
  ASSERT_TRUE(program.Settle());
  const std::string before = program.ScreenText();
  // In a terminal's usual mode these three keys would raise SIGINT, SIGQUIT and SIGTSTP. Here they
  // must arrive as plain input that changes nothing on the screen.
  for (char key : {'c', '\\', 'z'}) {
    program.Char(key, VTERM_MOD_CTRL);
    ASSERT_TRUE(program.Settle());
    EXPECT_TRUE(program.Running()) << key;
    EXPECT_EQ(program.ScreenText(), before) << key;
  }
  Quit(program);
  EXPECT_EQ(program.WaitForExit(), std::optional<int>(0));
}

TEST(EndToEnd, ADatabaseHeldByAnotherProcessEndsWithRunTimeError5AfterTheTerminalIsBack) {
  Workplace setup({Record("Eve Elder", "Elder")});
  int fd = open(setup.database.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  // Zeroed start and length make the lock cover the whole file, and a write lock needs the
  // descriptor open for writing. Such locks belong to the process and are dropped when it closes
  // any descriptor of that file, so the test must not read the database through another one before
  // the program has ended.
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(fcntl(fd, F_SETLK, &lock), 0);
  Program program(setup.Options());
  auto code = program.WaitForExit(15s);
  close(fd);
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 5);
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test; what follows "at" is left open.
  EXPECT_EQ(program.Stderr().rfind("Runtime error 5 at ", 0), 0u) << program.Stderr();
  ExpectTerminalGivenBack(program);
  // The report came after the terminal was given back.
  std::string before = program.Output().substr(0, program.OutputBeforeStderr());
  EXPECT_NE(before.rfind("\x1b[?1049l"), std::string::npos);
}

TEST(EndToEnd, ATooSmallTerminalShowsANoticeUntilItIsResized) {
  Workplace setup({Record("Finn Fowler", "Fowl")});
  RunOptions options = setup.Options();
  options.columns = 60;
  options.rows = 20;
  Program program(options);
  ASSERT_TRUE(program.WaitForText("at least 80 x 25")) << program.ScreenText();
  EXPECT_FALSE(program.ScreenHas("Finn Fowler"));
  program.Resize(80, 25);
  ASSERT_TRUE(program.WaitForText("Finn Fowler")) << program.ScreenText();
  EXPECT_FALSE(program.ScreenHas("at least 80 x 25"));
  Quit(program);
  EXPECT_EQ(program.WaitForExit(), std::optional<int>(0));
}

TEST(EndToEnd, WithoutMouseNoMouseModeIsEverSet) {
  Workplace setup({Record("Gus Grove", "Grove")});
  RunOptions options = setup.Options();
  options.environment["ROVADOD_NOMOUSE"] = "1";
  Program program(options);
  ASSERT_TRUE(program.WaitForText("Gus Grove"));
  EXPECT_EQ(program.Screen().MouseMode(), VTERM_PROP_MOUSE_NONE);
  Quit(program);
  EXPECT_EQ(program.WaitForExit(), std::optional<int>(0));
  // The emulator's state shows one moment only; searching the whole output also catches a mode
  // that was set and cleared again.
  EXPECT_EQ(program.Output().find("\x1b[?1000h"), std::string::npos);
  ExpectTerminalGivenBack(program, false);
}

// A dumb terminal gets plain lines instead (line_mode_test.cpp).
TEST(EndToEnd, MonochromeWhenNoColorIsSetOrTheTerminalHasNoColours) {
  for (const auto& env : std::vector<std::map<std::string, std::string>>{{{"NO_COLOR", "1"}}, {{"TERM", "vt100"}}}) {
    Workplace setup({Record("Hal Hurst", "Hurst")});
    RunOptions options = setup.Options();
    options.environment = env;
    Program program(options);
    ASSERT_TRUE(program.WaitForText("Hal Hurst"));
    ASSERT_TRUE(program.Settle());
    // No colour is ever sent.
    EXPECT_EQ(program.Output().find("\x1b[37;40m"), std::string::npos);
    EXPECT_TRUE(program.Screen().DefaultColoursAt(1, 1));
    Quit(program);
    EXPECT_EQ(program.WaitForExit(), std::optional<int>(0));
  }
}

TEST(EndToEnd, WithoutATerminalItSaysSoInOneLineAndEndsWithOne) {
  int err[2];
  ASSERT_EQ(pipe(err), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(err[1], 2);
    // If exec fails, the child leaves with 127, which the check for status 1 reports. _exit keeps
    // it from running the test process's own exit handlers.
    execl(e2e::ProgramPath().c_str(), "rovadod", static_cast<char*>(nullptr));
    _exit(127);
  }
  // The parent must close its write end first, or the read loop would never see the end of the
  // pipe. Reading to the end before waitpid also keeps the child from blocking on a full pipe.
  close(err[1]);
  std::string text;
  char buffer[512];
  for (ssize_t n; (n = read(err[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  close(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(text.find("terminal"), std::string::npos) << text;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
}

}  // namespace

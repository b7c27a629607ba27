// rovadod -C DIR: the program works in DIR as if started there, for the
// configuration, the relative paths in it, the change log and --log FILE;
// a directory it cannot work in is refused before the terminal is touched.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "fault_support.h"
#include "harness.h"

namespace {

using e2e::Program;
using e2e::RunOptions;
using e2e::TempDir;
using namespace std::chrono_literals;

// Runs one whole edit for each way of naming the directory: change the gems, quit, then look at
// both directories. The program is started in the empty one, so a path resolved too early would
// either miss the database or leave a file there.
TEST(StartElsewhere, EverythingRelativeIsTakenFromTheDirectory) {
  TempDir board;
  // A relative database directory: found only from inside the board's.
  board.Write("ROVADOD.CFG", "data/\r\n");
  TempDir elsewhere;
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    const char* log;  // where the change is logged, relative to the board
  } kCases[] = {
      {"-C DIR", {"-C", board.Path().string()}, "ROVADOD.LOG"},
      {"-CDIR", {"-C" + board.Path().string()}, "ROVADOD.LOG"},
      {"--directory=DIR, --log before it", {"--log", "edits.log", "--directory=" + board.Path().string()}, "edits.log"},
      {"--directory DIR, relative", {"--directory", "../" + board.Path().filename().string()}, "ROVADOD.LOG"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Three of the cases share ROVADOD.LOG, so an old log would let a later case pass on an
    // earlier one's entry.
    std::filesystem::remove(board.Path() / c.log);
    // Each run starts again from 250 gems, the old value the log line must show.
    board.Write("data/OMBPLAY.DAT", faults::Record("Aldric Thorne", "Dragonsbane", 250, 1200, 1500, 15000));
    // A stale index planted beside the configuration; the run has to remove it from the board's
    // directory.
    board.Write("OMBPLAY.DAX", "old index");
    RunOptions options;
    options.workDir = elsewhere.Path();
    options.arguments = c.arguments;
    Program program(options);
    ASSERT_TRUE(program.WaitForText("Aldric Thorne")) << program.ScreenText() << program.Stderr();
    program.Type("6");
    ASSERT_TRUE(program.WaitForText("Gems Change")) << program.ScreenText();
    program.Type("77");
    program.Key(VTERM_KEY_ENTER);
    // Waits until the new value is on the screen before the next key is sent. The blank after 77
    // shows that no digit of the old 250 is left.
    ASSERT_TRUE(program.WaitUntil([&] { return program.Screen().RowText(7, 22, 24) == "77 "; }))
        << program.ScreenText();
    program.Type("q");
    ASSERT_TRUE(program.WaitForText("Credits:")) << program.ScreenText();
    program.Key(VTERM_KEY_ENTER);
    EXPECT_EQ(program.WaitForExit(), std::optional<int>(0)) << program.Stderr();
    // The entry holds the field, the old value and the new one, separated by tabs and ended by CR
    // LF.
    EXPECT_NE(faults::ReadFile(board.Path() / c.log).find("\tgems\t250\t77\r\n"), std::string::npos)
        << faults::ReadFile(board.Path() / c.log);
    EXPECT_FALSE(std::filesystem::exists(board.Path() / "OMBPLAY.DAX"));
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere.Path())) << "nothing written where it was started";
  }
}

// Covers directories that fail on entry and options that lack a name. All end with exit code 2 and
// an exact message on standard error.
TEST(StartElsewhere, ADirectoryThatCannotBeUsedEndsWithTwoAndALine) {
  TempDir dir;
  dir.Write("file", "not a directory");
  std::filesystem::create_directory(dir.Path() / "locked");
  chmod((dir.Path() / "locked").c_str(), 0);
  // Permission bits do not stop root, so the "locked" case then gets an empty message, which the
  // loop takes as a sign to skip it.
  const bool root = geteuid() == 0;  // root enters any directory
  const struct {
    std::vector<std::string> arguments;
    std::string stderrText;
  } kCases[] = {
      {{"-C", "missing"}, "rovadod: cannot work in directory 'missing': No such file or directory\n"},
      {{"--directory=file"}, "rovadod: cannot work in directory 'file': Not a directory\n"},
      {{"-C", "locked"}, root ? "" : "rovadod: cannot work in directory 'locked': Permission denied\n"},
      {{"-C"}, "rovadod: option '-C' requires an argument\nTry 'rovadod --help' for more information.\n"},
      {{"--directory="}, "rovadod: option '--directory' needs a directory name\nTry 'rovadod --help' for more information.\n"},
  };
  for (const auto& c : kCases) {
    if (c.stderrText.empty()) continue;
    SCOPED_TRACE(c.stderrText);
    RunOptions options;
    options.workDir = dir.Path();
    options.arguments = c.arguments;
    Program program(options);
    EXPECT_EQ(program.WaitForExit(), std::optional<int>(2));
    // Terminal control sequences begin with ESC, so output without one shows that no screen was
    // set up.
    EXPECT_EQ(program.Output().find('\x1b'), std::string::npos) << "the terminal was not touched";
    EXPECT_EQ(program.Stderr(), c.stderrText);
  }
  // Gives the owner access again, so the directory can be opened when the tree is cleared away.
  chmod((dir.Path() / "locked").c_str(), 0700);
  // A refused start must not leave a configuration file where it was started.
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "ROVADOD.CFG"));
}

}  // namespace

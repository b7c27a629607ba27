// The line mode of the real program: through a pipe, as a script runs it,
// and in a pseudo-terminal, as a screen reader's user runs it (asked for
// with --plain, or chosen because the terminal cannot move its cursor).
// The output is lines only, and the database ends as the full screen
// leaves it after the same commands.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fault_support.h"
#include "harness.h"
#include "tests/support/text_checks.h"

namespace {

using faults::Record;
using faults::Workplace;

std::string Board() {
  return Record("Alice Smith", "Ali", 1234, 500, 600, 1234567) + Record("Bob Jones", "Bobby") +
         Record("Cy Eve", "C\x1b[2J\xC4", 5, 0, 0, 100);
}

// Through a terminal a line ends in CR LF.
void ExpectPlainLines(const std::string& out) { testsupport::ExpectPlainLines(out, true); }
using testsupport::ExpectInOrder;

struct Piped {
  int code = -1;
  std::string out, err;
};

// The program with standard input from a pipe holding `input` (then its
// end) and standard output and error into pipes.
Piped RunPiped(const std::filesystem::path& workDir, const std::vector<std::string>& arguments,
               const std::string& input) {
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return {};
  // Small enough for the pipe's buffer: written whole before the program
  // starts, as a program that ends at once would leave no reader for it.
  if (write(in[1], input.data(), input.size()) != static_cast<ssize_t>(input.size())) ADD_FAILURE() << "short write";
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    if (chdir(workDir.c_str()) != 0) _exit(126);
    std::vector<std::string> args = {e2e::ProgramPath()};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = {"PATH=/usr/bin:/bin", "TERM=xterm-256color", "LANG=C.UTF-8",
                                    "HOME=" + std::filesystem::temp_directory_path().string()};
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
      if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  close(in[1]);
  Piped result;
  char buffer[4096];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) result.out.append(buffer, static_cast<std::size_t>(n));
  for (ssize_t n; (n = read(err[0], buffer, sizeof buffer)) > 0;) result.err.append(buffer, static_cast<std::size_t>(n));
  close(out[0]);
  close(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  result.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

// The same commands on the full screen: the database it leaves.
std::string FullScreenBytes(const std::string& keys) {
  Workplace place(Board());
  e2e::Program program(place.Options());
  EXPECT_TRUE(program.WaitForText("Real Name"));
  for (char c : keys) {
    if (c == '\n') program.Key(VTERM_KEY_ENTER);
    else program.Type(std::string(1, c));
    EXPECT_TRUE(program.Settle());
  }
  EXPECT_EQ(program.WaitForExit(), std::optional<int>(0));
  return faults::ReadFile(place.database);
}

TEST(LineMode, ThroughAPipeEveryCommandIsALineAndTheBytesAreTheFullScreens) {
  Workplace place(Board());
  const Piped run = RunPiped(place.dir.Path(), {"--plain"},
                             "6\n5001\n12\n2\n.\n]\n[\n[\n*\n]\nx\nbob\nn\nX\nbob\ny\n1\nRobert\n?\nq\n");
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  ExpectPlainLines(run.out);
  ExpectInOrder(run.out, {"Record 1 of 3\n1 Real name: Alice Smith\n2 KESH name: Ali\n", "6 Gems received: 1,234\n",
                          "Command (1-9, *, X, [, ], Q; ? for help): ", "Enter # of Gems (0-5,000)? [1,234] \n",
                          "Error value must be in the range 0 to 5000\n", "6 Gems received: 12\n",
                          "Enter KESH Name for player (up to 20 characters) [Ali] \n", "2 KESH name: Ali\n",
                          "Record 2 of 3\n", "Record 1 of 3\n", "Record 3 of 3\n", "2 KESH name: C\\x1b[2J-\n",
                          "Advisory: Resetting the Gems field to Zero.\n",
                          "Advisory: Resetting the Gold field to Zero.\n", "Record 1 of 3\n",
                          "Bobby known as Bob Jones? (y/n) \n", "Search Error! No match found for bob!\n",
                          "(y/n) \n", "Record 2 of 3\n1 Real name: Bob Jones\n", "1 Real name: Robert\n", "Q  quit\n",
                          "Ombervale's Player Database Editor Credits:\n"});
  const std::string byLines = faults::ReadFile(place.database);
  EXPECT_EQ(faults::GetLittleEndian(byLines, faults::kGems, 2), 12u);
  EXPECT_EQ(byLines.substr(faults::kRecordSize, 7), "\x06Robert");
  EXPECT_EQ(faults::GetLittleEndian(byLines, 2 * faults::kRecordSize + faults::kGold, 4), 0u);
  // Esc for the cancel and the no; Enter for the advisories, the message
  // and the yes.
  EXPECT_EQ(FullScreenBytes("612\n2\x1b][[*\n\n]Xbob\n\x1b\nXbob\n\n1Robert\nQ\n"), byLines);
}

TEST(LineMode, TheEndOfInputEndsItAsALostTerminalWithTheDatabaseAsStored) {
  Workplace place(Board());
  const std::string before = faults::ReadFile(place.database);
  const Piped run = RunPiped(place.dir.Path(), {"--screen-reader"}, "9\n");
  EXPECT_EQ(run.code, 129);
  EXPECT_EQ(faults::ReadFile(place.database), before);
  ExpectPlainLines(run.out);
  EXPECT_EQ(run.out.find("Credits"), std::string::npos);
}

TEST(LineMode, WithoutPlainAPipeIsStillRefused) {
  Workplace place(Board());
  const Piped run = RunPiped(place.dir.Path(), {}, "q\n");
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("terminal"), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
}

TEST(LineMode, TheMissingDatabaseNoticeIsLeftAsLines) {
  e2e::TempDir dir;
  dir.Write("ROVADOD.CFG", (dir.Path() / "nowhere").string() + "/\r\n");
  const Piped run = RunPiped(dir.Path(), {"--plain"}, "");
  // A missing database is a failure, told on standard error as well.
  EXPECT_EQ(run.code, 2);
  EXPECT_NE(run.err.find("rovadod: the player database was not found: "), std::string::npos) << run.err;
  ExpectPlainLines(run.out);
  ExpectInOrder(run.out, {"  ERROR:  ROVADOD could not locate the Ombervale's\n", "OMBPLAY.DAT\n",
                          "  Terminating ROVADOD after 3 seconds delay.\n"});
}

// In a terminal: chosen by --plain, by TERM=dumb, or by an entry that
// cannot address the cursor; the terminal stays in its own modes and
// echoes what is typed.
TEST(LineMode, InATerminalItPrintsLinesAndLeavesTheTerminalAlone) {
  e2e::TempDir terminfo;
  std::filesystem::create_directories(terminfo.Path() / "r");
  std::filesystem::path dumb = "/usr/share/terminfo/d/dumb";
  if (!std::filesystem::exists(dumb)) dumb = "/lib/terminfo/d/dumb";
  ASSERT_TRUE(std::filesystem::exists(dumb));
  std::filesystem::copy_file(dumb, terminfo.Path() / "r" / "rvd-lines");
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::map<std::string, std::string> environment;
  };
  const Case cases[] = {
      {"--plain", {"--plain"}, {}},
      {"TERM=dumb", {}, {{"TERM", "dumb"}}},
      {"no cursor addressing", {}, {{"TERM", "rvd-lines"}, {"TERMINFO", terminfo.Path().string()}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Workplace place(Board());
    e2e::RunOptions options = place.Options();
    options.arguments = c.arguments;
    options.environment = c.environment;
    e2e::Program program(options);
    ASSERT_TRUE(program.WaitForText("for help): "));
    program.Type("6");
    program.Key(VTERM_KEY_ENTER);
    ASSERT_TRUE(program.WaitForText("[1,234]"));
    program.Type("77");
    program.Key(VTERM_KEY_ENTER);
    ASSERT_TRUE(program.WaitForText("6 Gems received: 77"));
    program.Type("q");
    program.Key(VTERM_KEY_ENTER);
    EXPECT_EQ(program.WaitForExit(), std::optional<int>(0));
    ExpectPlainLines(program.Output());
    EXPECT_FALSE(program.Screen().AltScreen());
    EXPECT_EQ(program.TerminalSettings().c_lflag, program.SettingsBefore().c_lflag);
    EXPECT_EQ(faults::GetLittleEndian(faults::ReadFile(place.database), faults::kGems, 2), 77u);
  }
}

TEST(LineMode, AnUnsetTermKeepsTheFullScreen) {
  Workplace place(Board());
  e2e::RunOptions options = place.Options();
  options.environment = {{"TERM", ""}};
  e2e::Program program(options);
  ASSERT_TRUE(program.WaitForText("Real Name"));
  EXPECT_NE(program.Output().find("\x1b[?1049h"), std::string::npos);
  program.Type("Q");
  ASSERT_TRUE(program.Settle());
  program.Key(VTERM_KEY_ENTER);
  EXPECT_EQ(program.WaitForExit(), std::optional<int>(0));
}

}  // namespace

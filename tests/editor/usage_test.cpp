// Help and the version answer on standard output and an unknown option on
// standard error, before any terminal is needed; every other command line
// goes to the editor, which here, with standard output captured, refuses to
// run without a terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "editor/command_line.h"
#include "editor/program.h"
#include "editor/usage.h"

namespace {

// What one run leaves behind, the two streams kept apart so that a test can require one of them to
// be empty.
struct Outcome {
  int code;
  std::string out;
  std::string err;
};

// The arguments each in brackets, for a case's trace: an empty one shows.
std::string Bracketed(const std::vector<std::string>& arguments) {
  std::string shown;
  // For {"--log", ""} this gives "[--log][]".
  for (const std::string& a : arguments) shown += "[" + a + "]";
  return shown;
}

// Calls the program's entry point with an argv built as main receives it. The arguments come by
// value because argv needs writable characters; its pointers lead into these strings, which must
// stay unchanged until the call returns.
Outcome RunWith(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  std::string name = "rovadod";
  argv.push_back(name.data());
  for (auto& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  // GoogleTest allows one capture per stream at a time, so both have to be fetched before the next
  // call of this function.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // The closing null is in the vector but not in the count: {"--help"} makes three entries and a
  // count of 2.
  int code = editor::RunProgram(static_cast<int>(argv.size()) - 1, argv.data());
  std::string out = testing::internal::GetCapturedStdout();
  std::string err = testing::internal::GetCapturedStderr();
  return {code, out, err};
}

// One screen of a newcomer's terminal: the usage, the switches, the most
// used keys; the last line names the manual page, which has the rest.
TEST(Usage, HelpFitsOneScreenAndNamesTheManualPage) {
  Outcome run = RunWith({"--help"});
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.err, "");
  // Position 0 makes rfind a prefix test: the usage line has to come first, with nothing before
  // it.
  EXPECT_EQ(run.out.rfind("Usage: rovadod [-C DIR] [--plain] [--read-only] [--no-log|--log FILE] [/DEBUG]\n", 0), 0u)
      << run.out;
  for (const char* needle :
       {"ROVADOD.CFG", "OMBPLAY.DAT", "ROVADOD.LOG", "-C, --directory=DIR", "--read-only", "--no-log", "--log FILE",
        "-h, --help", "-V, --version", "/DEBUG", "1-9", "X search", "] next", "[ previous", "* reset", "Q quit",
        "F1 or ?", "--plain", "--screen-reader", "U undo", "H history", "v1.10", "Exit status"})
    EXPECT_NE(run.out.find(needle), std::string::npos) << needle;
  EXPECT_LE(std::count(run.out.begin(), run.out.end(), '\n'), 22) << run.out;
  EXPECT_TRUE(run.out.ends_with("man rovadod\n")) << run.out;
  // Plain ASCII lines that fit an 80-column terminal.
  std::size_t start = 0;
  // Takes the text line by line: start is the first character of a line, end its line end, and the
  // next line begins just after that.
  while (start < run.out.size()) {
    std::size_t end = run.out.find('\n', start);
    // Has to stop the test: npos + 1 wraps to 0, and the loop would begin again at the first line
    // without end.
    ASSERT_NE(end, std::string::npos) << "the text ends with a line end";
    EXPECT_LE(end - start, 79u) << run.out.substr(start, end - start);
    start = end + 1;
  }
  // A byte from 0x80 up fails either way: where char is signed it is negative and below 0x20,
  // where it is unsigned it is above 0x7F. The failure prints the number, not the raw character.
  for (char c : run.out) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << int(c);
}

TEST(Usage, VersionAsGnuProgramsPrintIt) {
  // "--vers" is cut short on purpose: a long option may be abbreviated as long as only one name
  // begins that way.
  for (const char* asked : {"--version", "-V", "--vers"}) {
    Outcome run = RunWith({asked});
    EXPECT_EQ(run.code, 0) << asked;
    EXPECT_EQ(run.out,
              "rovadod 1.10\n"
              "Copyright (C) 2026 The ROVADOD developers\n"
              "License MIT: <https://opensource.org/license/mit>.\n"
              "This is free software: you are free to change and redistribute it.\n"
              "There is NO WARRANTY, to the extent permitted by law.\n")
        << asked;
    EXPECT_EQ(run.err, "");
  }
}

// Checks the parser alone. Switches count before and after ordinary arguments, and reading stops
// at the first request for information or the first error, so "-hx" is help while "-xh" is an
// error.
TEST(Usage, ArgumentsAreReadAsGetoptLongReadsThem) {
  using Info = editor::CommandLine::Information;
  struct Case {
    std::vector<std::string> arguments;
    Info information;
    bool readOnly;
    bool noLog;
    // The first argument that is no switch. Nullopt means there was none, which is not the same as
    // an empty one, "".
    std::optional<std::string> first;
    // The message without program name or hint, "" if all went well. Bytes that are not printable
    // ASCII appear as "?", one for each byte of a long option, so that an argument cannot send
    // control sequences to the terminal.
    std::string error;
  };
  // Some literals are split, as in "\x9b" "31m", because a hex escape takes in every hex digit
  // that follows: unsplit, the 3 and the 1 would become part of the escape.
  const Case cases[] = {
      {{}, Info::None, false, false, std::nullopt, ""},
      {{"/debug"}, Info::None, false, false, "/debug", ""},
      {{"--read-only", "/DEBUG", "--no-log", "x"}, Info::None, true, true, "/DEBUG", ""},
      {{"x", "/DEBUG"}, Info::None, false, false, "x", ""},
      {{"--read", "--no"}, Info::None, true, true, std::nullopt, ""},
      {{"-h"}, Info::Help, false, false, std::nullopt, ""},
      {{"/DEBUG", "--help"}, Info::Help, false, false, "/DEBUG", ""},
      {{"--help", "--version"}, Info::Help, false, false, std::nullopt, ""},
      {{"-Vh"}, Info::Version, false, false, std::nullopt, ""},
      // Help that came first is still given; what follows it is not read.
      {{"--help", "--bogus"}, Info::Help, false, false, std::nullopt, ""},
      {{"--bogus", "--help"}, Info::None, false, false, std::nullopt, "unknown option '--bogus'"},
      {{"--HELP"}, Info::None, false, false, std::nullopt, "unknown option '--HELP'"},
      {{"--helpme"}, Info::None, false, false, std::nullopt, "unknown option '--helpme'"},
      {{"--debug=1"}, Info::None, false, false, std::nullopt, "unknown option '--debug'"},
      {{"--no-log=yes"}, Info::None, false, false, std::nullopt, "option '--no-log' takes no value"},
      {{"-x"}, Info::None, false, false, std::nullopt, "unknown option '-x'"},
      {{"-hx"}, Info::Help, false, false, std::nullopt, ""},
      {{"-xh"}, Info::None, false, false, std::nullopt, "unknown option '-x'"},
      {{"-\x1b[2J"}, Info::None, false, false, std::nullopt, "unknown option '-?'"},
      {{"--\x1b[2J"}, Info::None, false, false, std::nullopt, "unknown option '--?[2J'"},
      // C1 controls (CSI as UTF-8 and as a raw byte) and broken UTF-8 too.
      {{"--x\xc2\x9b" "31m"}, Info::None, false, false, std::nullopt, "unknown option '--x??31m'"},
      {{"--x\x9b" "31m"}, Info::None, false, false, std::nullopt, "unknown option '--x?31m'"},
      {{"-\xc3\xa9"}, Info::None, false, false, std::nullopt, "unknown option '-?'"},
      // A lone "-" is an argument; "--" ends the switches.
      {{"-", "/DEBUG"}, Info::None, false, false, "-", ""},
      {{"--", "--help", "/DEBUG"}, Info::None, false, false, "--help", ""},
      {{"--read-only", "--", "-x"}, Info::None, true, false, "-x", ""},
      {{""}, Info::None, false, false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Bracketed(c.arguments));
    editor::CommandLine line = editor::ReadArguments(c.arguments);
    EXPECT_EQ(line.information, c.information);
    EXPECT_EQ(line.readOnly, c.readOnly);
    EXPECT_EQ(line.noLog, c.noLog);
    EXPECT_EQ(line.first, c.first);
    EXPECT_EQ(line.error, c.error);
  }
}

TEST(Usage, LogTakesItsFileOnceAndNeverWithNoLog) {
  using Info = editor::CommandLine::Information;
  const struct {
    std::vector<std::string> arguments;
    // Holds what was read before an error, too: "--log a --no-log" leaves "a" here, the reverse
    // order leaves nullopt, and a second --log does not replace the first file.
    std::optional<std::string> logFile;
    bool noLog;
    std::optional<std::string> first;
    std::string error;
    // Has a default because only the last case asks for information: --help ends the reading
    // there, so the missing file name after --log is not reported.
    Info information = Info::None;
  } cases[] = {
      {{"--log", "changes.log"}, "changes.log", false, std::nullopt, ""},
      {{"--log=C:\\LOGS\\X.LOG", "/DEBUG"}, "C:\\LOGS\\X.LOG", false, "/DEBUG", ""},
      // The next argument is the file, whatever it looks like.
      {{"--lo", "-x", "/DEBUG"}, "-x", false, "/DEBUG", ""},
      {{"/DEBUG", "--log", "--"}, "--", false, "/DEBUG", ""},
      {{"--log"}, std::nullopt, false, std::nullopt, "option '--log' requires an argument"},
      {{"--log="}, std::nullopt, false, std::nullopt, "option '--log' needs a file name"},
      {{"--log", ""}, std::nullopt, false, std::nullopt, "option '--log' needs a file name"},
      {{"--log", "a", "--no-log"}, "a", true, std::nullopt, "options '--log' and '--no-log' cannot be used together"},
      {{"--no-log", "--log=a"}, std::nullopt, true, std::nullopt,
       "options '--log' and '--no-log' cannot be used together"},
      {{"--log", "a", "--log", "b"}, "a", false, std::nullopt, "option '--log' is given twice"},
      {{"--help", "--log"}, std::nullopt, false, std::nullopt, "", Info::Help},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Bracketed(c.arguments));
    const editor::CommandLine line = editor::ReadArguments(c.arguments);
    EXPECT_EQ(line.logFile, c.logFile);
    EXPECT_EQ(line.noLog, c.noLog);
    EXPECT_EQ(line.first, c.first);
    EXPECT_EQ(line.error, c.error);
    EXPECT_EQ(line.information, c.information);
  }
  // The same conflict through the whole program: the message gets the program's name in front and
  // the hint behind, and the exit code is 2.
  Outcome run = RunWith({"--no-log", "--log", "x.log"});
  EXPECT_EQ(run.code, 2);
  EXPECT_EQ(run.err, "rovadod: options '--log' and '--no-log' cannot be used together\n"
                     "Try 'rovadod --help' for more information.\n");
}

TEST(Usage, DirectoriesAreTakenInTheirOrderAsMakeTakesThem) {
  const struct {
    std::vector<std::string> arguments;
    // Every directory in the order given, not just the last: "--directory=a -C b" gives a, then b.
    // A missing or empty value adds nothing.
    std::vector<std::string> directories;
    std::optional<std::string> first;
    bool readOnly;
    // A missing value is reported under the spelling used, -C or --directory; an empty one is
    // reported as '--directory' even after -C.
    std::string error;
  } cases[] = {
      {{"-C", "/srv/bbs"}, {"/srv/bbs"}, std::nullopt, false, ""},
      {{"-C/srv/bbs", "/DEBUG"}, {"/srv/bbs"}, "/DEBUG", false, ""},
      {{"--directory=a", "-C", "b"}, {"a", "b"}, std::nullopt, false, ""},
      {{"--dir", "-x"}, {"-x"}, std::nullopt, false, ""},
      // A value ends a cluster: -hC is help; -C takes "h" in -Ch.
      {{"-Ch"}, {"h"}, std::nullopt, false, ""},
      {{"-C"}, {}, std::nullopt, false, "option '-C' requires an argument"},
      {{"-C", ""}, {}, std::nullopt, false, "option '--directory' needs a directory name"},
      {{"--directory"}, {}, std::nullopt, false, "option '--directory' requires an argument"},
      {{"-c", "x"}, {}, std::nullopt, false, "unknown option '-c'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Bracketed(c.arguments));
    const editor::CommandLine line = editor::ReadArguments(c.arguments);
    EXPECT_EQ(line.directories, c.directories);
    EXPECT_EQ(line.first, c.first);
    // False in all these cases: neither the option nor a value that looks like a switch, such as
    // "-x", may turn it on.
    EXPECT_EQ(line.readOnly, c.readOnly);
    EXPECT_EQ(line.error, c.error);
  }
}

TEST(Usage, AnUnknownOptionEndsWithTwoAndAHint) {
  // The vector type is spelled out because a range-for over a braced list needs elements of one
  // known type; nested braces alone give it none. In the second case the error comes after valid
  // arguments and still ends the run.
  for (std::vector<std::string> arguments : {std::vector<std::string>{"--bogus"},
                                             std::vector<std::string>{"/DEBUG", "--read-only", "--bogus"}}) {
    Outcome run = RunWith(arguments);
    EXPECT_EQ(run.code, 2);
    // Errors go to standard error alone, so a pipe reading standard output receives nothing.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "rovadod: unknown option '--bogus'\nTry 'rovadod --help' for more information.\n");
  }
}

TEST(Usage, OtherArgumentsGoToTheEditor) {
  // Standard output is captured, so the editor proper cannot start: it says
  // so and ends with 1 instead of printing any usage.
  for (std::vector<std::string> arguments : {std::vector<std::string>{"/DEBUG", "extra"},
                                             std::vector<std::string>{"--", "--help"},
                                             std::vector<std::string>{"-"}}) {
    Outcome run = RunWith(arguments);
    // The 1 shows that the command line was accepted and the editor reached; an option error would
    // have given 2.
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("must be a terminal"), std::string::npos) << run.err;
  }
}

}  // namespace

// --help and --version answer on standard output before any terminal is
// needed; every other first argument goes to the editor, which here, with
// standard output captured, refuses to run without a terminal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/program.h"
#include "editor/usage.h"

namespace {

struct Outcome {
  int code;
  std::string out;
  std::string err;
};

Outcome RunWith(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  std::string name = "rovadod";
  argv.push_back(name.data());
  for (auto& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  int code = editor::RunProgram(static_cast<int>(argv.size()) - 1, argv.data());
  std::string out = testing::internal::GetCapturedStdout();
  std::string err = testing::internal::GetCapturedStderr();
  return {code, out, err};
}

TEST(Usage, HelpNamesTheSwitchFilesSettingsAndKeys) {
  Outcome run = RunWith({"--help"});
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out.rfind("Usage: rovadod [--read-only] [--no-log] [/DEBUG]\n", 0), 0u) << run.out;
  for (const char* needle :
       {"ROVADOD.CFG", "OMBPLAY.DAT", "OMBPLAY.DAX", "ROVADOD.LOG", "--read-only", "--no-log", "censor.dat", "ROVADOD_DRIVE_X", "ROVADOD_NOMOUSE",
        "NO_COLOR", "ESCDELAY", "TERM", "1-9", "  X ", "  ]", "  [", "  *", "  Q", "v1.10"})
    EXPECT_NE(run.out.find(needle), std::string::npos) << needle;
  // Plain ASCII lines that fit an 80-column terminal.
  std::size_t start = 0;
  while (start < run.out.size()) {
    std::size_t end = run.out.find('\n', start);
    ASSERT_NE(end, std::string::npos) << "the text ends with a line end";
    EXPECT_LE(end - start, 79u) << run.out.substr(start, end - start);
    start = end + 1;
  }
  for (char c : run.out) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << int(c);
}

TEST(Usage, VersionIsOneLine) {
  Outcome run = RunWith({"--version"});
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.out, "rovadod v1.10\n");
  EXPECT_EQ(run.err, "");
}

TEST(Usage, OnlyAnExactFirstArgumentAsksForInformation) {
  struct Case {
    std::vector<std::string> arguments;
    bool information;
  };
  const Case cases[] = {
      {{}, false},
      {{"--help"}, true},
      {{"--version"}, true},
      {{"--help", "extra"}, true},
      {{"--HELP"}, false},
      {{"-h"}, false},
      {{"--helpme"}, false},
      {{"/DEBUG", "--help"}, false},
      {{"", "--version"}, false},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv{"rovadod"};
    for (const auto& a : c.arguments) argv.push_back(a.c_str());
    bool asked = editor::InformationRequested(static_cast<int>(argv.size()), argv.data()).has_value();
    EXPECT_EQ(asked, c.information) << (c.arguments.empty() ? "(none)" : c.arguments[0]);
  }
}

TEST(Usage, OtherArgumentsGoToTheEditor) {
  // Standard output is captured, so the editor proper cannot start: it says
  // so and ends with 1 instead of printing any usage.
  for (std::vector<std::string> arguments : {std::vector<std::string>{"/DEBUG", "--help"},
                                             std::vector<std::string>{"--HELP"}}) {
    Outcome run = RunWith(arguments);
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("must be a terminal"), std::string::npos) << run.err;
  }
}

}  // namespace

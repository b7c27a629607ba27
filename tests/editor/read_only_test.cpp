// rovadod --read-only: showing, paging and the search work, every command
// that would write says so and writes nothing, and the database is never
// opened for writing. Also where the switches may stand on the command line.
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor/state.h"
#include "platform/headless.h"
#include "platform/pc.h"
#include "tests/support/temp_dir.h"
#include "tools/sample/sample_players.h"

namespace {

namespace fs = std::filesystem;
using platform::Key;
using testsupport::Press;

class ReadOnly : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Start();
    dir_.WriteFile("ROVADOD.CFG", "\r\n");
    dir_.WriteFile("OMBPLAY.DAT", testsupport::DatabaseBytes(sample::SamplePlayers(3)));
    // No write permission for anyone: a read-write open is refused, the
    // superuser's included.
    const fs::path path = dir_.HostPath("OMBPLAY.DAT");
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
    ::chmod(path.c_str(), 0444);
    bytes_ = dir_.ReadFile("OMBPLAY.DAT");
    time_ = fs::last_write_time(path);
  }
  void ExpectDatabaseUntouched() {
    EXPECT_EQ(dir_.ReadFile("OMBPLAY.DAT"), bytes_);
    EXPECT_EQ(fs::last_write_time(dir_.HostPath("OMBPLAY.DAT")), time_);
    EXPECT_FALSE(dir_.Exists("ROVADOD.LOG"));
  }
  testsupport::TempDir dir_;
  std::string bytes_;
  fs::file_time_type time_;
};

TEST_F(ReadOnly, ShowsPagesAndSearchesButChangesNothing) {
  std::vector<std::string> notes;
  for (char key : std::string("169*u")) {
    Press(key);
    Press(']');  // a redraw between keys takes each note away again
  }
  bool showing = false;
  headless::OnPresent([&notes, &showing] {
    const std::string row = headless::RowText(24);
    const bool now = row.find("read-only") != std::string::npos;
    if (now && !showing) notes.push_back(row);
    showing = now;
  });
  Press('h');  // the history only reads: no log here, so the message
  Press(Key::Enter);
  Press('[');
  Press('x');
  headless::Type("no such player");
  Press(Key::Enter);
  Press(Key::Enter);  // the not-found message
  Press('q');
  Press(Key::Enter);  // the credits
  auto result = testsupport::RunProgram({"--read-only"});

  EXPECT_EQ(result.code, 0) << result.report;
  EXPECT_EQ(notes.size(), 5u);
  if (!notes.empty()) {
    EXPECT_NE(notes[0].find("The database is open read-only"), std::string::npos) << notes[0];
  }
  // Five steps forward and one back from the first of three.
  EXPECT_EQ(editor::CurrentRecordIndex, 1);
  ExpectDatabaseUntouched();
}

TEST_F(ReadOnly, WithoutTheSwitchAReadOnlyDatabaseEndsWithError5AndTheHint) {
  auto result = testsupport::RunProgram();
  EXPECT_EQ(result.code, 5);
  EXPECT_EQ(result.report.rfind("Runtime error 5 at open OMBPLAY.DAT.", 0), 0u) << result.report;
  ExpectDatabaseUntouched();
}

TEST(CommandLine, TheSwitchesStandAnywhereAndDebugIsTheFirstOtherArgument) {
  const struct {
    std::vector<std::string> arguments;
    bool readOnly, log, debug;
  } cases[] = {
      {{}, false, true, false},
      {{"--read-only"}, true, true, false},
      {{"--read-only", "/debug"}, true, true, true},
      {{"/DEBUG", "--no-log"}, false, false, true},
      {{"--no-log", "--read-only", "/Debug"}, true, false, true},
      {{"other", "/DEBUG"}, false, true, false},  // /DEBUG in second place does not count
      {{"--read-onlyx", "/DEBUG"}, false, true, false},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const auto& a : c.arguments) shown += a + " ";
    SCOPED_TRACE(shown);
    headless::Start();
    testsupport::TempDir dir;
    dir.WriteFile("ROVADOD.CFG", "\r\n");  // no database: the notice, and the end
    auto result = testsupport::RunProgram(c.arguments);
    EXPECT_EQ(result.code, 2);
    EXPECT_EQ(editor::ReadOnlyMode, c.readOnly);
    EXPECT_EQ(editor::ChangeLogEnabled, c.log);
    EXPECT_EQ(editor::DebugMode, c.debug);
  }
}

}  // namespace

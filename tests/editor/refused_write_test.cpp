// A write that the disk refuses (full, failing, over quota) ends the
// program with run-time error 101 at once: the change being saved is lost,
// every change saved before it stays, and no other byte of the file moves.
#include <gtest/gtest.h>

#include <functional>

#include "platform/dos.h"
#include "platform/headless.h"
#include "tests/support/temp_dir.h"
#include "tools/sample/sample_players.h"

namespace {

using platform::Key;
using testsupport::Press;
using testsupport::RunProgram;
using testsupport::TempDir;

constexpr std::size_t kRecordSize = 86;

void PutLittleEndian(std::string& bytes, std::size_t at, std::uint32_t value, int width) {
  for (int i = 0; i < width; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
}

void TypeSlowly(const std::string& text) {
  for (char ch : text) Press(ch);
}

struct Case {
  const char* what;
  unsigned refusedAfter;                     // writes that succeed before the refused one
  std::function<void()> script;              // the operator's keys
  std::function<void(std::string&)> landed;  // what the saved changes made of the file
};

TEST(RefusedWrite, EndsWithError101KeepingEarlierChangesAndNothingElse) {
  const std::string original = [] {
    auto bytes = sample::DatabaseBytes(sample::SamplePlayers(5));
    return std::string(bytes.begin(), bytes.end()) + std::string(40, '\x7F');
  }();
  const Case cases[] = {
      {"the first edit", 0,
       [] {
         Press('6');
         TypeSlowly("1234");
         Press(Key::Enter);
       },
       [](std::string&) {}},
      {"the second edit, after one that landed", 2,  // its record and its log line
       [] {
         Press('6');
         TypeSlowly("1234");
         Press(Key::Enter);
         Press(']');
         Press('7');
         TypeSlowly("999");
         Press(Key::Enter);
       },
       [](std::string& db) { PutLittleEndian(db, 0 * kRecordSize + 76, 1234, 2); }},
      {"a new real name", 0,
       [] {
         Press(']');
         Press(']');
         Press('1');
         TypeSlowly("Nobody At All");
         Press(Key::Enter);
       },
       [](std::string&) {}},
      {"the stats reset", 0,
       [] {
         Press('*');
         for (int i = 0; i < 8; ++i) Press(Key::Enter);
       },
       [](std::string&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.WriteFile("ROVADOD.CFG", "\r\n");
    dir.WriteFile("OMBPLAY.DAT", original);
    headless::Start();
    c.script();
    // Armed once the program is up (its start-up clears the seam); nothing
    // more is typed, so the program must have ended by itself.
    bool armed = false;
    headless::OnPresent([&] {
      if (!armed) platform::dos::FailNext(platform::dos::Call::Write, platform::dos::kWriteError, c.refusedAfter);
      armed = true;
    });
    auto result = RunProgram();
    EXPECT_FALSE(result.waitingForInput) << result.screen;
    EXPECT_EQ(result.code, 101);
    EXPECT_EQ(result.report.rfind("Runtime error 101 at ", 0), 0u) << result.report;
    std::string expected = original;
    c.landed(expected);
    EXPECT_EQ(dir.ReadFile("OMBPLAY.DAT"), expected);
  }
}

}  // namespace

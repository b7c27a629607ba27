// The real program in a terminal beside a stand-in for the add-on: this
// test process writes the record on the screen under the exclusive lock
// while a prompt or the reset is open, and what it stored must survive.
// Also a read-only run, which leaves the file as it was to the byte and the
// modification time.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "fault_support.h"
#include "harness.h"

namespace {

using e2e::Program;
using faults::kGems;
using faults::kGold;
using faults::kRecordSize;
using namespace std::chrono_literals;

// One write as the add-on makes it: the whole file locked, the bytes
// written, unlocked.
void AddOnWrites(const std::filesystem::path& file, std::size_t offset, const std::string& bytes) {
  int fd = ::open(file.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  // Zeroed start and length with SEEK_SET cover the file from byte 0 to its end, however far it
  // grows.
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  // Waits while the program holds a conflicting lock. These locks belong to a process, so they
  // work here because the program runs in one of its own.
  ASSERT_EQ(::fcntl(fd, F_SETLKW, &lock), 0);
  ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)), static_cast<ssize_t>(bytes.size()));
  lock.l_type = F_UNLCK;
  ::fcntl(fd, F_SETLK, &lock);
  ::close(fd);
}

std::string LittleEndian(std::uint32_t value, int width) {
  std::string bytes;
  // Lowest byte first: 99999 is 0x1869F and gives 9F 86 01 00 at width 4. Width must not exceed 4,
  // since shifting a 32-bit value by 32 is undefined.
  for (int i = 0; i < width; ++i) bytes += static_cast<char>(value >> (8 * i));
  return bytes;
}

// Record 1 starts with 250 gems and 15000 gold, the values the live cases change; record 2's 10
// gems is the old value the log test looks for.
std::string TwoRecords() {
  return faults::Record("Aldric Thorne", "Dragonsbane", 250, 1200, 1500, 15000) +
         faults::Record("Brenna Vale", "Shadowfox", 10, 20, 30, 40);
}

void Quit(Program& program) {
  program.Type("q");
  ASSERT_TRUE(program.WaitForText("Credits:")) << program.ScreenText();
  program.Key(VTERM_KEY_ENTER);
  EXPECT_EQ(program.WaitForExit(), std::optional<int>(0)) << program.Stderr();
}

struct LiveCase {
  const char* name;
  const char* keys;     // what opens the dialog
  const char* waitFor;  // the dialog's text, when the add-on writes
  // Not consulted for the reset, whose keys "*" take a branch of their own.
  bool confirm;         // the new gems value, or Esc
};

class LiveSession : public ::testing::TestWithParam<LiveCase> {};

TEST_P(LiveSession, TheAddOnsGoldSurvivesTheEditorsWrite) {
  const LiveCase& c = GetParam();
  faults::Workplace place(TwoRecords());
  const std::string original = faults::ReadFile(place.database);
  Program program(place.Options());
  ASSERT_TRUE(program.WaitForText("Record Number: 1 of 2")) << program.ScreenText();

  program.Type(c.keys);
  ASSERT_TRUE(program.WaitForText(c.waitFor)) << program.ScreenText();
  // The dialog is already open over a record that held 15000 gold; writing that older copy back
  // would lose the 99999.
  AddOnWrites(place.database, kGold, LittleEndian(99999, 4));
  if (std::string(c.keys) == "*") {
    // One message per stat the rules found set, the gold as the add-on
    // stored it among them.
    for (const char* text : {"the Gems field", "the Defense Points field", "the Strength Points field",
                             "the Gold field"}) {
      ASSERT_TRUE(program.WaitForText(text)) << program.ScreenText();
      program.Key(VTERM_KEY_ENTER);
    }
  } else if (c.confirm) {
    program.Type("1234");
    program.Key(VTERM_KEY_ENTER);
  } else {
    program.Key(VTERM_KEY_ESCAPE);
  }
  ASSERT_TRUE(program.WaitUntil([&] { return !program.ScreenHas(c.waitFor) && !program.ScreenHas("Advisory:"); }))
      << program.ScreenText();

  std::string expected = original;
  if (std::string(c.keys) == "*") {
    // The reset clears everything from the gems to the end of record 1, the add-on's new gold
    // included; what lies before the gems and all of record 2 stay.
    expected.replace(kGems, kRecordSize - kGems, std::string(kRecordSize - kGems, '\0'));
    ASSERT_TRUE(program.WaitUntil([&] { return program.Screen().RowText(8, 52, 55) == "None"; }))
        << program.ScreenText();
  } else {
    expected.replace(kGold, 4, LittleEndian(99999, 4));
    // 1234 is 0x04D2, stored as D2 04. On Cancel the gems stay 250, yet the new gold must still
    // appear on the screen with the notice.
    if (c.confirm) expected.replace(kGems, 2, LittleEndian(1234, 2));
    ASSERT_TRUE(program.WaitUntil([&] { return program.Screen().RowText(8, 52, 57) == "99,999"; }))
        << program.ScreenText();
    EXPECT_TRUE(program.ScreenHas("Another program changed this record meanwhile")) << program.ScreenText();
  }
  EXPECT_EQ(faults::ReadFile(place.database), expected);
  Quit(program);
  // Compared again after quitting, so a stale copy written on the way out would show.
  EXPECT_EQ(faults::ReadFile(place.database), expected);
}

// googletest allows letters, digits and underscores in these names, so each case name is a single
// word.
INSTANTIATE_TEST_SUITE_P(Cases, LiveSession,
                         ::testing::Values(LiveCase{"Edit", "6", "Gems Change", true},
                                           LiveCase{"Cancel", "6", "Gems Change", false},
                                           LiveCase{"Reset", "*", "Reset Player's Stats", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LiveSession, AnEditIsLoggedBesideTheConfiguration) {
  faults::Workplace place(TwoRecords());
  Program program(place.Options());
  ASSERT_TRUE(program.WaitForText("Record Number: 1 of 2")) << program.ScreenText();
  // The "]" moves to record 2 first, which is why the log line names record 2 and an old value of
  // 10.
  program.Type("]6");
  ASSERT_TRUE(program.WaitForText("Gems Change")) << program.ScreenText();
  program.Type("77");
  program.Key(VTERM_KEY_ENTER);
  // The trailing blank makes sure that the field holds 77 and not the start of a longer number.
  ASSERT_TRUE(program.WaitUntil([&] { return program.Screen().RowText(7, 22, 24) == "77 "; })) << program.ScreenText();
  Quit(program);
  const std::string log = faults::ReadFile(place.dir.Path() / "ROVADOD.LOG");
  const std::string path = (place.dir.Path() / "data").string();
  std::string upper;
  // Just ASCII a to z change, each by 32, so 'a' (97) becomes 'A' (65); the log is expected to
  // hold the path in capitals.
  for (char ch : path + "/OMBPLAY.DAT") upper += static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
  EXPECT_NE(log.find("\t" + upper + "\t2\tgems\t10\t77\r\n"), std::string::npos) << log;
  EXPECT_EQ(log.find('\n'), log.size() - 1) << log;  // that one line only
}

TEST(LiveSession, ReadOnlyLeavesTheFileAsItWasAndWritesNoLog) {
  faults::Workplace place(TwoRecords());
  // An hour in the past, so that a write during the test would move the time visibly even on a
  // file system with coarse timestamps.
  std::filesystem::last_write_time(place.database, std::filesystem::file_time_type::clock::now() - 1h);
  ::chmod(place.database.c_str(), 0444);
  const std::string before = faults::ReadFile(place.database);
  const auto time = std::filesystem::last_write_time(place.database);
  auto options = place.Options();
  options.arguments = {"--read-only"};
  Program program(options);
  ASSERT_TRUE(program.WaitForText("Record Number: 1 of 2")) << program.ScreenText();
  program.Type("6");
  ASSERT_TRUE(program.WaitForText("open read-only")) << program.ScreenText();
  EXPECT_FALSE(program.ScreenHas("Gems Change"));
  // Moving between records still works read-only; the edit and the reset are what must be refused.
  program.Type("]");
  ASSERT_TRUE(program.WaitForText("Record Number: 2 of 2")) << program.ScreenText();
  program.Type("*");
  ASSERT_TRUE(program.WaitForText("open read-only")) << program.ScreenText();
  Quit(program);
  EXPECT_EQ(faults::ReadFile(place.database), before);
  EXPECT_EQ(std::filesystem::last_write_time(place.database), time);
  EXPECT_FALSE(std::filesystem::exists(place.dir.Path() / "ROVADOD.LOG"));
}

}  // namespace

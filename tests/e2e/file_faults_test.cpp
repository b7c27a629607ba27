// The database file under the faults the real program meets on a board:
// a disk that refuses a write, and the add-on taking and releasing its lock
// on the file all the while the operator edits. Every edit lands whole or
// ends the program with the run-time error it was told to; no record is
// ever torn or mixed, and no record that was not edited changes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "fault_support.h"

namespace {

using e2e::Program;
using faults::Record;
using namespace std::chrono_literals;

std::string FiveRecords() {
  std::string db;
  const char* names[] = {"Ada Ashby", "Bram Blackwood", "Cora Crane", "Dax Dunmore", "Elsa Elford"};
  for (int i = 0; i < 5; ++i) db += Record(names[i], std::string("P") + char('1' + i), 100, 200, 300, 4000);
  return db + std::string(40, '\x7F');
}

// The program started with a file-size limit that lets it write the first
// records and refuses writes from the given record on, as a full disk or a
// quota would; the signal that limit raises is ignored, as it must be for
// the write to fail instead of the process.
std::unique_ptr<Program> StartWithWriteLimit(const faults::Workplace& setup, std::size_t refusedFromRecord) {
  struct rlimit before;
  getrlimit(RLIMIT_FSIZE, &before);
  struct rlimit limit = before;
  limit.rlim_cur = refusedFromRecord * faults::kRecordSize;
  struct sigaction ignore {}, old {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &old);
  setrlimit(RLIMIT_FSIZE, &limit);
  auto program = std::make_unique<Program>(setup.Options());
  setrlimit(RLIMIT_FSIZE, &before);
  sigaction(SIGXFSZ, &old, nullptr);
  return program;
}

TEST(FileFaults, ARefusedWriteEndsWithError101TheTerminalBackAndNoOtherRecordChanged) {
  const std::string original = FiveRecords();
  faults::Workplace setup(original);
  auto program = StartWithWriteLimit(setup, 3);
  ASSERT_TRUE(program->WaitForText("Record Number: 1 of 5")) << program->ScreenText();

  // Record 1 (the second) can still be written.
  program->Type("]6");
  ASSERT_TRUE(program->WaitForText("Gems Change")) << program->ScreenText();
  program->Type("4321");
  program->Key(VTERM_KEY_ENTER);
  ASSERT_TRUE(program->WaitUntil([&] { return program->Screen().RowText(7, 22, 26) == "4,321"; }))
      << program->ScreenText();
  std::string expected = original;
  faults::PutLittleEndian(expected, 1 * faults::kRecordSize + faults::kGems, 4321, 2);
  EXPECT_EQ(faults::ReadFile(setup.database), expected);

  // Record 3 lies beyond the limit: its save is refused.
  program->Type("]]8");
  ASSERT_TRUE(program->WaitForText("Strength Change")) << program->ScreenText();
  program->Type("777");
  program->Key(VTERM_KEY_ENTER);
  auto code = program->WaitForExit(10s);
  ASSERT_TRUE(code.has_value()) << program->ScreenText();
  EXPECT_EQ(*code, 101);
  EXPECT_EQ(program->Stderr().rfind("Runtime error 101 at ", 0), 0u) << program->Stderr();
  faults::ExpectTerminalGivenBack(*program);
  EXPECT_EQ(faults::ReadFile(setup.database), expected);
}

TEST(FileFaults, ARecordCrossingTheFileSizeLimitIsNotWrittenAtAllAndEndsWithError101) {
  const std::string original = FiveRecords();
  faults::Workplace setup(original);
  e2e::RunOptions options = setup.Options();
  // The limit falls inside record 3 (the fourth).
  options.fileSizeLimit = 3 * faults::kRecordSize + 40;
  Program program(options);
  ASSERT_TRUE(program.WaitForText("Record Number: 1 of 5")) << program.ScreenText();
  program.Type("]]]8");
  ASSERT_TRUE(program.WaitForText("Strength Change")) << program.ScreenText();
  program.Type("777");
  program.Key(VTERM_KEY_ENTER);
  auto code = program.WaitForExit(10s);
  ASSERT_TRUE(code.has_value()) << program.ScreenText();
  EXPECT_EQ(program.EndingSignal(), 0) << "the process died of the limit";
  EXPECT_EQ(*code, 101);
  EXPECT_EQ(program.Stderr().rfind("Runtime error 101 at write ", 0), 0u) << program.Stderr();
  EXPECT_NE(program.Stderr().find("file-size limit"), std::string::npos) << program.Stderr();
  faults::ExpectTerminalGivenBack(program);
  EXPECT_EQ(faults::ReadFile(setup.database), original);
}

// A second process that takes the lock on the database and gives it back,
// again and again, holding it for anything from nothing to well past the
// editor's patience (it keeps trying for 300 ms).
class LockCycler {
 public:
  explicit LockCycler(const std::filesystem::path& file, unsigned seed) {
    int stop[2];
    if (pipe(stop) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(stop[1]);
      std::mt19937 random(seed);
      int fd = open(file.c_str(), O_RDWR);
      for (;;) {
        struct pollfd p {stop[0], POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(random() % 20)) != 0) _exit(0);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        if (fcntl(fd, F_SETLKW, &lock) != 0) continue;
        int hold = random() % 4 == 0 ? 800 + static_cast<int>(random() % 400) : static_cast<int>(random() % 150);
        if (poll(&p, 1, hold) != 0) _exit(0);
        lock.l_type = F_UNLCK;
        fcntl(fd, F_SETLK, &lock);
      }
    }
    close(stop[0]);
    stop_ = stop[1];
  }
  ~LockCycler() {
    if (stop_ >= 0) close(stop_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }

 private:
  pid_t pid_ = -1;
  int stop_ = -1;
};

// One edit of the gems, defense or strength field of the record shown.
struct Edit {
  const char* key;
  const char* title;
  std::size_t offset;
};
const Edit kEdits[] = {{"6", "Gems Change", faults::kGems},
                       {"7", "Defense Change", faults::kDefense},
                       {"8", "Strength Change", faults::kStrength}};

TEST(FileFaults, UnderAnotherProcessesLockEveryEditLandsWholeOrEndsWithError5) {
  // Sessions until both outcomes have been seen a few times (the lock's
  // timing is the cycler's, not the test's), within a limit.
  int edits = 0, endedWith5 = 0;
  for (unsigned session = 0; session < 30 && (edits < 20 || endedWith5 < 3); ++session) {
    SCOPED_TRACE("session " + std::to_string(session));
    const std::string original = FiveRecords();
    faults::Workplace setup(original);
    std::string expected = original;
    std::mt19937 random(session);
    LockCycler cycler(setup.database, session + 100);
    Program program(setup.Options());
    auto ended = [&] { return !program.Running(); };
    int record = 0;
    bool over = false;
    if (!program.WaitUntil([&] { return ended() || program.ScreenHas("Record Number: 1 of 5"); }, 10s)) {
      FAIL() << program.ScreenText();
    }
    for (int step = 0; step < 12 && !over && !ended(); ++step) {
      if (random() % 3 == 0) {
        // Moving on reads the file too.
        program.Type("]");
        record = (record + 1) % 5;
        std::string shown = "Record Number: " + std::to_string(record + 1) + " of 5";
        ASSERT_TRUE(program.WaitUntil([&] { return ended() || program.ScreenHas(shown); }, 10s)) << program.ScreenText();
        continue;
      }
      const Edit& edit = kEdits[random() % 3];
      // Within every field's range (gems go up to 5,000).
      auto value = static_cast<std::uint16_t>(1000 + random() % 4000);
      program.Type(edit.key);
      ASSERT_TRUE(program.WaitUntil([&] { return ended() || program.ScreenHas(edit.title); }, 10s)) << program.ScreenText();
      if (ended()) break;
      program.Type(std::to_string(value));
      program.Key(VTERM_KEY_ENTER);
      std::string withComma = std::to_string(value / 1000) + "," + std::to_string(value % 1000 + 1000).substr(1);
      ASSERT_TRUE(program.WaitUntil(
          [&] { return ended() || (!program.ScreenHas(edit.title) && program.ScreenHas(withComma)); }, 10s))
          << program.ScreenText();
      if (ended()) {
        over = true;  // this edit's save met the lock: it must not have landed
        break;
      }
      ++edits;
      faults::PutLittleEndian(expected, static_cast<std::size_t>(record) * faults::kRecordSize + edit.offset, value, 2);
      // Shown means saved: the save comes before the field is drawn again.
      ASSERT_EQ(faults::ReadFile(setup.database), expected) << "edit " << step;
    }
    if (ended()) {
      auto code = program.WaitForExit();
      ASSERT_EQ(code, std::optional<int>(5)) << program.Stderr();
      EXPECT_EQ(program.Stderr().rfind("Runtime error 5 at open ", 0), 0u) << program.Stderr();
      faults::ExpectTerminalGivenBack(program);
      ++endedWith5;
    } else {
      program.Type("q");
      if (program.WaitUntil([&] { return ended() || program.ScreenHas("Credits:"); }, 10s) && !ended())
        program.Key(VTERM_KEY_ENTER);
      auto code = program.WaitForExit();
      ASSERT_TRUE(code.has_value());
      EXPECT_EQ(*code, 0) << program.Stderr();
    }
    // Every record as the edits that landed left it, to the byte.
    EXPECT_EQ(faults::ReadFile(setup.database), expected);
  }
  // The runs did meet the lock: some edits landed and some runs ended on it.
  EXPECT_GT(edits, 0);
  EXPECT_GT(endedWith5, 0);
}

}  // namespace

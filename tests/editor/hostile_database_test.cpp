// Databases that no well-behaved add-on would write: random bytes (length
// bytes beyond the capacity, negative numbers, a partial record at the
// end) and names full of control characters, escape sequences and markup.
// The editor must show and page through every record, offer each name in
// its prompt and search them all, under the sanitizers as in the normal
// build, and write nothing while doing so.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "editor/state.h"
#include "platform/headless.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::Key;
using testsupport::Press;
using testsupport::RunProgram;
using testsupport::TempDir;

constexpr std::size_t kRecordSize = 86;

std::string RandomDatabase(std::size_t records, unsigned seed) {
  std::mt19937 random(seed);
  std::string db;
  for (std::size_t i = 0; i < records * kRecordSize + 40; ++i) db += static_cast<char>(random() & 0xFF);
  return db;
}

// Names made of the worst bytes: every control character, ESC sequences,
// 8-bit controls, and the editor's own backtick and tilde markup, cut off
// at odd places.
std::string ControlDatabase(std::size_t records) {
  const std::string pieces[] = {"\x1b[2J",  "\x1b]0;t\x07", "~W",   "~X9",   "`",      "~",
                                "`!",      "\x9b",         "\r\n", "\x08",  "~C",     "\x1b[?1049l",
                                "~Y25~Z",  "\x00\x00",     "`b~B", "\xff",  "~F\x1b", "``!!"};
  std::mt19937 random(7);
  std::string db;
  for (std::size_t r = 0; r < records; ++r) {
    std::string record(kRecordSize, '\0');
    auto fill = [&](std::size_t at, std::size_t capacity) {
      std::string text;
      while (text.size() < capacity + 10) text += pieces[random() % std::size(pieces)];
      std::size_t length = random() % (capacity + 1);
      record[at] = static_cast<char>(length);
      record.replace(at + 1, capacity, text.substr(0, capacity));
    };
    fill(0, 50);
    fill(51, 20);
    for (std::size_t i = 72; i < kRecordSize; ++i) record[i] = static_cast<char>(random() & 0xFF);
    db += record;
  }
  return db;
}

struct Case {
  const char* what;
  std::string database;
};

TEST(HostileDatabase, EveryRecordIsShownPromptedAndSearchedAndNothingIsWritten) {
  const Case cases[] = {
      {"random bytes, 300 records and a partial one", RandomDatabase(300, 1)},
      {"random bytes, 17 records", RandomDatabase(17, 2)},
      {"control characters and markup", ControlDatabase(40)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.WriteFile("ROVADOD.CFG", "\r\n");
    dir.WriteFile("OMBPLAY.DAT", c.database);
    const std::size_t records = c.database.size() / kRecordSize;

    headless::Start();
    std::set<int> shown;
    headless::OnPresent([&] { shown.insert(editor::CurrentRecordIndex); });
    for (std::size_t i = 0; i < records; ++i) {
      Press(']');
      // Every fifth name offered for editing, and left as it was.
      if (i % 5 == 0) {
        Press(i % 10 == 0 ? '1' : '2');
        Press(Key::Esc);
      }
    }
    for (int i = 0; i < 3; ++i) Press('[');
    // A search for a text no name holds reads every record.
    Press('x');
    for (char ch : std::string("\x01zz\x01")) Press(ch);
    Press(Key::Enter);
    Press(Key::Enter);
    Press('q');
    Press(Key::Enter);

    auto result = RunProgram();
    EXPECT_FALSE(result.waitingForInput) << result.screen;
    EXPECT_EQ(result.code, 0) << result.report;
    EXPECT_EQ(shown.size(), records) << "each record was on the screen";
    EXPECT_EQ(dir.ReadFile("OMBPLAY.DAT"), c.database);
  }
}

}  // namespace

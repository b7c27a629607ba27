// Reading the change log back: a line written by the change log gives back
// every byte of its path and values, and anything that is not such a line
// is no entry; a log is read line by line with its line numbers.
#include "editor/log_reader.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor/change_log.h"
#include "editor/state.h"
#include "platform/dos.h"
#include "platform/escape.h"
#include "platform/headless.h"
#include "tests/support/temp_dir.h"

namespace {

using editor::LogEntry;
using editor::ParseLogLine;

// Joins the six parts of a log line with tabs, without a line end. The record and the field go in
// unescaped, so that a test can pass a malformed number or an empty field.
std::string Line(const std::string& path, const std::string& record, const std::string& field,
                 const std::string& before, const std::string& after) {
  return "2027-01-01T20:49:35+00:00\t" + platform::EscapeLog(path) + "\t" + record + "\t" + field + "\t" +
         platform::EscapeLog(before) + "\t" + platform::EscapeLog(after);
}

TEST(LogReader, EveryByteValueComesBackAsWritten) {
  std::string all, reversed;
  // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
  // loop. Tab, CR, LF and backslash are among the bytes, so the line holds together only if they
  // are escaped.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  reversed.assign(all.rbegin(), all.rend());
  // The raw CR is what remains of a CR LF line end after a split at LF; it must not become part of
  // the new value.
  const auto entry = ParseLogLine(Line("C:\\BBS\\" + all, "65535", "real_name", all, reversed) + "\r");
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(entry->time, "2027-01-01T20:49:35+00:00");
  EXPECT_EQ(entry->databasePath, "C:\\BBS\\" + all);
  EXPECT_EQ(entry->record, 65535u);
  EXPECT_EQ(entry->field, "real_name");
  EXPECT_EQ(entry->oldValue, all);
  EXPECT_EQ(entry->newValue, reversed);
}

TEST(LogReader, TheChangeLogsOwnLinesParse) {
  editor::PlayerRecord before, after;
  before.RealName = "Tab\there\x1b[2J";
  after.RealName = "Back\\slash\r\n";
  before.Gold = -5;
  after.Gold = 2000000000;
  const std::string lines = editor::ChangeLogLines("t", "OMBPLAY.DAT", 41, before, after);
  // The new real name holds a CR LF of its own; the first raw one ends the first line only because
  // values are escaped.
  const std::size_t split = lines.find("\r\n");
  const auto name = ParseLogLine(lines.substr(0, split));
  // Leaves out both two-byte line ends: with lines of 60 and 30 bytes the size is 94 and split is
  // 60, and 94 - 60 - 4 gives 30.
  const auto gold = ParseLogLine(lines.substr(split + 2, lines.size() - split - 4));
  ASSERT_TRUE(name && gold) << lines;
  EXPECT_EQ(name->oldValue, before.RealName);
  EXPECT_EQ(name->newValue, after.RealName);
  // The index 41 passed in counts from 0, the logged record from 1.
  EXPECT_EQ(name->record, 42u);
  EXPECT_EQ(gold->field, "gold");
  EXPECT_EQ(gold->oldValue, "-5");
  EXPECT_EQ(gold->newValue, "2000000000");
}

TEST(LogReader, WhatIsNoEntry) {
  const std::string good = Line("OMBPLAY.DAT", "3", "gems", "1", "2");
  ASSERT_TRUE(ParseLogLine(good));
  const struct {
    const char* why;
    std::string line;
  } cases[] = {
      {"empty", ""},
      {"five parts", "t\tp\t3\tgems\t1"},
      {"seven parts", good + "\textra"},
      {"a trailing tab", good + "\t"},
      {"record 0", Line("p", "0", "gems", "1", "2")},
      {"a leading zero", Line("p", "03", "gems", "1", "2")},
      {"a sign", Line("p", "+3", "gems", "1", "2")},
      {"negative", Line("p", "-3", "gems", "1", "2")},
      {"past 32 bits", Line("p", "4294967296", "gems", "1", "2")},
      {"not a number", Line("p", "three", "gems", "1", "2")},
      {"a blank in the number", Line("p", "3 ", "gems", "1", "2")},
      {"no field", Line("p", "3", "", "1", "2")},
      {"a bad escape", "t\tp\t3\tgems\t\\q\t2"},
      {"a backslash at the end", "t\tp\t3\tgems\t1\t2\\"},
      {"half a hex escape", "t\tp\t3\tgems\t\\x4\t2"},
      {"a bad escape in the path", "t\tp\\\t3\tgems\t1\t2"},
  };
  for (const auto& c : cases) EXPECT_FALSE(ParseLogLine(c.line)) << c.why << ": " << c.line;
  // The largest number 32 bits hold, one below the rejected case; empty values are allowed where
  // an empty field name is not.
  EXPECT_EQ(ParseLogLine(Line("p", "4294967295", "gems", "", ""))->record, 4294967295u);
}

class LogFileReading : public ::testing::Test {
 protected:
  void SetUp() override { headless::Start(); }
  testsupport::TempDir dir_;
};

TEST_F(LogFileReading, EntriesComeInOrderWithTheirLineNumbers) {
  // Well formed, but the old value alone has kMaxLogLine characters, so the whole line is longer
  // than that.
  const std::string longLine = Line("p", "1", "real_name", std::string(editor::kMaxLogLine, 'x'), "y");
  // Written in small letters and read in capitals, so the name must be found whatever its case.
  // The fifth line ends in LF alone.
  dir_.WriteFile("rovadod.log", Line("A.DAT", "1", "gems", "1", "2") + "\r\n" + "garbage\r\n" + longLine + "\r\n" +
                                    "\r\n" + Line("B.DAT", "2", "gold", "3", "4") + "\n" +
                                    Line("A.DAT", "9", "gems", "5", "6") + "\r\n");
  std::vector<std::pair<std::uint64_t, LogEntry>> seen;
  const editor::LogReadResult result =
      editor::ReadLog("ROVADOD.LOG", [&](std::uint64_t n, const LogEntry& e) { seen.emplace_back(n, e); });
  EXPECT_EQ(result.error, 0);
  EXPECT_EQ(result.lines, 6u);
  // Garbage, the overlong line and the blank one. With the three entries they make up the six
  // lines, so the overlong line counts once.
  EXPECT_EQ(result.notEntries, 3u);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].first, 1u);
  EXPECT_EQ(seen[1].first, 5u);
  EXPECT_EQ(seen[1].second.databasePath, "B.DAT");
  EXPECT_EQ(seen[2].first, 6u);
  EXPECT_EQ(seen[2].second.newValue, "6");
}

TEST_F(LogFileReading, AMissingLogIsErrorTwoWithNoEntries) {
  int calls = 0;
  const auto result = editor::ReadLog("ROVADOD.LOG", [&](std::uint64_t, const LogEntry&) { ++calls; });
  EXPECT_EQ(result.error, platform::dos::kFileNotFound);
  EXPECT_EQ(calls, 0);
}

}  // namespace

// A whole editing session in a terminal on the sample database: page to a
// record, change its gems, find another player by name, reset that player's
// stats and quit through the credits; checked on the screen as the terminal
// shows it and in the file byte for byte.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

#include "harness.h"

namespace {

using e2e::Program;
using e2e::RunOptions;
using e2e::TempDir;
using namespace std::chrono_literals;

// The file is nothing but records of this size, so record n starts at byte (n - 1) * 86.
constexpr std::size_t kRecordSize = 86;

// Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty string,
// which a polling comparison simply sees as not yet equal.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}


// Overwrites width bytes in place, lowest first: 1234 is 0x04D2 and is stored as D2 04. The string
// must already reach that far.
void PutLittleEndian(std::string& bytes, std::size_t at, std::uint32_t value, int width) {
  for (int i = 0; i < width; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
}

// A copy of the file is kept in memory and given each change the program should make. Comparing
// whole files then also catches a write to any other byte.
TEST(EditingSession, PageEditSearchResetAndQuitOnTheSampleDatabase) {
  if (e2e::SampleWriterPath().empty()) GTEST_SKIP() << "no sample writer in this build";
  TempDir dir;
  dir.Write("ROVADOD.CFG", "\r\n");
  const std::filesystem::path database = dir.Path() / "OMBPLAY.DAT";
  ASSERT_TRUE(e2e::WriteSampleDatabase(database));
  const std::string original = ReadFile(database);
  ASSERT_EQ(original.size(), 25 * kRecordSize);

  RunOptions options;
  options.workDir = dir.Path();
  Program program(options);
  ASSERT_TRUE(program.WaitForText("Record Number: 1 of 25")) << program.ScreenText();
  EXPECT_TRUE(program.ScreenHas("Aldric Thorne"));

  // Record 2 holds empty names and no stats.
  program.Type("]");
  ASSERT_TRUE(program.WaitForText("Record Number: 2 of 25")) << program.ScreenText();
  EXPECT_EQ(program.Screen().RowText(7, 22, 25), "None");

  program.Type("6");
  ASSERT_TRUE(program.WaitForText("Enter # of Gems (0-5,000)?")) << program.ScreenText();
  EXPECT_TRUE(program.ScreenHas(" Gems Change "));
  program.Type("1234");
  program.Key(VTERM_KEY_ENTER);
  // All seven columns are compared, so the two blanks show that nothing of an earlier text remains
  // behind the value.
  ASSERT_TRUE(program.WaitUntil([&] {
    return !program.ScreenHas("Gems Change") && program.Screen().RowText(7, 22, 28) == "1,234  ";
  })) << program.ScreenText();
  EXPECT_EQ(program.Screen().AttrAt(22, 7), 0x0E);
  std::string expected = original;
  // Record 2 starts at byte 86 and its gems lie 76 bytes in, so bytes 162 and 163 change.
  PutLittleEndian(expected, 1 * kRecordSize + 76, 1234, 2);
  EXPECT_EQ(ReadFile(database), expected) << "written at once";

  program.Type("x");
  ASSERT_TRUE(program.WaitForText("Enter full or partial name:")) << program.ScreenText();
  // Lower case and only part of the name: the search has to find Gem Hoarder regardless.
  program.Type("hoarder");
  program.Key(VTERM_KEY_ENTER);
  ASSERT_TRUE(program.WaitForText("known as Gem Hoarder?")) << program.ScreenText();
  program.Key(VTERM_KEY_ENTER);  // yes
  ASSERT_TRUE(program.WaitForText("Record Number: 14 of 25")) << program.ScreenText();
  EXPECT_EQ(program.Screen().RowText(7, 22, 26), "4,999");

  program.Type("*");
  ASSERT_TRUE(program.WaitForText("Running \"Reset Player's Stats\" process. 3-second delay.", 10s))
      << program.ScreenText();
  // Each message waits for Enter, and they must come in this order. The kids field has no message
  // in the list, though the file check below expects zero there too.
  for (const char* message :
       {" Resetting the Visits Today field to Zero.", " Resetting the Gems field to Zero.",
        " Resetting the Defense Points field to Zero.", " Resetting the Strength Points field to Zero.",
        " Resetting the Gold field to Zero."}) {
    SCOPED_TRACE(message);
    ASSERT_TRUE(program.WaitForText(message)) << program.ScreenText();
    EXPECT_TRUE(program.ScreenHas("Advisory:"));
    program.Key(VTERM_KEY_ENTER);
  }
  ASSERT_TRUE(program.WaitUntil([&] {
    return !program.ScreenHas("Advisory:") && !program.ScreenHas("Running") &&
           program.Screen().RowText(8, 52, 55) == "None";
  })) << program.ScreenText();
  EXPECT_TRUE(program.ScreenHas("Record Number: 14 of 25"));
  // The player number is 10 in record 14: it is stored data, not the position in the file, and the
  // reset leaves it alone.
  EXPECT_EQ(program.Screen().RowText(5, 59, 60), "10");
  // Visits, kids, gems, defense, strength and gold zero; the names and the
  // player number as they were.
  PutLittleEndian(expected, 13 * kRecordSize + 73, 0, 1);
  // Record 14 starts at 13 * 86 = 1118. The cleared fields follow one another without a gap from
  // offset 73 to the record's last byte, 85.
  PutLittleEndian(expected, 13 * kRecordSize + 74, 0, 2);
  PutLittleEndian(expected, 13 * kRecordSize + 76, 0, 2);
  PutLittleEndian(expected, 13 * kRecordSize + 78, 0, 2);
  PutLittleEndian(expected, 13 * kRecordSize + 80, 0, 2);
  PutLittleEndian(expected, 13 * kRecordSize + 82, 0, 4);
  // The file is polled, so the last write may come a little after the screen has changed.
  ASSERT_TRUE(program.WaitUntil([&] { return ReadFile(database) == expected; }, 2s));

  program.Type("q");
  ASSERT_TRUE(program.WaitForText("Database Path: OMBPLAY.DAT")) << program.ScreenText();
  EXPECT_TRUE(program.ScreenHas("v1.10 released officially on:  September 04th, 2008."));
  program.Key(VTERM_KEY_ENTER);
  EXPECT_EQ(program.WaitForExit(), std::optional<int>(0));
  EXPECT_EQ(program.Stderr(), "");
  // Quitting must not alter the file any further.
  EXPECT_EQ(ReadFile(database), expected);
}

}  // namespace

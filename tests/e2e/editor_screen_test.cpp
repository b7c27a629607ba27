// The editor screen of the demo database in a real terminal: characters and
// colours, then a step forward and back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "harness.h"

namespace {

using e2e::Program;
using e2e::RunOptions;
using e2e::TempDir;

constexpr std::uint8_t kGreen = 0x02, kLightGreen = 0x0A, kLightCyan = 0x0B, kLightRed = 0x0C,
                       kLightMagenta = 0x0D, kYellow = 0x0E, kWhite = 0x0F;

// The demo's working directory: the sample database and a configuration
// naming its directory.
struct Demo {
  Demo() {
    std::filesystem::create_directories(dir.Path() / "data");
    ok = e2e::WriteSampleDatabase(dir.Path() / "data" / "OMBPLAY.DAT");
    dir.Write("ROVADOD.CFG", (dir.Path() / "data").string() + "/\r\n");
  }
  RunOptions Options() const {
    RunOptions options;
    options.workDir = dir.Path();
    return options;
  }
  TempDir dir;
  bool ok = false;
};

// Rows as 80 characters: texts placed at their columns over blanks.
class Rows {
 public:
  Rows() : rows_(25, std::string(80, ' ')) {}
  Rows& At(int column, int row, const std::string& text) {
    rows_[row - 1].replace(column - 1, text.size(), text);
    return *this;
  }
  Rows& Centred(int row, const std::string& text) {
    return At(40 - static_cast<int>(text.size()) / 2, row, text);
  }
  void Check(const Program& program) const {
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(program.RowText(row), rows_[row - 1]) << "row " << row;
  }

 private:
  std::vector<std::string> rows_;
};

// The fixed part of the screen; the values follow their labels.
Rows EditorRows(const std::string& recordLine) {
  Rows rows;
  rows.Centred(1, "** Ombervale Player Database Editor v1.10 **")
      .Centred(2, "OMBPLAY.DAT Record Number: " + recordLine)
      .At(3, 4, "(1) Real Name    : ")
      .At(3, 5, "(2) KESH Name    : ")
      .At(45, 5, "(3) Player #: ")
      .At(3, 6, "(4) Visits Today : ")
      .At(38, 6, "(5) Kids Sold     : ")
      .At(3, 7, "(6) Gems Received: ")
      .At(38, 7, "(7) Defense Points: ")
      .At(3, 8, "(8) Strength Pts : ")
      .At(36, 8, "(9) Gold Coins: ")
      .At(3, 10, "(X) Search by Name")
      .At(40, 10, "(]) Advance One Record")
      .At(3, 11, "([) Back Up One Record")
      .At(40, 11, "(*) Reset Player Stats")
      .At(3, 13, "    Input key to change, or Q to Quit and Save.");
  return rows;
}

void ExpectFirstRecord(Program& program) {
  Rows rows = EditorRows("1 of 25");
  rows.At(22, 4, "Aldric Thorne")
      .At(22, 5, "Dragonsbane")
      .At(59, 5, "1")
      .At(22, 6, "3")
      .At(58, 6, "12")
      .At(22, 7, "250")
      .At(58, 7, "1,200")
      .At(22, 8, "1,500")
      .At(52, 8, "15,000");
  rows.Check(program);

  e2e::Emulator& s = program.Screen();
  struct Colour {
    int column, row;
    std::uint8_t attr;
  };
  const std::vector<Colour> colours = {
      {18, 1, kWhite},         {21, 1, kYellow},       {31, 1, kLightGreen},  {54, 1, kLightCyan},
      {23, 2, kLightRed},      {35, 2, kWhite},        {50, 2, kYellow},      {52, 2, kWhite},
      {55, 2, kLightRed},      {3, 4, kLightMagenta},  {4, 4, kWhite},        {7, 4, kLightCyan},
      {20, 4, kWhite},         {22, 4, kLightCyan},    {29, 4, kLightGreen},  {22, 5, kLightRed},
      {59, 5, kLightRed},      {22, 6, kYellow},       {58, 6, kYellow},      {52, 8, kYellow},
      {3, 10, kGreen},         {4, 10, kLightGreen},   {7, 10, kWhite},       {41, 11, kLightGreen},
      {7, 13, kYellow},        {31, 13, kWhite},       {33, 13, kYellow},
  };
  for (const auto& c : colours)
    EXPECT_EQ(s.AttrAt(c.column, c.row), c.attr) << "column " << c.column << ", row " << c.row;
  EXPECT_FALSE(s.CursorVisible());
}

TEST(EditorScreen, TheDemoDatabasesFirstScreenThenForwardAndBack) {
  Demo demo;
  ASSERT_TRUE(demo.ok) << "the sample database writer did not run";
  Program program(demo.Options());
  ASSERT_TRUE(program.WaitForText("Aldric Thorne")) << program.ScreenText();
  ASSERT_TRUE(program.Settle());
  ExpectFirstRecord(program);

  // Record 2 of the demo has empty names and no stats.
  program.Type("]");
  ASSERT_TRUE(program.WaitForText("2 of 25")) << program.ScreenText();
  ASSERT_TRUE(program.Settle());
  Rows second = EditorRows("2 of 25");
  second.At(59, 5, "0")
      .At(22, 6, "None")
      .At(58, 6, "None")
      .At(22, 7, "None")
      .At(58, 7, "None")
      .At(22, 8, "None")
      .At(52, 8, "None");
  second.Check(program);
  EXPECT_EQ(program.Screen().AttrAt(22, 6), kLightMagenta);
  EXPECT_EQ(program.Screen().AttrAt(59, 5), kLightRed);

  program.Type("[");
  ASSERT_TRUE(program.WaitForText("1 of 25")) << program.ScreenText();
  ASSERT_TRUE(program.Settle());
  ExpectFirstRecord(program);

  // Back from the first record wraps to the last.
  program.Type("[");
  ASSERT_TRUE(program.WaitForText("25 of 25")) << program.ScreenText();
  ASSERT_TRUE(program.Settle());
  EXPECT_EQ(program.RowText(4).substr(21, 12), "Final Player");
  EXPECT_EQ(program.Screen().AttrAt(22, 5), kWhite);

  program.Type("q");
  ASSERT_TRUE(program.WaitForText("Credits:")) << program.ScreenText();
  program.Key(VTERM_KEY_ENTER);
  EXPECT_EQ(program.WaitForExit(), std::optional<int>(0)) << program.Stderr();
}

TEST(EditorScreen, ANameWithAnEscapeSequenceIsShownAsGlyphsAndChangesNothing) {
  Demo demo;
  ASSERT_TRUE(demo.ok);
  Program program(demo.Options());
  ASSERT_TRUE(program.WaitForText("Aldric Thorne"));
  ASSERT_TRUE(program.Settle());
  // Record 17 holds a tab and a bell in its real name and an ESC sequence
  // in its game name: back up nine records from the first.
  program.Type("[[[[[[[[[");
  ASSERT_TRUE(program.WaitForText("17 of 25")) << program.ScreenText();
  ASSERT_TRUE(program.Settle());
  // Tab and bell as their code page 437 glyphs, in place.
  EXPECT_EQ(program.RowText(4),
            "  (1) Real Name    : Tab\xE2\x97\x8B" "and Bell\xE2\x80\xA2" + std::string(46, ' '));
  // ESC as its glyph; "[31m" stays text and colours nothing.
  EXPECT_EQ(program.RowText(5), "  (2) KESH Name    : Ctrl\xE2\x86\x90[31mName" + std::string(10, ' ') +
                                    "(3) Player #: 13" + std::string(20, ' '));
  EXPECT_EQ(program.Screen().AttrAt(30, 5), kYellow);
  EXPECT_EQ(program.Screen().Bells(), 0);
  program.Type("q");
  ASSERT_TRUE(program.WaitForText("Credits:")) << program.ScreenText();
  program.Key(VTERM_KEY_ENTER);
  EXPECT_EQ(program.WaitForExit(), std::optional<int>(0));
}

}  // namespace

// The ANSI bulletin in a terminal as a caller's sees it: the real ombplay's
// file, drawn by the emulator, is a closed double frame inside 79 columns
// with the title, the header and the names in their colours; the README's
// picture of it is today's.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ansi_screen.h"
#include "harness.h"

namespace {

std::uint8_t CharOf(const svg::ScreenImage& image, int column, int row) {
  return static_cast<std::uint8_t>(image.cells[static_cast<std::size_t>((row - 1) * 80 + column - 1)] & 0xFF);
}
std::uint8_t AttrOf(const svg::ScreenImage& image, int column, int row) {
  return static_cast<std::uint8_t>(image.cells[static_cast<std::size_t>((row - 1) * 80 + column - 1)] >> 8);
}

// The row as code page 437 bytes, one for each column.
std::string RowOf(const svg::ScreenImage& image, int row) {
  std::string text;
  for (int column = 1; column <= 80; ++column) text += static_cast<char>(CharOf(image, column, row));
  return text;
}

TEST(Bulletin, AnsiShowsInATerminalAsAFramedTableInTheNamesColours) {
  e2e::TempDir dir;
  e2e::OmbplayOutput(dir.Path().string(), "sample 30 OMBPLAY.DAT");
  // Uncensored: a word list in this machine's /etc/rovadod is none of the
  // test's business (the unit tests censor).
  const std::string bulletin = e2e::OmbplayOutput(dir.Path().string(), "bulletin --no-censor OMBPLAY.DAT");
  ASSERT_FALSE(bulletin.empty());
  e2e::Emulator emulator;
  const svg::ScreenImage image = e2e::ShowAnsiFile(bulletin, emulator);
  // Frame, title, rule, header, rule, ten players, frame.
  const int last = 16;
  EXPECT_EQ(CharOf(image, 1, 1), 0xC9);
  EXPECT_EQ(CharOf(image, 1, last), 0xC8);
  int right = 1;
  while (right < 80 && CharOf(image, right + 1, 1) == 0xCD) ++right;
  ++right;
  EXPECT_EQ(CharOf(image, right, 1), 0xBB);
  EXPECT_LE(right, 79);
  for (int row = 2; row < last; ++row) {
    EXPECT_EQ(CharOf(image, 1, row), 0xBA) << row;
    EXPECT_EQ(CharOf(image, right, row), 0xBA) << row;
    EXPECT_EQ(AttrOf(image, right, row), 0x09) << row;
  }
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(CharOf(image, 80, row), ' ') << row;
  EXPECT_EQ(CharOf(image, 1, last + 1), ' ') << "nothing after the frame";
  EXPECT_NE(emulator.RowText(2).find("Ombervale: the top 10 by Gold"), std::string::npos);
  EXPECT_NE(emulator.RowText(4).find("#  Player"), std::string::npos);
  EXPECT_NE(emulator.RowText(6).find(" 1  Maximus "), std::string::npos) << emulator.RowText(6);
  // `% White; the rainbow's letters Blue, Green, Cyan, Red, Magenta, Brown.
  const int name = static_cast<int>(RowOf(image, 6).find("Maximus")) + 1;
  EXPECT_EQ(AttrOf(image, name, 6), 0x0F);
  const std::string rainbow = RowOf(image, 14);
  ASSERT_NE(rainbow.find("Rainbo"), std::string::npos) << rainbow;
  const int r = static_cast<int>(rainbow.find("Rainbo")) + 1;
  for (int i = 0; i < 6; ++i) EXPECT_EQ(AttrOf(image, r + i, 14), i + 1) << i;

  // The README shows this very screen.
  const std::filesystem::path doc = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "doc";
  std::ifstream in(doc / "bulletin-ansi.svg", std::ios::binary);
  std::ostringstream committed;
  committed << in.rdbuf();
  EXPECT_TRUE(committed.str() == svg::RenderSvg(image, e2e::kBulletinPictureTitle))
      << "doc/bulletin-ansi.svg is out of date; make it again with tools/bulletin-pictures";
}

}  // namespace

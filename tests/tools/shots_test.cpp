// The documentation's pictures come from real runs: each shows the screen it
// is named for, and a run leaves the test's directory and environment as
// they were.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/headless.h"
#include "platform/pc.h"
#include "tests/support/temp_dir.h"
#include "tools/shots/shots.h"

namespace {

// Rows count from 1 here but cells from 0, so with 80 columns row 2 starts at cell 80. The mask
// keeps the low byte, the character, and drops the colour attribute above it.
std::string Row(const svg::ScreenImage& screen, int row) {
  std::string text;
  for (int c = 0; c < platform::kScreenCols; ++c)
    text += static_cast<char>(screen.cells[(row - 1) * platform::kScreenCols + c] & 0xFF);
  return text;
}

// Each row is searched on its own, so a text that runs over from one row into the next is not
// found.
bool Shows(const svg::ScreenImage& screen, const std::string& text) {
  for (int row = 1; row <= platform::kScreenRows; ++row)
    if (Row(screen, row).find(text) != std::string::npos) return true;
  return false;
}

TEST(Shots, EachPictureShowsWhatItIsNamedFor) {
  testsupport::TempDir dir;
  // The variable starts out unset, so the nullptr check in the loop notices a setting that a run
  // leaves behind.
  testsupport::ScopedEnv drive("ROVADOD_DRIVE_C", std::nullopt);
  const std::filesystem::path before = std::filesystem::current_path();
  for (const shots::Shot& shot : shots::Shots()) {
    SCOPED_TRACE(shot.file);
    svg::ScreenImage screen = shots::TakeHeadless(shot, dir.Path() + "/scene");
    EXPECT_TRUE(Shows(screen, shot.shownText));
    EXPECT_EQ(std::filesystem::current_path(), before);
    EXPECT_EQ(std::getenv("ROVADOD_DRIVE_C"), nullptr);
  }
  // The dialogs are caught while they are up, with the cursor where the
  // operator types.
  svg::ScreenImage prompt = shots::TakeHeadless(shots::Shots()[1], dir.Path() + "/scene");
  EXPECT_TRUE(Shows(prompt, " Gems Change "));
  EXPECT_TRUE(Shows(prompt, "Record Number: 1 of 25")) << "the editor screen stays behind the dialog";
  EXPECT_TRUE(prompt.cursorVisible);
  // Taken by position, like the prompt above: the editor must stay first in Shots() and the dialog
  // second.
  svg::ScreenImage editor = shots::TakeHeadless(shots::Shots()[0], dir.Path() + "/scene");
  EXPECT_FALSE(editor.cursorVisible);
}

TEST(Shots, TheCommittedPicturesAreTheProgramsScreensOfToday) {
  // tests/tools/ -> the source tree's doc/.
  const std::filesystem::path doc = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "doc";
  testsupport::TempDir dir;
  testsupport::ScopedEnv drive("ROVADOD_DRIVE_C", std::nullopt);
  for (const shots::Shot& shot : shots::Shots()) {
    // Binary, so that no line ending is translated before the comparison byte for byte.
    std::ifstream in(doc / shot.file, std::ios::binary);
    ASSERT_TRUE(in) << (doc / shot.file);
    std::ostringstream committed;
    committed << in.rdbuf();
    const std::string today = svg::RenderSvg(shots::TakeHeadless(shot, dir.Path() + "/scene"), shot.title);
    // EXPECT_TRUE on the comparison keeps a failure to this one message; EXPECT_EQ would print
    // both documents.
    EXPECT_TRUE(committed.str() == today) << shot.file << " is out of date; make it again with build/default/screenshot doc";
  }
}

// Each Delay here presents once. The second Start drops the observer, so the third Delay leaves
// the count at 2, and no callback keeps its reference to the local counter.
TEST(Shots, ThePresentObserverSeesEachPresentUntilTheNextStart) {
  headless::Start();
  int seen = 0;
  headless::OnPresent([&] { ++seen; });
  platform::Delay(10);
  platform::Delay(10);
  EXPECT_EQ(seen, 2);
  headless::Start();
  platform::Delay(10);
  EXPECT_EQ(seen, 2);
}

}  // namespace

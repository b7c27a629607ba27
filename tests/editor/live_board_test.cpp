// The editor beside the add-on: another process writes the shown record
// under the lock between the editor's read and its write, and nothing it
// stored in fields the operator did not change is undone.
#include <cstring>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "editor/command_loop.h"
#include "editor/database.h"
#include "editor/field_edit.h"
#include "editor/reset_search.h"
#include "editor/state.h"
#include "platform/headless.h"
#include "tests/editor/editing_fixture.h"
#include "toolkit/screen/keyboard.h"

namespace {

using editingtest::EditorTest;
using editor::PlayerRecord;
using editor::RecordBytes;
using platform::Key;

constexpr std::size_t kGems = 76, kGold = 82, kVisits = 73, kRealName = 0;

std::string LittleEndian(std::uint32_t value, int width) {
  std::string bytes;
  for (int i = 0; i < width; ++i) bytes += static_cast<char>(value >> (8 * i));
  return bytes;
}

std::string Bytes(const RecordBytes& r) { return std::string(r.begin(), r.end()); }

// A record whose real name holds bytes behind its text, as the add-on leaves
// a shortened name.
PlayerRecord Player() {
  PlayerRecord p = testsupport::MakePlayer("Aldric Thorne", "Dragonsbane", 15000);
  RecordBytes b = editingtest::BytesOf(p);
  std::memset(&b[1 + p.RealName.size()], 'q', 50 - p.RealName.size());
  p = editingtest::FromBytes(b);
  p.Gems = 250;
  p.VisitsToday = 3;
  return p;
}

// The add-on's write that is still to come, and the text on the screen it
// waits for.
std::function<void()> gPendingWrite;
std::string gWaitedFor;

void WriteIfShown() {
  if (!gPendingWrite || headless::ScreenText().find(gWaitedFor) == std::string::npos) return;
  auto write = std::move(gPendingWrite);
  gPendingWrite = nullptr;
  write();
}

// A dialog that finds its keys already typed never waits, so it is seen
// when it takes a key; a notice is seen when the program pauses.
void SeeKey(std::uint16_t&, std::uint8_t&, std::uint8_t&) {
  editingtest::SeenScreens().push_back(headless::ScreenText());
  WriteIfShown();
}

class LiveBoard : public EditorTest {
 protected:
  void TearDown() override {
    gPendingWrite = nullptr;
    EditorTest::TearDown();
  }
  // Runs the add-on's write once, the first time the screen shows the text.
  void WhenShown(const std::string& text, std::function<void()> write) {
    gWaitedFor = text;
    gPendingWrite = std::move(write);
    headless::OnPresent(WriteIfShown);
    toolkit::KeyHook = &SeeKey;
  }
  std::function<void()> AddOnWrites(std::size_t record, std::size_t offset, const std::string& bytes) {
    const std::string path = dir_.HostPath("OMBPLAY.DAT");
    return [=] {
      ASSERT_TRUE(testsupport::WriteAsAnotherProcess(path, record * editor::kRecordSize + offset, bytes));
    };
  }
  static std::string Note() { return headless::RowText(24); }
};

struct EditCase {
  const char* name;
  editor::StoreOutcome (*edit)();
  const char* title;
  std::function<void()> keys;
  std::size_t addOnOffset;
  std::string addOnBytes;
  std::function<void(std::string&)> expect;  // the record as the file must hold it
  bool noted;                                // row 24 tells of the other program's change
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

const EditCase kEditCases[] = {
    {"ConfirmedGemsKeepTheAddOnsGold", editor::EditGems, " Gems Change ",
     [] {
       headless::Type("1234");
       headless::Key(Key::Enter);
     },
     kGold, LittleEndian(99999, 4),
     [](std::string& r) {
       r.replace(kGems, 2, LittleEndian(1234, 2));
       r.replace(kGold, 4, LittleEndian(99999, 4));
     },
     true},
    {"ACancelWritesTheBytesAsStored", editor::EditGems, " Gems Change ", [] { headless::Key(Key::Esc); }, kGold,
     LittleEndian(99999, 4), [](std::string& r) { r.replace(kGold, 4, LittleEndian(99999, 4)); }, true},
    {"TheOperatorsValueIsTheLaterWrite", editor::EditGems, " Gems Change ",
     [] {
       headless::Type("1234");
       headless::Key(Key::Enter);
     },
     kGems, LittleEndian(777, 2), [](std::string& r) { r.replace(kGems, 2, LittleEndian(1234, 2)); }, false},
    {"AnUnchangedValueLeavesTheAddOnsOwn", editor::EditGems, " Gems Change ", [] { headless::Key(Key::Enter); },
     kGems, LittleEndian(777, 2), [](std::string& r) { r.replace(kGems, 2, LittleEndian(777, 2)); }, true},
    {"ANameEditKeepsTheAddOnsVisitsAndTheBytesBehind", editor::EditRealName, " Player Real Name Change ",
     [] {
       headless::Type("Bob");
       headless::Key(Key::Enter);
     },
     kVisits, std::string(1, '\x09'),
     [](std::string& r) {
       r[0] = 3;
       r.replace(1, 3, "Bob");
       r[kVisits] = 9;
     },
     true},
};

class LiveEdit : public LiveBoard, public ::testing::WithParamInterface<EditCase> {};

TEST_P(LiveEdit, OnlyTheOperatorsChangeGoesOverTheRecordAsStored) {
  const EditCase& c = GetParam();
  const PlayerRecord neighbour = testsupport::MakePlayer("Next", "Door", 5);
  Open({Player(), Player(), neighbour}, 1);
  std::string expected = Bytes(FileRecord(1));
  c.expect(expected);
  AgeDatabase();
  WhenShown(c.title, AddOnWrites(1, c.addOnOffset, c.addOnBytes));
  c.keys();

  c.edit();

  EXPECT_EQ(Bytes(FileRecord(1)), expected);
  EXPECT_EQ(Bytes(FileRecord(0)), Bytes(editingtest::BytesOf(Player())));
  EXPECT_EQ(FileRecord(2), editingtest::BytesOf(neighbour));
  EXPECT_TRUE(DatabaseWrittenSinceAged());
  // Memory and screen follow the file.
  EXPECT_EQ(Bytes(editingtest::BytesOf(editor::CurrentPlayer)), expected);
  EXPECT_EQ(Note().find("Another program changed this record meanwhile") != std::string::npos, c.noted) << Note();
}

INSTANTIATE_TEST_SUITE_P(Cases, LiveEdit, ::testing::ValuesIn(kEditCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LiveBoard, AFieldChangedUnderneathIsRedrawnAsStored) {
  Open({Player()});
  WhenShown(" Gems Change ", AddOnWrites(0, kGold, LittleEndian(99999, 4)));
  headless::Type("12");
  headless::Key(Key::Enter);
  editor::EditGems();
  EXPECT_EQ(headless::RowText(7, 22, 28), "12     ");
  EXPECT_EQ(headless::RowText(8, 52, 65), "99,999        ");
  EXPECT_EQ(headless::PendingSteps(), 0u);  // the note waits for no key
  EXPECT_NE(Note().find("Another program changed this record meanwhile"), std::string::npos) << Note();

  // The next save finds nothing changed elsewhere: the note goes.
  headless::Type("13");
  headless::Key(Key::Enter);
  editor::EditGems();
  EXPECT_EQ(Note(), std::string(80, ' '));
}

// Paging and the search make the record they show the one an edit is
// measured against: nothing of the record left behind is carried over.
TEST_F(LiveBoard, AnEditAfterMovingOnChangesOnlyItsField) {
  const PlayerRecord first = testsupport::MakePlayer("First Player", "One", 100);
  const PlayerRecord second = testsupport::MakePlayer("Second Player", "Two", 200);
  const PlayerRecord third = testsupport::MakePlayer("Third Player", "Three", 300);
  Open({first, second, third});
  WhenShown(" Gems Change ", AddOnWrites(2, kGold, LittleEndian(99999, 4)));
  headless::Type("]]6");
  headless::Type("12");
  headless::Key(Key::Enter);
  headless::Type("x");
  headless::Type("second");
  headless::Key(Key::Enter);
  headless::Char('y', {.alt = true});
  headless::Type("9");
  headless::Type("7");
  headless::Key(Key::Enter);
  headless::Type("Q");
  editor::RunCommandLoop();

  PlayerRecord thirdAfter = third;
  thirdAfter.Gems = 12;
  thirdAfter.Gold = 99999;
  PlayerRecord secondAfter = second;
  secondAfter.Gold = 7;
  EXPECT_EQ(FileRecord(2), editingtest::BytesOf(thirdAfter));
  EXPECT_EQ(FileRecord(1), editingtest::BytesOf(secondAfter));
  EXPECT_EQ(FileRecord(0), editingtest::BytesOf(first));
}

TEST_F(LiveBoard, TheResetJudgesTheRecordAsStoredAfterItsNotice) {
  PlayerRecord p = Player();
  p.Gold = 0;
  Open({p});
  // The add-on wins some gold while the notice shows.
  WhenShown("Reset Player's Stats", AddOnWrites(0, kGold, LittleEndian(500, 4)));
  headless::Type("*");
  for (int i = 0; i < 3; ++i) headless::Key(Key::Enter);  // visits, gems, gold
  headless::Type("Q");
  editor::RunCommandLoop();

  EXPECT_EQ(editingtest::ScreensShowing(" Resetting the Gold field to Zero.").size(), 1u);
  PlayerRecord expected = p;
  expected.VisitsToday = 0;
  expected.Gems = 0;
  EXPECT_EQ(FileRecord(0), editingtest::BytesOf(expected));
}

TEST_F(LiveBoard, TheResetKeepsANameStoredDuringItsMessages) {
  Open({Player()});
  // Between the rules' reading and the write: while the first message shows.
  WhenShown("Advisory:", AddOnWrites(0, kRealName, std::string("\x04Zara", 5)));
  headless::Type("*");
  for (int i = 0; i < 3; ++i) headless::Key(Key::Enter);  // visits, gems, gold
  headless::Type("Q");
  editor::RunCommandLoop();

  RecordBytes stored = FileRecord(0);
  EXPECT_EQ(std::string(stored.begin(), stored.begin() + 5), std::string("\x04Zara", 5));
  PlayerRecord after = editingtest::FromBytes(stored);
  EXPECT_EQ(after.VisitsToday, 0);
  EXPECT_EQ(after.Gems, 0);
  EXPECT_EQ(after.Gold, 0);
  EXPECT_EQ(headless::RowText(4, 22, 26), "Zara ");
  EXPECT_NE(Note().find("Another program changed this record meanwhile"), std::string::npos) << Note();
}

}  // namespace

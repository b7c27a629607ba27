// U in the command loop: the run's stored changes taken back one by one,
// newest first, each after a question, as a merged and logged write that
// leaves every field another program changed since as that program stored
// it.
#include "editor/undo.h"

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor/command_loop.h"
#include "editor/database.h"
#include "editor/log_reader.h"
#include "editor/state.h"
#include "platform/headless.h"
#include "tests/editor/editing_fixture.h"
#include "toolkit/screen/keyboard.h"

namespace {

using editingtest::EditorTest;
using editor::PlayerRecord;
using platform::Key;

constexpr std::size_t kGems = 76, kVisits = 73;

std::string LittleEndian(std::uint32_t value, int width) {
  std::string bytes;
  for (int i = 0; i < width; ++i) bytes += static_cast<char>(value >> (8 * i));
  return bytes;
}

PlayerRecord Player(const std::string& name, std::int16_t gems) {
  PlayerRecord p = testsupport::MakePlayer(name, "Blade", 15000);
  p.PlayerNumber = 7;
  p.VisitsToday = 3;
  p.Gems = gems;
  return editor::ParseRecord(editor::SerialiseRecord(p));
}

void Enter() { headless::Key(Key::Enter); }

// The add-on's write, made once when a dialog that shows the text takes a
// key.
std::function<void()> gPending;
std::string gWaitedFor;

void SeeKeyAndWrite(std::uint16_t&, std::uint8_t&, std::uint8_t&) {
  editingtest::SeenScreens().push_back(headless::ScreenText());
  if (gPending && headless::ScreenText().find(gWaitedFor) != std::string::npos) {
    auto write = std::move(gPending);
    gPending = nullptr;
    write();
  }
}

class Undo : public EditorTest {
 protected:
  void TearDown() override {
    gPending = nullptr;
    EditorTest::TearDown();
  }
  std::vector<editor::LogEntry> LogEntries() const {
    std::vector<editor::LogEntry> entries;
    if (!dir_.Exists("ROVADOD.LOG")) return entries;
    std::istringstream in(dir_.ReadFile("ROVADOD.LOG"));
    std::string line;
    while (std::getline(in, line)) {
      auto entry = editor::ParseLogLine(line);
      EXPECT_TRUE(entry.has_value()) << line;
      if (entry) entries.push_back(*entry);
    }
    return entries;
  }
  void AddOnWrites(std::size_t record, std::size_t offset, const std::string& bytes) {
    ASSERT_TRUE(testsupport::WriteAsAnotherProcess(dir_.HostPath("OMBPLAY.DAT"),
                                                   record * editor::kRecordSize + offset, bytes));
  }
  void WhenShown(const std::string& text, std::size_t record, std::size_t offset, const std::string& bytes) {
    gWaitedFor = text;
    gPending = [this, record, offset, bytes] { AddOnWrites(record, offset, bytes); };
    toolkit::KeyHook = &SeeKeyAndWrite;
  }
  // Aldric's gems changed from 250 to `gems` in a first run of the loop: the
  // change this run has to undo.
  void OpenWithGemsStored(const std::string& gems) {
    Open({Player("Aldric", 250)});
    headless::Type("6");
    headless::Type(gems);
    Enter();
    headless::Type("Q");
    editor::RunCommandLoop();
  }
  static std::string Note() { return headless::RowText(24); }
  // The dialog's lines, as the screen showed them when it took its key.
  static std::string Asked(const std::string& text) {
    const auto screens = editingtest::ScreensShowing(text);
    return screens.empty() ? "(not shown)" : screens.back();
  }
};

// An edit on record 1, then a move to record 2: U asks about record 1,
// puts the old value back there and shows that record; the undo is logged
// as a change of its own and not undone by the next U.
TEST_F(Undo, AnEditIsPutBackOnItsRecordWhichIsShownAndLogged) {
  Open({Player("Aldric", 250), Player("Brenna", 40)});
  headless::Type("6");
  headless::Type("4321");
  Enter();
  headless::Type("]u");
  Enter();  // Yes is the default button
  headless::Type("UQ");
  editor::RunCommandLoop();

  EXPECT_NE(Asked("Put Gems").find("Put Gems of record 1 back from 4,321 to 250?"), std::string::npos)
      << Asked("Put Gems");
  EXPECT_EQ(editor::ParseRecord(FileRecord(0)).Gems, 250);
  EXPECT_EQ(FileRecord(0), editingtest::BytesOf(Player("Aldric", 250)));
  EXPECT_EQ(FileRecord(1), editingtest::BytesOf(Player("Brenna", 40)));
  EXPECT_EQ(editor::CurrentRecordIndex, 0);
  EXPECT_NE(headless::RowText(2).find("1 of 2"), std::string::npos) << headless::RowText(2);
  EXPECT_EQ(headless::RowText(7, 22, 28), "250    ");
  // The second U found nothing left: the undo itself is not undone.
  EXPECT_NE(Note().find("Nothing left to undo"), std::string::npos) << Note();
  const auto log = LogEntries();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1].record, 1u);
  EXPECT_EQ(log[1].field, "gems");
  EXPECT_EQ(log[1].oldValue, "4321");
  EXPECT_EQ(log[1].newValue, "250");
  EXPECT_TRUE(editor::UndoHistory.empty());
}

// Two edits: U takes back the later first, then the earlier; No leaves the
// step for the next U.
TEST_F(Undo, EachUGoesOneChangeFurtherBackAndNoKeepsIt) {
  Open({Player("Aldric", 250)});
  headless::Type("6");
  headless::Type("300");
  Enter();
  headless::Type("9");
  headless::Type("20");
  Enter();
  headless::Type("u");
  headless::Key(Key::Esc);  // No
  headless::Type("Q");
  editor::RunCommandLoop();
  EXPECT_EQ(editor::ParseRecord(FileRecord(0)).Gold, 20);
  EXPECT_NE(Asked("Put Gold").find("Put Gold of record 1 back from 20 to 15,000?"), std::string::npos)
      << Asked("Put Gold");
  ASSERT_EQ(editor::UndoHistory.size(), 2u);

  headless::Type("u");
  Enter();
  headless::Type("u");
  Enter();
  headless::Type("Q");
  editor::RunCommandLoop();
  EXPECT_EQ(FileRecord(0), editingtest::BytesOf(Player("Aldric", 250)));
  EXPECT_NE(Asked("Put Gems").find("Put Gems of record 1 back from 300 to 250?"), std::string::npos)
      << Asked("Put Gems");
  EXPECT_EQ(LogEntries().size(), 4u);
}

// A cancelled edit stores no change: there is nothing for U to take back,
// which row 24 says without a dialog; the file is not visited for writing.
TEST_F(Undo, WithNothingToUndoANoteAndNoWrite) {
  Open({Player("Aldric", 250)});
  headless::Type("6");
  headless::Key(Key::Esc);
  headless::Type("Q");
  editor::RunCommandLoop();
  AgeDatabase();
  const std::size_t dialogs = editingtest::SeenScreens().size();
  headless::Type("UQ");
  editor::RunCommandLoop();
  EXPECT_NE(Note().find("Nothing left to undo"), std::string::npos) << Note();
  EXPECT_EQ(editingtest::SeenScreens().size(), dialogs);
  EXPECT_FALSE(DatabaseWrittenSinceAged());
  EXPECT_TRUE(LogEntries().empty());
}

// The reset's fields go back together in one write: one question listing
// them, one append to the log.
TEST_F(Undo, AResetIsPutBackWhole) {
  PlayerRecord p = Player("Aldric", 250);
  p.PlayerNumber = 200;
  p = editor::ParseRecord(editor::SerialiseRecord(p));
  Open({p});
  headless::Type("*");
  for (int advisory = 0; advisory < 4; ++advisory) Enter();  // number, visits, gems, gold
  headless::Type("u");
  Enter();
  headless::Type("Q");
  editor::RunCommandLoop();

  EXPECT_EQ(FileRecord(0), editingtest::BytesOf(p));
  const std::string asked = Asked("Put record 1 back?");
  for (const char* line : {"Player #      160 to 200", "Visits Today  0 to 3", "Gems          0 to 250",
                           "Gold          0 to 15,000"})
    EXPECT_NE(asked.find(line), std::string::npos) << line << "\n" << asked;
  const auto log = LogEntries();
  ASSERT_EQ(log.size(), 8u);
  for (std::size_t i = 4; i < 8; ++i) EXPECT_EQ(log[i].time, log[4].time);
  EXPECT_EQ(log[5].field, "visits_today");
  EXPECT_EQ(log[5].newValue, "3");
  EXPECT_NE(Note().find("Undone in record 1: Player #, Visits Today, Gems, Gold."), std::string::npos) << Note();
}

// The add-on changed a field after the reset: U names it, with what it
// holds now, and puts back only the others.
TEST_F(Undo, AFieldTheAddOnChangedSinceIsNamedAndLeft) {
  Open({Player("Aldric", 250), Player("Brenna", 40)});
  headless::Type("*");
  for (int advisory = 0; advisory < 3; ++advisory) Enter();  // visits, gems, gold
  headless::Type("Q");
  editor::RunCommandLoop();
  AddOnWrites(0, kGems, LittleEndian(77, 2));

  headless::Type("u");
  Enter();
  headless::Type("Q");
  editor::RunCommandLoop();
  PlayerRecord expected = Player("Aldric", 77);
  EXPECT_EQ(editor::ParseRecord(FileRecord(0)).Gems, 77);
  EXPECT_EQ(FileRecord(0), editingtest::BytesOf(expected));
  const std::string asked = Asked("Put record 1 back?");
  EXPECT_NE(asked.find("Another program changed this since; left as stored:"), std::string::npos) << asked;
  EXPECT_NE(asked.find("Gems          now 77"), std::string::npos) << asked;
  EXPECT_EQ(asked.find("Gems          0 to 250"), std::string::npos) << asked;
  EXPECT_EQ(LogEntries().size(), 5u);  // three for the reset, two for the undo
}

// Every field changed since: a message says so, nothing is written, and the
// step is gone.
TEST_F(Undo, NothingPutBackWhenTheAddOnChangedEveryField) {
  OpenWithGemsStored("4321");
  AddOnWrites(0, kGems, LittleEndian(77, 2));
  AgeDatabase();
  const std::string before = FileBytes();

  headless::Type("u");
  Enter();  // the message
  headless::Type("uQ");
  editor::RunCommandLoop();
  const std::string told = Asked("nothing is put back");
  EXPECT_NE(told.find("Gems          now 77"), std::string::npos) << told;
  EXPECT_EQ(FileBytes(), before);
  EXPECT_FALSE(DatabaseWrittenSinceAged());
  EXPECT_EQ(LogEntries().size(), 1u);
  EXPECT_NE(Note().find("Nothing left to undo"), std::string::npos) << Note();
}

// The add-on writes the field while the question is open: the check is made
// again under the lock of the write, and its value stays.
TEST_F(Undo, AChangeWhileTheQuestionIsOpenIsNotOverwritten) {
  OpenWithGemsStored("4321");
  WhenShown("Put Gems", 0, kGems, LittleEndian(77, 2));
  headless::Type("u");
  Enter();
  headless::Type("Q");
  editor::RunCommandLoop();
  EXPECT_EQ(editor::ParseRecord(FileRecord(0)).Gems, 77);
  EXPECT_EQ(editor::CurrentPlayer.Gems, 77);
  EXPECT_EQ(headless::RowText(7, 22, 28), "77     ");
  EXPECT_NE(Note().find("Another program changed Gems meanwhile: left as stored."), std::string::npos) << Note();
  EXPECT_EQ(LogEntries().size(), 1u);
}

// A name goes back as its text over the bytes as stored, so a shorter name
// in between leaves those behind it as they were; the question shows both
// names in quotes, on lines of their own, "|" and "~" as characters.
TEST_F(Undo, ANameGoesBackWithTheBytesBehindIt) {
  Open({Player("Aldric Thorne", 250)});
  AddOnWrites(0, 1 + 13, "qqqq");  // behind the text, as the add-on leaves it
  editor::LoadCurrentRecord();
  const editor::RecordBytes original = FileRecord(0);
  headless::Type("1");
  headless::Type("Bob|~x");
  Enter();
  headless::Type("u");
  Enter();
  headless::Type("Q");
  editor::RunCommandLoop();
  EXPECT_EQ(FileRecord(0), original);
  const std::string asked = Asked("Put record 1 back?");
  EXPECT_NE(asked.find("Real Name     \"Bob|~x\""), std::string::npos) << asked;
  EXPECT_NE(asked.find("to \"Aldric Thorne\""), std::string::npos) << asked;
}

// The undo is refused like every editing key: the read-only note, no
// question, nothing written.
TEST_F(Undo, RefusedReadOnly) {
  OpenWithGemsStored("4321");
  editor::ReadOnlyMode = true;
  AgeDatabase();
  const std::string before = FileBytes();
  const std::size_t dialogs = editingtest::SeenScreens().size();
  headless::Type("uQ");
  editor::RunCommandLoop();
  EXPECT_NE(Note().find("read-only"), std::string::npos) << Note();
  EXPECT_EQ(editingtest::SeenScreens().size(), dialogs);
  EXPECT_EQ(FileBytes(), before);
  EXPECT_FALSE(DatabaseWrittenSinceAged());
  EXPECT_EQ(editor::UndoHistory.size(), 1u);
}

}  // namespace

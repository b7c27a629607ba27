/*
 * Prepares the editor over a temporary database and keeps a copy of the screen for each key a
 * dialog takes. SetUp installs RecordScreen as the toolkit's KeyHook; it appends to SeenScreens,
 * which ScreensShowing then filters. Open turns records into bytes and hands them to OpenBytes,
 * which writes the file, loads the chosen record and draws the screen. AgeDatabase has to run
 * before DatabaseWrittenSinceAged, which compares against the time it stored.
 */
#include "tests/editor/editing_fixture.h"

#include <algorithm>
#include <chrono>
#include <sstream>

#include "display/markup_state.h"
#include "editor/screen.h"
#include "editor/startup.h"
#include "editor/state.h"
#include "platform/headless.h"
#include "toolkit/forms/prompts.h"
#include "toolkit/screen/keyboard.h"
#include "toolkit/windows/windows.h"

namespace editingtest {

namespace fs = std::filesystem;

std::vector<std::string>& SeenScreens() {
  // One list lives for the whole test program, so SetUp clears it to drop screens from earlier
  // tests.
  static std::vector<std::string> screens;
  return screens;
}

namespace {

void RecordScreen(std::uint16_t&, std::uint8_t&, std::uint8_t&) {
  SeenScreens().push_back(headless::ScreenText());
}

}  // namespace

std::vector<std::string> ScreensShowing(const std::string& text) {
  std::vector<std::string> found;
  for (const auto& s : SeenScreens())
    if (s.find(text) != std::string::npos) found.push_back(s);
  return found;
}

std::string LineWith(const std::string& screen, const std::string& text) {
  std::istringstream in(screen);
  std::string line;
  while (std::getline(in, line))
    if (line.find(text) != std::string::npos) return line;
  return "";
}

editor::PlayerRecord FromBytes(const editor::RecordBytes& bytes) { return editor::ParseRecord(bytes); }
editor::RecordBytes BytesOf(const editor::PlayerRecord& record) { return editor::SerialiseRecord(record); }

void EditorTest::SetUp() {
  headless::Start();
  editor::InitEditorState();
  editor::InitDatabase();
  editor::InitLibraries();
  display::BacktickTranslation = true;
  toolkit::PromptHelpHook = nullptr;
  toolkit::HideCloseIcon = true;
  SeenScreens().clear();
  toolkit::KeyHook = &RecordScreen;
}

void EditorTest::TearDown() { toolkit::KeyHook = nullptr; }

void EditorTest::Open(const std::vector<editor::PlayerRecord>& players, std::uint16_t index) {
  OpenBytes(testsupport::DatabaseBytes(players), index);
}

void EditorTest::OpenBytes(const std::string& fileBytes, std::uint16_t index) {
  dir_.WriteFile("OMBPLAY.DAT", fileBytes);
  editor::CurrentRecordIndex = index;
  editor::LoadCurrentRecord();
  editor::DrawEditorScreen();
}

editor::RecordBytes EditorTest::FileRecord(std::size_t n) const {
  const std::string bytes = FileBytes();
  editor::RecordBytes record{};
  // Record n needs (n + 1) * kRecordSize bytes in the file. If it is not wholly there, the result
  // stays all zero.
  if (bytes.size() >= (n + 1) * editor::kRecordSize)
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(n * editor::kRecordSize), editor::kRecordSize,
                record.begin());
  return record;
}

std::string EditorTest::FileBytes() const { return dir_.ReadFile("OMBPLAY.DAT"); }

void EditorTest::AgeDatabase() {
  const fs::path path = dir_.HostPath("OMBPLAY.DAT");
  fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
  // Read back instead of keeping the computed time, since the file system may store it more
  // coarsely.
  aged_ = fs::last_write_time(path);
}

bool EditorTest::DatabaseWrittenSinceAged() const {
  return fs::last_write_time(dir_.HostPath("OMBPLAY.DAT")) > aged_;
}

}  // namespace editingtest

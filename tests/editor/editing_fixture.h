// The editor as the main routine leaves it before the command loop: a fresh
// headless machine, every library started, colour codes on, the prompt
// dialogs without Help and windows without the close icon, and a database
// in a temporary directory that is the current directory. Also a recorder
// of what the screen showed each time a dialog took a key, which is the only
// moment a modal dialog can be seen.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor/database.h"
#include "tests/support/temp_dir.h"

namespace editingtest {

// Screens (25 lines) as they stood when a toolkit dialog took each key.
std::vector<std::string>& SeenScreens();
// The screens that show the text, in order.
std::vector<std::string> ScreensShowing(const std::string& text);
// The line of a screen that holds the text, or empty.
std::string LineWith(const std::string& screen, const std::string& text);

// A record from its raw bytes: the name fields may hold bytes behind their
// text, as the add-on leaves them.
editor::PlayerRecord FromBytes(const editor::RecordBytes& bytes);
editor::RecordBytes BytesOf(const editor::PlayerRecord& record);

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes OMBPLAY.DAT, makes record `index` current and draws the screen.
  void Open(const std::vector<editor::PlayerRecord>& players, std::uint16_t index = 0);
  void OpenBytes(const std::string& fileBytes, std::uint16_t index = 0);
  // Record n as the file holds it now.
  editor::RecordBytes FileRecord(std::size_t n) const;
  std::string FileBytes() const;
  // Sets the database's modification time an hour back, so that a write is
  // seen without waiting.
  void AgeDatabase();
  bool DatabaseWrittenSinceAged() const;

  testsupport::TempDir dir_;

 private:
  std::filesystem::file_time_type aged_{};
};

}  // namespace editingtest

// The editor on the headless machine over a real OMBPLAY.DAT in a fresh
// temporary directory, libraries started as the main routine starts them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "display/markup_state.h"
#include "editor/database.h"
#include "editor/startup.h"
#include "editor/state.h"
#include "platform/headless.h"
#include "tests/support/temp_dir.h"

namespace editortest {

class EditorTest : public ::testing::Test {
 protected:
  // Writes the records as OMBPLAY.DAT in the current directory and loads
  // the one at index.
  void StartWith(const std::vector<editor::PlayerRecord>& players, std::uint16_t index = 0,
                 const std::string& extraBytes = "") {
    headless::Start();
    dir_.reset();  // the old directory gives the current one back first
    dir_ = std::make_unique<testsupport::TempDir>();
    dir_->WriteFile("OMBPLAY.DAT", testsupport::DatabaseBytes(players, extraBytes));
    editor::InitEditorState();
    editor::InitDatabase();
    editor::InitLibraries();
    display::BacktickTranslation = true;
    editor::DatabasePath = editor::DatabasePathFor(editor::DatabaseDir);
    editor::CurrentRecordIndex = index;
    editor::LoadCurrentRecord();
  }

  std::string FileBytes() const { return dir_->ReadFile("OMBPLAY.DAT"); }
  testsupport::TempDir& Dir() { return *dir_; }

 private:
  std::unique_ptr<testsupport::TempDir> dir_;
};

}  // namespace editortest

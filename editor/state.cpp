/*
 * Holds the editor's shared globals, their start-up values and the building of the database path.
 */
#include "editor/state.h"

#include "display/utils.h"

namespace editor {

bool DebugMode = false;
bool ReadOnlyMode = false;
bool ChangeLogEnabled = true;
std::string ChangeLogFile;
bool NoteShown = false;
std::uint16_t CurrentRecordIndex = 0;
std::string DatabaseDir;
std::string DatabasePath;
std::vector<UndoStep> UndoHistory;
const std::string VersionText = "v1.10";

// No separator is added, so the directory must end in a backslash: "c:\igm" would give
// "C:\IGMOMBPLAY.DAT".
std::string DatabasePathFor(const std::string& directory) {
  // Not cut at 255: a path cut short would name some other file.
  return display::UpperCase(directory) + "OMBPLAY.DAT";
}

// Must run before the command line and configuration are read, or it would wipe their settings.
void InitEditorState() {
  DebugMode = false;
  ReadOnlyMode = false;
  ChangeLogEnabled = true;
  ChangeLogFile.clear();
  NoteShown = false;
  CurrentRecordIndex = 0;
  DatabaseDir.clear();
  DatabasePath.clear();
  UndoHistory.clear();
}

}  // namespace editor

/*
 * Loads the database directory from the configuration file, first running the setup when no such
 * file is found. The open that follows is checked in either case.
 */
#include "editor/config.h"

#include "display/utils.h"
#include "editor/setup.h"
#include "editor/state.h"
#include "platform/dos.h"

namespace editor {

namespace dos = platform::dos;

void ReadConfig() {
  if (!display::FileExists(kConfigFileName)) RunFirstTimeSetup();
  dos::TextFile file;
  dos::OpenTextForReading(file, kConfigFileName);
  dos::CheckLastFileOperation();
  dos::ReadTextLine(file, DatabaseDir, kMaxPathText);
  dos::CheckLastFileOperation();
  dos::CloseTextFile(file);
  dos::CheckLastFileOperation();
  DatabaseDir = display::UpperCase(DatabaseDir);
}

}  // namespace editor

// The editor's program-wide state: what the command line and ROVADOD.CFG
// decide at start-up, and which record is current.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/player_fields.h"

namespace editor {

// True when the program was started with /DEBUG: the player number may be
// edited.
extern bool DebugMode;
// True when the program was started with --read-only: the database is
// opened for reading only and no command writes to it.
extern bool ReadOnlyMode;
// False when the program was started with --no-log: no change goes to
// ROVADOD.LOG.
extern bool ChangeLogEnabled;
// The file named with --log FILE, written through a link as the operator
// asked; empty: ROVADOD.LOG in the current directory, never through a link.
extern std::string ChangeLogFile;
// Row 24 holds a note of the last save or a read-only refusal, to be taken
// away when the next save has nothing to say.
extern bool NoteShown;
// The record shown and edited, counted from 0. Sixteen bits wide so that
// every record of a database of up to 65,535 records can be reached.
extern std::uint16_t CurrentRecordIndex;
// The first line of ROVADOD.CFG, upper-cased, at most 255 characters.
extern std::string DatabaseDir;
// DatabaseDir followed by OMBPLAY.DAT, upper-cased.
extern std::string DatabasePath;
// One change this run stored: the record, and the fields it changed with
// their values before and as written (a reset's fields together).
struct UndoStep {
  std::uint16_t record = 0;
  std::vector<PlayerField> fields;
  PlayerRecord before;
  PlayerRecord after;
};
// The run's stored changes, oldest first: U takes back the last.
extern std::vector<UndoStep> UndoHistory;
// The program's version as shown on its screens.
extern const std::string VersionText;

constexpr std::size_t kMaxPathText = 255;

// The database file in a directory as the configuration gives it: the
// directory upper-cased with OMBPLAY.DAT appended directly.
std::string DatabasePathFor(const std::string& directory);

// Sets every variable above to its start-up value.
void InitEditorState();

}  // namespace editor

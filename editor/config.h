// ROVADOD.CFG, in the current directory: its first line is the database
// directory.
#pragma once

namespace editor {

constexpr const char* kConfigFileName = "ROVADOD.CFG";

// Reads the first line (at most 255 characters, upper-cased) into
// DatabaseDir. File failures end the program.
void ReadConfig();

}  // namespace editor

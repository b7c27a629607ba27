// New files put in place whole (dos.h's NewFile): the temporary's name,
// shared by every host, and what each host supplies. The steps, their
// order and their messages are in new_file.cpp, once; new_file_posix.cpp
// (POSIX) and new_file_win32.cpp only move bytes and names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/dos/resolved_name.h"

namespace platform::dos {

// ---- The temporary's name ----------------------------------------------------

// ".NAME.ombplay-tmp-PID-XXXXXXXX", NAME cut to 200 bytes so that the whole
// stays within the 255 bytes a directory entry may have.
std::string TemporaryName(const std::string& last, std::uint32_t pid, std::uint32_t random);

// The writer's process when the entry is named as a temporary is; nullopt
// for every other name.
std::optional<std::uint32_t> TemporaryOwner(const std::string& entry);

// ---- What each host supplies -------------------------------------------------
// Each sets the reason in plain words when it fails.

// What stands at a new file's name, as far as putting a file there goes.
enum class PlaceEntry { Nothing, Regular, Link, LinkToNowhere, Other };

struct NewFilePlace {
  ResolvedName name;       // the lookup's
  std::string foundLast;   // the entry's own name, where the host found it without regard to case
  PlaceEntry entry = PlaceEntry::Nothing;
};

// The name looked up as every DOS name is; a link is looked at, never
// followed.
NewFilePlace FindNewFilePlace(const std::string& name);

// Opens file.directoryPath where the host opens directories (to make the
// new entry lasting): 0, or the DOS error.
int OpenNewFileDirectory(NewFile& file, std::string& reason);

// The names in the file's directory, hidden ones too.
std::vector<std::string> NewFileDirectoryEntries(const NewFile& file);

// Removes the entry when it is a regular file (a link is never followed or
// removed) that no process holds open for writing, the process `owner`
// being gone; true when it was removed.
bool RemoveAbandonedTemporary(const NewFile& file, const std::string& entry, std::uint32_t owner);

// This process, as a temporary's name holds it.
std::uint32_t CurrentProcess();

// Creates the temporary, which must not exist, and opens it for writing,
// held so that no other writer's clean-up removes it (for a replacing file
// with the permissions of the file it replaces): 0, 80 when the name is
// taken, or another DOS error.
int CreateTemporary(NewFile& file, std::string& reason);

// Writes all of data at the offset: the bytes written.
std::size_t WriteTemporary(NewFile& file, const char* data, std::size_t size, std::uint64_t offset,
                           std::string& reason);
bool CutTemporary(NewFile& file, std::uint64_t size, std::string& reason);
// On the disk, not only in the system's cache.
bool FlushTemporary(NewFile& file, std::string& reason);

// Gives the temporary the file's name, only while no entry of that name
// exists (a replacing file: whatever entry has it, in one step): 0, 80 when
// one does, or another DOS error. The temporary's own
// name may stay behind (a link made, the process killed before it took the
// old name away): it is then an abandoned temporary like any other.
int PlaceTemporary(NewFile& file, std::string& reason);
// The directory's new entry on the disk too.
bool FlushNewFileDirectory(NewFile& file, std::string& reason);

// Closes what is open (the temporary, the directory) and removes the
// temporary when asked to; nothing is told.
void CloseNewFile(NewFile& file, bool removeTemporary);

}  // namespace platform::dos

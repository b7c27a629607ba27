// New files put in place whole, on every host: the temporary's name, the
// order of the steps, the clean-up of abandoned temporaries and the words
// of every failure. The hosts' own parts are new_file_posix.cpp and
// new_file_win32.cpp.
#include <chrono>
#include <random>
#include <string_view>

#include "platform/dos/file_table.h"
#include "platform/dos/new_file.h"

namespace platform::dos {
namespace {

constexpr std::string_view kMark = ".ombplay-tmp-";
constexpr std::size_t kKeptNameBytes = 200;
constexpr int kNameTries = 8;

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// Only needs to differ from what another writer of this directory picks
// in the same instant; a random device that fails is no reason to stop.
std::uint32_t RandomWord() {
  static std::uint32_t counter = 0;
  std::uint32_t word = ++counter * 0x9E3779B9u;
  word ^= static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  try {
    std::random_device device;
    word ^= device();
  } catch (...) {
  }
  return word;
}

int Failed(NewFile& file, int code, const std::string& operation, const std::string& detail) {
  CloseNewFile(file, !file.placed);
  return Fail(code, operation, file.name, detail);
}

// Nothing is left under the name after these.
int WriteFailed(NewFile& file, const std::string& why) {
  return Failed(file, kWriteError, "write", "The copy for " + file.host + " could not be written whole (" + why +
                                                "); nothing was put under its name.");
}

// Where the file goes: 0, or 3 (a directory on the way missing, or no
// single name), 5, or 80 (an entry of that name exists, a link that points
// nowhere too; for a replacing file, one that is no regular file).
int LocateNewFile(NewFile& file, const std::string& name, std::string& reason) {
  const NewFilePlace place = FindNewFilePlace(name);
  const ResolvedName& found = place.name;
  if (found.error) {
    reason = found.reason;
    return found.error;
  }
  if (!found.Single()) {
    reason = "\"" + name + "\" does not name a single file.";
    return kPathNotFound;
  }
  const bool replaceable = file.replacing && place.entry == PlaceEntry::Regular;
  if (place.entry != PlaceEntry::Nothing && !replaceable) {
    if (place.entry == PlaceEntry::Link || place.entry == PlaceEntry::LinkToNowhere)
      reason = found.host +
               (place.entry == PlaceEntry::Link ? " is a symbolic link" : " is a symbolic link that points nowhere") +
               "; a new file is never written through one.";
    else if (file.replacing)
      reason = found.host + " is no regular file; only a regular file is replaced.";
    else
      reason = found.host + " already exists; a new file is never written over one.";
    return kFileExists;
  }
  file.directoryPath = found.directory;
  // The entry found without regard to case is the one replaced, not one
  // more beside it.
  file.last = replaceable ? place.foundLast : found.last;
  file.host = found.host;
  return OpenNewFileDirectory(file, reason);
}

}  // namespace

// ---- The temporary's name ----------------------------------------------------

std::string TemporaryName(const std::string& last, std::uint32_t pid, std::uint32_t random) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex(8, '0');
  for (int i = 7; i >= 0; --i, random >>= 4) hex[static_cast<std::size_t>(i)] = kDigits[random & 0xF];
  return "." + last.substr(0, kKeptNameBytes) + std::string(kMark) + std::to_string(pid) + "-" + hex;
}

std::optional<std::uint32_t> TemporaryOwner(const std::string& entry) {
  // From the end: 8 hex digits, "-", the process, the mark, and before it
  // a dot and at least one byte of name.
  if (entry.size() < 9) return std::nullopt;
  const std::size_t dash = entry.size() - 9;
  if (entry[dash] != '-') return std::nullopt;
  for (std::size_t i = dash + 1; i < entry.size(); ++i)
    if (!IsHex(entry[i])) return std::nullopt;
  std::size_t start = dash;
  while (start > 0 && entry[start - 1] >= '0' && entry[start - 1] <= '9') --start;
  const std::size_t digits = dash - start;
  if (digits == 0 || digits > 10 || (digits > 1 && entry[start] == '0')) return std::nullopt;
  if (start < kMark.size() + 2 || entry.compare(start - kMark.size(), kMark.size(), kMark) != 0 ||
      entry[0] != '.')
    return std::nullopt;
  const std::uint64_t pid = std::stoull(entry.substr(start, digits));
  if (pid > 0xFFFFFFFFu) return std::nullopt;
  return static_cast<std::uint32_t>(pid);
}

// ---- Writing -----------------------------------------------------------------

NewFile::~NewFile() { DiscardNewFile(*this); }

namespace {

int BeginNewFile(NewFile& file, const std::string& name, bool replacing) {
  DiscardNewFile(file);
  file.replacing = replacing;
  file.name = name;
  file.host = file.directoryPath = file.last = file.temporary = "";
  file.size = 0;
  file.placed = false;
  std::string reason;
  if (int err = LocateNewFile(file, name, reason)) return Failed(file, err, "create", reason);
  for (const std::string& entry : NewFileDirectoryEntries(file))
    if (std::optional<std::uint32_t> owner = TemporaryOwner(entry)) RemoveAbandonedTemporary(file, entry, *owner);
  const std::uint32_t self = CurrentProcess();
  for (int attempt = 1;; ++attempt) {
    file.temporary = TemporaryName(file.last, self, RandomWord());
    const int err = CreateTemporary(file, reason);
    if (err == 0) return Done();
    if (err != kFileExists || attempt == kNameTries) {
      file.temporary.clear();  // not ours to remove
      return Failed(file, err, "create", "The copy for " + file.host + " could not be begun: " + reason + ".");
    }
  }
}

}  // namespace

int CreateNewFile(NewFile& file, const std::string& name) { return BeginNewFile(file, name, false); }

int CreateReplacingFile(NewFile& file, const std::string& name) { return BeginNewFile(file, name, true); }

int AppendNewFile(NewFile& file, const char* data, std::size_t size) {
  if (file.native == -1 || file.placed) return Fail(kFileNotOpen, "write", file.name, "The new file is not open.");
  NewFileStepReached(NewFileStep::Write, file.size, size);
  if (RefusedBySeam(Call::Write)) return WriteFailed(file, "the disk refused the write");
  std::string reason;
  const std::size_t done = WriteTemporary(file, data, size, file.size, reason);
  file.size += done;
  if (done < size) return WriteFailed(file, reason);
  return Done();
}

int CutNewFile(NewFile& file, std::uint64_t size) {
  if (file.native == -1 || file.placed) return Fail(kFileNotOpen, "write", file.name, "The new file is not open.");
  if (size >= file.size) return Done();
  std::string reason;
  if (!CutTemporary(file, size, reason)) return WriteFailed(file, "it could not be cut short: " + reason);
  file.size = size;
  return Done();
}

int PlaceNewFile(NewFile& file) {
  if (file.native == -1 || file.placed) return Fail(kFileNotOpen, "close", file.name, "The new file is not open.");
  NewFileStepReached(NewFileStep::Place, file.size, 0);
  std::string reason;
  if (!FlushTemporary(file, reason)) return WriteFailed(file, "it could not be flushed to the disk: " + reason);
  switch (int err = PlaceTemporary(file, reason)) {
    case 0: break;
    case kFileExists:
      return Failed(file, err, "close", file.host + " appeared meanwhile; it is left as it is.");
    default:
      return Failed(file, err, "close", "The copy for " + file.host + " could not be given its name: " + reason + ".");
  }
  file.placed = true;
  NewFileStepReached(NewFileStep::Placed, file.size, 0);
  if (!FlushNewFileDirectory(file, reason))
    return Failed(file, kWriteError, "close",
                  file.host + " is in place, but its directory could not be flushed to the disk: " + reason + ".");
  CloseNewFile(file, false);
  return Done();
}

void DiscardNewFile(NewFile& file) { CloseNewFile(file, !file.placed); }

}  // namespace platform::dos

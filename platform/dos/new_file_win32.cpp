// New files put in place whole on Windows: the temporary is held open
// without delete sharing while it is written, flushed with
// FlushFileBuffers and given its name with MoveFileExW, which never
// replaces an existing file unless asked to. Windows has no way to flush a
// directory; MOVEFILE_WRITE_THROUGH has the move on the disk when it
// returns. The steps and their words are in new_file.cpp.
#include <algorithm>

#include "platform/dos/names_win32.h"
#include "platform/dos/new_file.h"
#include "platform/win32/host_names.h"
#include "platform/win32/text.h"
#include "platform/win32/windows_api.h"

namespace platform::dos {
namespace {

HANDLE H(std::intptr_t native) { return reinterpret_cast<HANDLE>(native); }

std::string Reason(DWORD err) { return win32::SystemMessage(err); }

std::wstring Wide(const NewFile& file, const std::string& entry) {
  return win32::WideHost(file.directoryPath + entry);
}

bool ProcessRuns(std::uint32_t pid) {
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (!process) return GetLastError() != ERROR_INVALID_PARAMETER;  // denied: it runs
  DWORD code = 0;
  bool runs = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
  CloseHandle(process);
  return runs;
}

}  // namespace

NewFilePlace FindNewFilePlace(const std::string& name) {
  NewFilePlace place;
  const WinResolution r = ResolveWin32(name);
  place.name = r;
  if (r.error) return place;
  place.foundLast = r.last;  // Windows itself finds the name without regard to case
  // The attributes are the link's own, also when it points nowhere.
  if (!r.exists) place.entry = PlaceEntry::Nothing;
  else if (r.attributes & FILE_ATTRIBUTE_REPARSE_POINT) place.entry = PlaceEntry::Link;
  else if (r.attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) place.entry = PlaceEntry::Other;
  else place.entry = PlaceEntry::Regular;
  return place;
}

// The directory's entry is made lasting by the rename's own write-through.
int OpenNewFileDirectory(NewFile&, std::string&) { return 0; }

std::vector<std::string> NewFileDirectoryEntries(const NewFile& file) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  const std::wstring directory = win32::WideLetters(file.directoryPath);
  HANDLE search = FindFirstFileW(Wide(file, "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    names.push_back(win32::HostText(directory + found.cFileName).substr(file.directoryPath.size()));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

// A writer holds its temporary open without delete sharing, so the delete
// fails while it has it; the process check covers the moment between its
// close and the move.
bool RemoveAbandonedTemporary(const NewFile& file, const std::string& entry, std::uint32_t owner) {
  if (ProcessRuns(owner)) return false;
  const std::wstring path = Wide(file, entry);
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES ||
      (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)))
    return false;
  return DeleteFileW(path.c_str()) != 0;
}

std::uint32_t CurrentProcess() { return GetCurrentProcessId(); }

int CreateTemporary(NewFile& file, std::string& reason) {
  HANDLE h = CreateFileW(Wide(file, file.temporary).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    DWORD err = GetLastError();
    if (err == ERROR_FILE_EXISTS || err == ERROR_ALREADY_EXISTS) return kFileExists;
    reason = "the temporary file " + file.temporary + " in " + file.directoryPath + " could not be made: " + Reason(err);
    return ErrorFromWin32(err, kAccessDenied);
  }
  file.native = reinterpret_cast<std::intptr_t>(h);
  return 0;
}

std::size_t WriteTemporary(NewFile& file, const char* data, std::size_t size, std::uint64_t offset,
                           std::string& reason) {
  std::size_t done = 0;
  while (done < size) {
    const std::uint64_t at = offset + done;
    OVERLAPPED o{};
    o.Offset = static_cast<DWORD>(at & 0xFFFFFFFFu);
    o.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 20));
    if (!WriteFile(H(file.native), data + done, chunk, &written, &o)) {
      reason = Reason(GetLastError());
      break;
    }
    if (written == 0) {
      reason = Reason(ERROR_DISK_FULL);
      break;
    }
    done += written;
  }
  return done;
}

bool CutTemporary(NewFile& file, std::uint64_t size, std::string& reason) {
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(size);
  if (SetFilePointerEx(H(file.native), at, nullptr, FILE_BEGIN) && SetEndOfFile(H(file.native))) return true;
  reason = Reason(GetLastError());
  return false;
}

bool FlushTemporary(NewFile& file, std::string& reason) {
  if (FlushFileBuffers(H(file.native))) return true;
  reason = Reason(GetLastError());
  return false;
}

int PlaceTemporary(NewFile& file, std::string& reason) {
  // A file open here cannot be moved; from now on the process check alone
  // keeps another writer's clean-up away from it.
  CloseHandle(H(file.native));
  file.native = -1;
  const DWORD flags = MOVEFILE_WRITE_THROUGH | (file.replacing ? MOVEFILE_REPLACE_EXISTING : 0);
  if (MoveFileExW(Wide(file, file.temporary).c_str(), Wide(file, file.last).c_str(), flags)) return 0;
  DWORD err = GetLastError();
  if (err == ERROR_ALREADY_EXISTS || err == ERROR_FILE_EXISTS) return kFileExists;
  reason = Reason(err);
  return ErrorFromWin32(err, kAccessDenied);
}

bool FlushNewFileDirectory(NewFile&, std::string&) { return true; }

void CloseNewFile(NewFile& file, bool removeTemporary) {
  if (file.native != -1) CloseHandle(H(file.native));
  file.native = -1;
  if (removeTemporary && !file.temporary.empty()) DeleteFileW(Wide(file, file.temporary).c_str());
  file.temporary.clear();
}

}  // namespace platform::dos

// A change log's file: text that lines are added to at the end, each append
// whole or not at all, so that a reader never meets half a line and the next
// append never glues onto one. The name is looked up and the file opened
// before the writes it records are made, so that after each of them what is
// left is the one write of its lines. The editor's and ombplay's change log
// (editor/change_log.h) use it; the hosts' parts are behind log_host.h.
//
// Results are returned only: the last file result that
// CheckLastFileOperation reports is not touched, since a log that cannot be
// written never ends the program.
#pragma once

#include <cstdint>
#include <string>

namespace platform::dos {

enum class LogLinks {
  // The board's default log, in a directory the game's account may write: a
  // symbolic link (a reparse point on Windows) in its place is refused.
  Refused,
  // A file the operator named: a link is followed, as they asked.
  Followed,
};

class LogFile {
 public:
  LogFile() = default;
  ~LogFile() { Close(); }
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  // Looks the name up as every DOS name (any letter case, DOS drives) and
  // opens what it names for appending. A missing file is created at the
  // first append, under the name as given in the directory found, with no
  // second lookup and never through a link left in its place meanwhile.
  // 0, or 3 (a directory on the way is missing; a wildcard or no name), 4,
  // or 5: a directory, a pipe, a device, a read-only file or, with
  // LogLinks::Refused, a link stands there, or the file is `notInto` (the
  // database the lines are about: a log appended to it would add records
  // of text to it). Reason() says which.
  int Open(const std::string& name, LogLinks links, const std::string& notInto = {});

  // Adds the text at the file's end, whole or not at all. When the file is
  // not empty and does not end in CR LF (a crash, an older fault), CR LF goes
  // first, so that the text starts on a line of its own. Other processes'
  // appends through this module wait meanwhile (a lock from measuring the
  // file to the end of the write), so a cut back never takes their lines.
  // 0, or: 101 the disk took only part, or the file-size limit refuses it
  // (the file is then cut back to its size before the append, or left as it
  // was); 5 another appender held the lock for 300 ms; 100 the end could not
  // be read; 103 the log is not open; for a file that was missing at Open,
  // what its creation meets (5 for a link put there meanwhile). A write that
  // the fault seam
  // (FailNext) refuses lets half of the text reach the file first, as a
  // disk that fills part-way does.
  int Append(const std::string& text);

  void Close();
  // The last failure in plain words, naming the host path.
  const std::string& Reason() const { return reason_; }

 private:
  int OpenHost(bool create);
  int AppendLocked(const std::string& text);
  int Refuse(int code, std::string reason);

  std::intptr_t native_ = -1;
  bool createAtAppend_ = false;
  LogLinks links_ = LogLinks::Refused;
  std::string host_;
  std::string reason_;
};

}  // namespace platform::dos

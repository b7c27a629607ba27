// The change log's file, the same on every host: what may be opened, the
// lock around each append, the CR LF that ends a line left cut short, and the
// cut back after a write the disk took only part of.
#include "platform/dos/log_file.h"

#include "platform/dos.h"
#include "platform/dos/file_table.h"
#include "platform/dos/log_host.h"
#include "platform/pc.h"

namespace platform::dos {
namespace {

using loghost::Entry;

std::string LogRefusal(const std::string& host, Entry entry) {
  switch (entry) {
    case Entry::ReadOnly: return host + " is read-only.";
    case Entry::Link: return host + " is a link; this log is never written through one.";
    case Entry::Directory: return host + " is a directory, not a file.";
    default: return host + " is not a regular file.";
  }
}

}  // namespace

int LogFile::Refuse(int code, std::string reason) {
  reason_ = std::move(reason);
  return code;
}

int LogFile::Open(const std::string& name, LogLinks links, const std::string& notInto) {
  Close();
  links_ = links;
  reason_.clear();
  const loghost::Found found = loghost::Find(name);
  if (found.name.error) return Refuse(found.name.error, found.name.reason);
  if (!found.name.Single()) return Refuse(kPathNotFound, "\"" + name + "\" does not name a single file.");
  host_ = found.name.host;
  // Refused before anything is opened, so that a device is not even
  // touched; the open checks again what it really got.
  if (found.link && links == LogLinks::Refused) return Refuse(kAccessDenied, LogRefusal(host_, Entry::Link));
  if (found.entry == Entry::Missing) {
    createAtAppend_ = true;
    return 0;
  }
  if (found.entry != Entry::Regular) return Refuse(kAccessDenied, LogRefusal(host_, found.entry));
  if (int err = OpenHost(false)) return err;
  if (notInto.empty()) return 0;
  const loghost::Found database = loghost::Find(notInto);
  const ResolvedName& named = database.name;
  if (named.error || !named.Single() || !loghost::SameFile(native_, named.host)) return 0;
  Close();
  return Refuse(kAccessDenied, host_ + " is the database itself; no log is ever written into it.");
}

int LogFile::OpenHost(bool create) {
  const bool follow = links_ == LogLinks::Followed;
  loghost::Opened o = loghost::Open(host_, create, follow);
  // Made meanwhile, by another program or as a link: opened as it is now,
  // under the same rule.
  if (o.error == kFileExists) o = loghost::Open(host_, false, follow);
  if (o.refused) return Refuse(kAccessDenied, LogRefusal(host_, *o.refused));
  if (o.native == -1)
    return Refuse(o.error, host_ + " could not be " + (create ? "created" : "opened") + ": " + o.reason + ".");
  native_ = o.native;
  return 0;
}

void LogFile::Close() {
  if (native_ != -1) loghost::Close(native_);
  native_ = -1;
  createAtAppend_ = false;
}

int LogFile::Append(const std::string& text) {
  if (text.empty()) return 0;
  if (createAtAppend_) {
    createAtAppend_ = false;
    if (int err = OpenHost(true)) return err;
  }
  if (native_ == -1) return Refuse(kFileNotOpen, "The log is not open.");

  std::string why;
  for (std::uint32_t waited = 0;; waited += kLockRetryMs) {
    bool busy = false;
    if (loghost::Lock(native_, busy, why)) break;
    if (busy && waited < kLockWaitMs) {
      platform::Delay(kLockRetryMs);
      continue;
    }
    return Refuse(kAccessDenied, busy ? host_ + " is being written by another program; nothing was written."
                                      : host_ + " could not be locked: " + why + ".");
  }
  const int result = AppendLocked(text);
  loghost::Unlock(native_);
  return result;
}

int LogFile::AppendLocked(const std::string& text) {
  std::string why;
  const auto size = loghost::Size(native_, why);
  if (!size) return Refuse(kWriteError, host_ + " could not be measured: " + why + "; nothing was written.");
  std::string bytes;
  if (*size > 0) {
    const std::size_t last = *size >= 2 ? 2 : 1;
    const auto tail = loghost::ReadAt(native_, *size - last, last, why);
    if (!tail) return Refuse(kReadError, "The end of " + host_ + " could not be read: " + why + "; nothing was written.");
    if (*tail != "\r\n") bytes = "\r\n";
  }
  bytes += text;
  if (const auto limit = loghost::SizeLimit(); limit && *size + bytes.size() > *limit)
    return Refuse(kWriteError, "The append to " + host_ + " would pass the file-size limit of " +
                                   std::to_string(*limit) + " bytes (ulimit -f); nothing was written.");

  const int seamError = RefusedBySeam(Call::Write);
  const bool refused = seamError != 0;
  const std::size_t tried = refused ? bytes.size() / 2 : bytes.size();
  int error = kWriteError;
  std::size_t written = loghost::Append(native_, bytes.data(), tried, error, why);
  if (written == bytes.size()) return 0;
  if (refused && written == tried) why = "the disk refused the rest";
  std::string left = "nothing was written.";
  if (written > 0) {
    // Only this append's bytes can lie past the old end, the others waiting
    // for the lock: cut back to it, the log is as it was. Past it, something
    // that takes no lock wrote as well; the part stays, and the next append
    // ends it with CR LF.
    std::string ignored;
    const auto now = loghost::Size(native_, ignored);
    left = now && *now == *size + written && loghost::CutBack(native_, *size, ignored)
               ? "the log was cut back to how it was."
               : std::to_string(written) + " bytes of it are left at the end.";
  }
  return Refuse(error, host_ + " could not be written whole: " + why + "; " + left);
}

}  // namespace platform::dos

// Record files, decided once for every host: where a record lies, whether
// it is wholly in the file, and a write that lands whole or not at all. The
// host only moves bytes, sets room aside and measures (file_table.h).
#include <algorithm>
#include <optional>
#include <string>

#include "platform/dos.h"
#include "platform/dos/file_table.h"

namespace platform::dos {
namespace {

// A read the host refused: 5 when another program has locked part of the
// file, 100 otherwise, named by the record when one was read alone.
Outcome ReadFailure(const OpenFile& f, const HostTransfer& t, bool oneRecord) {
  if (t.code == 0) return {};
  if (t.code == kAccessDenied)
    return Failure(kAccessDenied, "read", f.name, "Another program has locked part of " + f.host + ".");
  if (oneRecord) return RecordFailure(kReadError, "read", f, "could not be read: " + t.reason + ".");
  return Failure(kReadError, "read", f.name, f.host + " could not be read: " + t.reason + ".");
}

// Another program's byte-range lock, or the disk, kept a write from being
// made whole.
Outcome WriteFailure(const OpenFile& f, const HostTransfer& w, const std::string& after) {
  if (w.code == kAccessDenied)
    return Failure(kAccessDenied, "write", f.name, "Another program has locked part of " + f.host + ".");
  return RecordFailure(kWriteError, "write", f, "could not be written: " + w.reason + after);
}

// A record write that the disk could take only in part would leave a
// record half new: room for all of the size bytes at offset is made first,
// or the write is not begun. `stored` is what the file holds there, when
// the caller has read it.
Outcome MakeRoom(OpenFile& f, std::uint64_t offset, std::size_t size, const std::string* stored = nullptr) {
  std::string reason;
  const Room room = SpaceReservationSkipped() ? Room::Unknown : ReserveHostRange(f, offset, size, reason);
  if (room == Room::Reserved) return {};
  if (room == Room::Refused)
    return RecordFailure(kWriteError, "write", f, "could not be written: " + reason + "; nothing was written.");
  // Where no room can be set aside, the bytes already in the records' place
  // are written over themselves: that claims the blocks a hole in the file
  // held, and failing part-way it changes nothing. What lies past the end
  // (only a plain write goes there) is written as it comes.
  std::string read;
  if (!stored) {
    read.assign(size, '\0');
    const HostTransfer n = ReadFileAt(f, read.data(), read.size(), offset);
    if (n.code)
      return RecordFailure(kWriteError, "write", f,
                           "could not be written, its bytes not read first: " + n.reason + ".");
    read.resize(n.done);
    stored = &read;
  }
  if (stored->empty()) return {};
  HostTransfer again = WriteHostFile(f, stored->data(), stored->size(), offset);
  if (again.done < stored->size()) return WriteFailure(f, again, "; nothing was written.");
  return {};
}

}  // namespace

int SeekRecord(RecordFile& file, std::uint32_t record) {
  OpenFile* f = nullptr;
  if (Outcome failed = OpenRecord(file, "seek", f)) return Recorded(failed);
  f->position = record;
  return Done();
}

int RecordFileSize(RecordFile& file, std::uint32_t& records) {
  records = 0;
  OpenFile* f = nullptr;
  if (Outcome failed = OpenRecord(file, "size", f)) return Recorded(failed);
  std::string reason;
  std::optional<std::uint64_t> size = MeasureFile(*f, reason);
  if (!size) return Fail(kReadError, "size", f->name, f->host + " could not be measured: " + reason + ".");
  std::uint64_t whole = *size / f->recordSize;
  records = whole > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(whole);
  return Done();
}

int ReadRecord(RecordFile& file, std::uint8_t* record) {
  OpenFile* f = nullptr;
  if (Outcome failed = RecordForReading(file, f)) return Recorded(failed);
  const HostTransfer t =
      ReadFileAt(*f, reinterpret_cast<char*>(record), f->recordSize, f->position * f->recordSize);
  if (Outcome failed = ReadFailure(*f, t, true)) return Recorded(failed);
  if (t.done < f->recordSize) return Recorded(RecordFailure(kReadError, "read", *f, "is not wholly in the file."));
  ++f->position;
  return Done();
}

int ReadRecords(RecordFile& file, std::uint8_t* records, std::uint32_t most, std::uint32_t& read) {
  read = 0;
  OpenFile* f = nullptr;
  if (Outcome failed = RecordForReading(file, f)) return Recorded(failed);
  const HostTransfer t = ReadFileAt(*f, reinterpret_cast<char*>(records), std::size_t{most} * f->recordSize,
                                    f->position * f->recordSize);
  if (Outcome failed = ReadFailure(*f, t, false)) return Recorded(failed);
  read = static_cast<std::uint32_t>(t.done / f->recordSize);
  f->position += read;
  return Done();
}

int WriteRecord(RecordFile& file, const std::uint8_t* record) {
  OpenFile* f = nullptr;
  if (Outcome failed = RecordForWriting(file, f)) return Recorded(failed);
  if (int code = RefusedBySeam(Call::Write))
    return Recorded(RecordFailure(code, "write", *f, "was refused by the disk."));
  const std::uint64_t offset = f->position * f->recordSize;
  if (Outcome refused = PastSizeLimit(*f, offset, f->recordSize)) return Recorded(refused);
  if (Outcome refused = MakeRoom(*f, offset, f->recordSize)) return Recorded(refused);
  HostTransfer w = WriteHostFile(*f, reinterpret_cast<const char*>(record), f->recordSize, offset);
  if (w.done < f->recordSize) return Recorded(WriteFailure(*f, w, "."));
  ++f->position;
  return Done();
}

int OverwriteRecord(RecordFile& file, const std::uint8_t* record) {
  OpenFile* f = nullptr;
  if (Outcome failed = OpenRecord(file, "write", f)) return Recorded(failed);
  std::string reason;
  std::optional<std::uint64_t> size = MeasureFile(*f, reason);
  if (!size)
    return Recorded(RecordFailure(kWriteError, "write", *f,
                                  "could not be written, the file not measured: " + reason + "."));
  if ((f->position + 1) * f->recordSize > *size)
    return Recorded(RecordFailure(kReadError, "write", *f, "is not wholly in the file, which is not extended."));
  return WriteRecord(file, record);
}

int OverwriteRecords(RecordFile& file, const std::uint8_t* records, std::uint32_t count, std::uint32_t& written) {
  written = 0;
  OpenFile* f = nullptr;
  if (Outcome failed = RecordForWriting(file, f)) return Recorded(failed);
  if (count == 0) return Done();
  const std::size_t size = std::size_t{count} * f->recordSize;
  const std::uint64_t offset = f->position * f->recordSize;
  std::string reason;
  std::optional<std::uint64_t> fileSize = MeasureFile(*f, reason);
  if (!fileSize)
    return Recorded(
        RecordFailure(kWriteError, "write", *f, "could not be written, the file not measured: " + reason + "."));
  if (offset + size > *fileSize) {
    // Named by the first record that is not wholly there.
    const std::uint64_t missing = std::max<std::uint64_t>(f->position, *fileSize / f->recordSize);
    return Fail(kReadError, "write", f->name,
                "Record " + std::to_string(missing + 1) + " of " + f->host +
                    " is not wholly in the file, which is not extended; nothing was written.");
  }
  if (Outcome refused = PastSizeLimit(*f, offset, size)) return Recorded(refused);
  // What the records hold now: to claim their room with, where the host
  // cannot set it aside, and to put a record back that a write cut short
  // left part new.
  std::string stored(size, '\0');
  const HostTransfer n = ReadFileAt(*f, stored.data(), size, offset);
  if (n.code || n.done < size)
    return Recorded(RecordFailure(kWriteError, "write", *f, "could not be written, its bytes not read first: " +
                                                   (n.code ? n.reason : std::string("the file ends sooner")) + "."));
  if (Outcome refused = MakeRoom(*f, offset, size, &stored)) return Recorded(refused);
  const char* data = reinterpret_cast<const char*>(records);
  HostTransfer w;
  if (int code = RefusedBySeam(Call::Write)) {
    // As a disk that fills part-way: it stops inside a record, halfway.
    w = WriteHostFile(*f, data, std::size_t{count / 2} * f->recordSize + f->recordSize / 2, offset);
    if (w.code == 0) {
      w.code = code;
      w.reason = "refused by the disk";
    }
  } else {
    w = WriteHostFile(*f, data, size, offset);
  }
  if (w.done == size) {
    written = count;
    f->position += count;
    return Done();
  }
  // Cut short: the records written whole stand, the one it stopped inside
  // gets its bytes back, so that no record is left part new.
  written = static_cast<std::uint32_t>(w.done / f->recordSize);
  f->position += written;
  const std::size_t whole = std::size_t{written} * f->recordSize;
  const std::size_t torn = w.done - whole;
  if (torn > 0) {
    HostTransfer back = WriteHostFile(*f, stored.data() + whole, torn, offset + whole);
    if (back.done < torn)
      return Recorded(RecordFailure(kWriteError, "write", *f,
                        "could not be written: " + w.reason + "; its first " + std::to_string(torn) +
                            " bytes were written and could not be put back: " + back.reason + "."));
  }
  return Recorded(WriteFailure(*f, w, "; nothing of it was written."));
}

}  // namespace platform::dos

#include "tools/ombplay/record_write.h"

#include <algorithm>

#include "platform/dos.h"
#include "platform/escape.h"
#include "tools/ombplay/failure.h"
#include "tools/ombplay/text.h"
#include "tools/ombplay/visit_pacer.h"

namespace ombplay {
namespace {

namespace dos = platform::dos;

constexpr std::uint32_t kRun = editor::kRecordsPerVisit;
static_assert(sizeof(editor::RecordBytes) == editor::kRecordSize, "a run of records is one block of bytes");

// What a visit did to one record under the lock; the rest of its account
// (the record as found and as written) is made once the lock is given back.
struct Touched {
  std::uint32_t index = 0;
  bool wrote = false;
};

// What one visit did.
struct VisitOutcome {
  int error = 0;
  std::string message;
  std::size_t standing = 0;  // how many of the visited records' outcomes stand
  std::uint32_t stoppedAt = 0;
};

VisitOutcome Failed(int error, std::uint32_t stoppedAt, std::size_t standing) {
  return {error, LastFileFailure(), standing, stoppedAt};  // closes the file too
}

// Writes each stretch of consecutive records that changed, in one write
// each. The run's bytes are those to be written, from record `first` on.
VisitOutcome WriteStretches(dos::RecordFile& file, std::uint32_t first,
                            const std::vector<editor::RecordBytes>& run, const std::vector<Touched>& visited) {
  for (std::size_t a = 0; a < visited.size();) {
    if (!visited[a].wrote) {
      ++a;
      continue;
    }
    std::size_t b = a + 1;
    while (b < visited.size() && visited[b].wrote && visited[b].index == visited[b - 1].index + 1) ++b;
    const std::uint32_t from = visited[a].index;
    const auto count = static_cast<std::uint32_t>(b - a);
    std::uint32_t written = 0;
    if (int err = dos::SeekRecord(file, from)) return Failed(err, from, a);
    // Over records wholly in the file only: never a byte more.
    if (int err = dos::OverwriteRecords(file, run[from - first].data(), count, written))
      return Failed(err, from + written, a + written);
    a = b;
  }
  VisitOutcome done;
  done.standing = visited.size();
  return done;
}

}  // namespace

BatchResult ChangeStoredRecords(const std::string& name, const WantedRecords& wanted,
                                const std::function<void(std::uint32_t index, editor::PlayerRecord&)>& change,
                                ChangeLog& log, const std::function<void(const RecordVisit&)>& told,
                                const BytesChange& quick) {
  BatchResult result;
  // The name is looked up at the first visit only.
  dos::ResolvedOnce resolved;
  std::vector<editor::RecordBytes> run(kRun);
  std::vector<Touched> touched;
  touched.reserve(kRun);
  std::vector<RecordVisit> visited;
  visited.reserve(kRun);
  // Each visited record's bytes as found, read once the lock is given back.
  std::vector<editor::RecordBytes> found(kRun);
  std::vector<editor::ChangeLog::Change> logged;
  logged.reserve(kRun);
  std::size_t nextWanted = 0;  // into wanted.indices
  std::uint32_t next = wanted.first;
  VisitPacer pacer;
  for (;;) {
    if (!wanted.toEnd && nextWanted == wanted.indices.size()) return result;
    pacer.BeforeVisit();
    const std::uint32_t first = wanted.toEnd ? next : wanted.indices[nextWanted];
    const std::uint64_t runEnd = std::uint64_t{first} + kRun;  // past the last record a visit may hold
    // The records asked for in this run: wanted.indices[nextWanted, endWanted).
    std::size_t endWanted = nextWanted;
    if (!wanted.toEnd)
      while (endWanted < wanted.indices.size() && wanted.indices[endWanted] < runEnd) ++endWanted;

    dos::SetOpenMode(dos::kExclusiveMode);
    dos::RecordFile file;
    std::uint32_t records = 0;
    int err = dos::OpenRecordFile(file, name, editor::kRecordSize);
    if (err == 0) err = dos::RecordFileSize(file, records);
    if (err) {
      result.error = err;
      result.message = LastFileFailure();  // closes the file too
      result.stoppedAt = first;
      return result;
    }
    result.records = records;
    std::uint32_t end = static_cast<std::uint32_t>(std::min<std::uint64_t>(records, runEnd));
    if (!wanted.toEnd) end = std::min(end, wanted.indices[endWanted - 1] + 1);
    std::uint32_t read = 0;
    if (first < end) {
      err = dos::SeekRecord(file, first);
      if (err == 0) err = dos::ReadRecords(file, run.front().data(), end - first, read);
      if (err) {
        result.error = err;
        result.message = LastFileFailure();
        result.stoppedAt = first;
        return result;
      }
      // Fewer only when a program that ignores the lock shortened the file.
      if (read < end - first) result.records = end = first + read;
    }

    // The merge, in memory: each record as stored now, changed as the
    // command says; the run's bytes become those to be written.
    touched.clear();
    auto visit = [&](std::uint32_t index) {
      editor::RecordBytes& bytes = run[index - first];
      editor::RecordBytes& before = found[touched.size()];
      before = bytes;
      Touched& t = touched.emplace_back();
      t.index = index;
      if (quick) {
        if (quick(index, bytes)) {
          t.wrote = bytes != before;
          return;
        }
        bytes = before;
      }
      editor::PlayerRecord changed = editor::ParseRecord(bytes);
      change(index, changed);
      const editor::RecordBytes out = editor::SerialiseRecord(changed);
      t.wrote = out != bytes;
      if (t.wrote) bytes = out;
    };
    std::size_t pastEnd = endWanted;  // the first record asked for that is not in the file
    if (wanted.toEnd) {
      for (std::uint32_t i = first; i < end; ++i) visit(i);
    } else {
      for (std::size_t w = nextWanted; w < endWanted; ++w) {
        if (wanted.indices[w] >= end) {
          pastEnd = w;
          break;
        }
        visit(wanted.indices[w]);
      }
    }

    VisitOutcome outcome = WriteStretches(file, first, run, touched);
    if (outcome.error == 0 && (err = dos::CloseRecordFile(file)) != 0) {
      // Every write stands all the same.
      outcome = Failed(err, end, touched.size());
    }
    pacer.LetGo();

    // The lock is given back: each record as found and as written is read
    // from the bytes now, in the pause the visits leave, and what the visit
    // stored goes to the log in one append, and then to the caller.
    visited.clear();
    for (std::size_t i = 0; i < touched.size(); ++i) {
      RecordVisit& v = visited.emplace_back();
      v.index = touched[i].index;
      v.wrote = touched[i].wrote;
      v.stored = editor::ParseRecord(found[i]);
      v.written = v.wrote ? editor::ParseRecord(run[v.index - first]) : v.stored;
    }
    logged.clear();
    for (std::size_t i = 0; i < outcome.standing; ++i)
      if (visited[i].wrote) logged.push_back({visited[i].index, &visited[i].stored, &visited[i].written});
    log.Record(logged);
    for (std::size_t i = 0; i < outcome.standing; ++i) told(visited[i]);
    result.looked += static_cast<std::uint32_t>(outcome.standing);
    result.changed += static_cast<std::uint32_t>(logged.size());
    if (outcome.error) {
      result.error = outcome.error;
      result.message = outcome.message;
      result.stoppedAt = outcome.stoppedAt;
      return result;
    }
    if (wanted.toEnd) {
      // The end of the file as this visit found it is the end of the walk.
      if (end < runEnd) return result;
      next = end;
    } else {
      if (pastEnd < endWanted) {
        result.pastEnd = true;
        result.stoppedAt = wanted.indices[pastEnd];
        return result;
      }
      nextWanted = endWanted;
    }
  }
}

std::string ChangeLog::FailureNote() const {
  if (Error() == 0) return "";
  std::string why = Reason();
  if (why.ends_with('.')) why.pop_back();  // a sentence inside the brackets
  return "ombplay: " + platform::EscapeMessage(Name()) + " could not be written (DOS error " + std::to_string(Error()) +
         (why.empty() ? "" : ": " + platform::EscapeMessage(why)) + "); the database was written\n";
}

}  // namespace ombplay

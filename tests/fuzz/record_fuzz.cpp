// Player records as the add-on, a damaged disk or a hostile hand may have
// written them. Reading and writing back must keep every byte; changing the
// names and numbers must change exactly their bytes and nothing else.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "editor/database.h"
#include "fuzz_check.h"

namespace {

using editor::kRecordSize;
using editor::RecordBytes;

std::uint32_t LittleEndian(const RecordBytes& b, std::size_t at, int width) {
  std::uint32_t v = 0;
  for (int i = 0; i < width; ++i) v |= static_cast<std::uint32_t>(b[at + i]) << (8 * i);
  return v;
}

// A name field after a change of its text: the new length and characters
// over the bytes as they were read.
void CheckNameField(const RecordBytes& before, const RecordBytes& after, std::size_t at,
                    std::size_t capacity, const std::string& oldText, const std::string& newText) {
  if (newText == oldText) {
    FUZZ_CHECK(std::equal(before.begin() + at, before.begin() + at + capacity + 1, after.begin() + at));
    return;
  }
  std::size_t length = std::min(newText.size(), capacity);
  FUZZ_CHECK(after[at] == length);
  FUZZ_CHECK(std::memcmp(after.data() + at + 1, newText.data(), length) == 0);
  FUZZ_CHECK(std::equal(before.begin() + at + 1 + length, before.begin() + at + 1 + capacity,
                        after.begin() + at + 1 + length));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  RecordBytes bytes{};
  std::vector<std::uint8_t> raw = in.ConsumeBytes<std::uint8_t>(kRecordSize);
  std::copy(raw.begin(), raw.end(), bytes.begin());

  // Read and written back unchanged: every byte as it was.
  editor::PlayerRecord record = editor::ParseRecord(bytes);
  FUZZ_CHECK(record.RealName.size() <= editor::kRealNameCapacity);
  FUZZ_CHECK(record.GameName.size() <= editor::kGameNameCapacity);
  FUZZ_CHECK(editor::SerialiseRecord(record) == bytes);

  // Changed as the field editors and the reset change it.
  editor::PlayerRecord changed = record;
  std::uint8_t which = in.ConsumeIntegral<std::uint8_t>();
  if (which & 1) changed.RealName = in.ConsumeRandomLengthString(60);
  if (which & 2) changed.GameName = in.ConsumeRandomLengthString(30);
  if (which & 4) changed.PlayerNumber = in.ConsumeIntegral<std::uint8_t>();
  if (which & 8) changed.VisitsToday = in.ConsumeIntegral<std::uint8_t>();
  if (which & 16) changed.KidsSold = in.ConsumeIntegral<std::int16_t>();
  if (which & 32) changed.Gems = in.ConsumeIntegral<std::int16_t>();
  if (which & 64) {
    changed.Defense = in.ConsumeIntegral<std::int16_t>();
    changed.Strength = in.ConsumeIntegral<std::int16_t>();
  }
  if (which & 128) changed.Gold = in.ConsumeIntegral<std::int32_t>();

  RecordBytes after = editor::SerialiseRecord(changed);
  CheckNameField(bytes, after, editor::offset::RealName, editor::kRealNameCapacity, record.RealName,
                 changed.RealName);
  CheckNameField(bytes, after, editor::offset::GameName, editor::kGameNameCapacity, record.GameName,
                 changed.GameName);
  FUZZ_CHECK(after[editor::offset::PlayerNumber] == changed.PlayerNumber);
  FUZZ_CHECK(after[editor::offset::VisitsToday] == changed.VisitsToday);
  FUZZ_CHECK(LittleEndian(after, editor::offset::KidsSold, 2) == static_cast<std::uint16_t>(changed.KidsSold));
  FUZZ_CHECK(LittleEndian(after, editor::offset::Gems, 2) == static_cast<std::uint16_t>(changed.Gems));
  FUZZ_CHECK(LittleEndian(after, editor::offset::Defense, 2) == static_cast<std::uint16_t>(changed.Defense));
  FUZZ_CHECK(LittleEndian(after, editor::offset::Strength, 2) == static_cast<std::uint16_t>(changed.Strength));
  FUZZ_CHECK(LittleEndian(after, editor::offset::Gold, 4) == static_cast<std::uint32_t>(changed.Gold));

  // What was written reads back as what was meant, and round-trips again.
  editor::PlayerRecord reread = editor::ParseRecord(after);
  FUZZ_CHECK(reread.RealName == changed.RealName.substr(0, editor::kRealNameCapacity));
  FUZZ_CHECK(reread.GameName == changed.GameName.substr(0, editor::kGameNameCapacity));
  FUZZ_CHECK(editor::SerialiseRecord(reread) == after);
  return 0;
}

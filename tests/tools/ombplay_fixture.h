// ombplay's commands run in a fresh temporary directory on the headless
// machine, with helpers for the database's bytes and the change log.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/database.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "tests/support/temp_dir.h"
#include "tools/ombplay/command.h"

namespace ombplaytest {

using testsupport::Player;

// Built from the iterators, so zero bytes inside the record stay in the string.
inline std::string Bytes(const editor::PlayerRecord& p) {
  editor::RecordBytes b = editor::SerialiseRecord(p);
  return std::string(b.begin(), b.end());
}

class OmbplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Start();
    platform::dos::InitDosServices();
  }

  int Run(std::vector<std::string> arguments) {
    // Cleared first, so Out() and Err() speak of the last run alone; references kept from them
    // change with the next Run.
    output_ = {};
    return ombplay::RunCommand(arguments, output_);
  }
  const std::string& Out() const { return output_.out; }
  const std::string& Err() const { return output_.err; }

  std::string Database() const { return dir_.ReadFile("OMBPLAY.DAT"); }
  // The index counts from 0: Stored(65534) is record 65535. The file must hold that record whole,
  // as a full record's bytes are copied.
  editor::PlayerRecord Stored(std::size_t index) const {
    editor::RecordBytes b{};
    std::string all = Database();
    std::copy_n(all.begin() + static_cast<std::ptrdiff_t>(index * editor::kRecordSize), b.size(), b.begin());
    return editor::ParseRecord(b);
  }

  // ROVADOD.LOG's lines without their time stamps and line ends.
  std::vector<std::string> LogLines() const {
    std::vector<std::string> lines;
    const std::string log = dir_.ReadFile("ROVADOD.LOG");
    std::size_t start = 0;
    while (start < log.size()) {
      std::size_t end = log.find("\r\n", start);
      // A last line without CR LF runs to the log's end; start then passes the size and the loop
      // ends.
      if (end == std::string::npos) end = log.size();
      std::string line = log.substr(start, end - start);
      // Without a tab, find gives npos, and npos + 1 wraps to 0: the line is kept whole.
      lines.push_back(line.substr(line.find('\t') + 1));
      start = end + 2;
    }
    return lines;
  }

  testsupport::TempDir dir_;
  ombplay::Output output_;
};

}  // namespace ombplaytest

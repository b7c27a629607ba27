// What the end-to-end tests share: databases built record by record, a
// working directory whose ROVADOD.CFG names them, the terminal's state
// checked after the program has gone, and a reading of the program's output
// that finds anything beyond the presenter's own vocabulary.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "harness.h"

namespace faults {

constexpr std::size_t kRecordSize = 86;

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void PutLittleEndian(std::string& bytes, std::size_t at, std::uint32_t value, int width) {
  for (int i = 0; i < width; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
}

inline std::uint32_t GetLittleEndian(const std::string& bytes, std::size_t at, int width) {
  std::uint32_t value = 0;
  for (int i = 0; i < width; ++i)
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)])) << (8 * i);
  return value;
}

// Field offsets within a record.
constexpr std::size_t kGems = 76, kDefense = 78, kStrength = 80, kGold = 82;

// One record: the names as counted strings, the bytes behind them and the
// numbers as given.
inline std::string Record(const std::string& realName, const std::string& gameName, std::uint16_t gems = 0,
                          std::uint16_t defense = 0, std::uint16_t strength = 0, std::uint32_t gold = 0) {
  std::string bytes(kRecordSize, '\0');
  bytes[0] = static_cast<char>(std::min<std::size_t>(realName.size(), 50));
  bytes.replace(1, std::min<std::size_t>(realName.size(), 50), realName.substr(0, 50));
  bytes[51] = static_cast<char>(std::min<std::size_t>(gameName.size(), 20));
  bytes.replace(52, std::min<std::size_t>(gameName.size(), 20), gameName.substr(0, 20));
  PutLittleEndian(bytes, kGems, gems, 2);
  PutLittleEndian(bytes, kDefense, defense, 2);
  PutLittleEndian(bytes, kStrength, strength, 2);
  PutLittleEndian(bytes, kGold, gold, 4);
  return bytes;
}

// A working directory whose ROVADOD.CFG names a data directory that holds
// the database.
struct Workplace {
  explicit Workplace(const std::string& databaseBytes) {
    database = dir.Write("data/OMBPLAY.DAT", databaseBytes);
    dir.Write("ROVADOD.CFG", (dir.Path() / "data").string() + "/\r\n");
  }
  e2e::RunOptions Options() const {
    e2e::RunOptions options;
    options.workDir = dir.Path();
    return options;
  }
  e2e::TempDir dir;
  std::filesystem::path database;
};

// The last time a mode was set, it was reset after.
inline void ExpectModeReset(const std::string& output, const std::string& mode) {
  std::size_t set = output.rfind("\x1b[?" + mode + "h");
  ASSERT_NE(set, std::string::npos) << "mode " << mode << " was never set";
  EXPECT_NE(output.find("\x1b[?" + mode + "l", set), std::string::npos) << "mode " << mode << " left on";
}

// Every mode the program set was reset, in the reverse order of setting;
// the emulator is back on its main screen with the cursor shown and the
// mouse off; the terminal's line settings are as they were before the
// program.
inline void ExpectTerminalGivenBack(e2e::Program& program, bool mouse = true) {
  const std::string& out = program.Output();
  for (const char* mode : {"1049", "1036", "2004"}) ExpectModeReset(out, mode);
  if (mouse) {
    for (const char* mode : {"1000", "1002", "1006"}) ExpectModeReset(out, mode);
  }
  // Reset in the reverse order of setting: paste, mouse, Alt, screen.
  std::size_t screenOff = out.rfind("\x1b[?1049l");
  EXPECT_LT(out.rfind("\x1b[?2004l"), screenOff);
  EXPECT_LT(out.rfind("\x1b[?1036l"), screenOff);
  if (mouse) {
    EXPECT_LT(out.rfind("\x1b[?2004l"), out.rfind("\x1b[?1000l"));
  }
  EXPECT_FALSE(program.Screen().AltScreen());
  EXPECT_TRUE(program.Screen().CursorVisible());
  EXPECT_EQ(program.Screen().MouseMode(), VTERM_PROP_MOUSE_NONE);
  struct termios now = program.TerminalSettings();
  const struct termios& before = program.SettingsBefore();
  EXPECT_EQ(now.c_lflag, before.c_lflag);
  EXPECT_EQ(now.c_iflag, before.c_iflag);
  EXPECT_EQ(now.c_oflag, before.c_oflag);
  EXPECT_EQ(now.c_cflag, before.c_cflag);
}

// The control sequences in the output that the presenter and the session
// never send: anything else came from the screen's content. Text between
// the sequences is decoded as UTF-8; a control character in it counts too.
inline std::vector<std::string> ForeignSequences(const std::string& out) {
  static const std::vector<std::string> kPrivateModes = {"25", "1049", "1036", "1000", "1002", "1006", "2004", "2026"};
  std::vector<std::string> foreign;
  std::size_t i = 0;
  while (i < out.size()) {
    auto b = static_cast<unsigned char>(out[i]);
    if (b == 0x1b) {
      if (i + 1 >= out.size() || out[i + 1] != '[') {
        foreign.push_back(out.substr(i, 2));
        i += 2;
        continue;
      }
      std::size_t j = i + 2;
      while (j < out.size() && static_cast<unsigned char>(out[j]) >= 0x30 && static_cast<unsigned char>(out[j]) <= 0x3F) ++j;
      std::string params = out.substr(i + 2, j - i - 2);
      std::string middle;
      while (j < out.size() && static_cast<unsigned char>(out[j]) >= 0x20 && static_cast<unsigned char>(out[j]) <= 0x2F)
        middle += out[j++];
      if (j >= out.size()) {
        foreign.push_back(out.substr(i));
        break;
      }
      char final = out[j];
      std::string seq = out.substr(i, j + 1 - i);
      bool plain = params.find_first_not_of("0123456789;") == std::string::npos;
      bool known = false;
      if (middle.empty() && plain) known = std::string("HGmJKX").find(final) != std::string::npos || (final == 'c' && params.empty());
      if (middle == " " && plain && final == 'q') known = true;  // cursor shape
      if (middle.empty() && !params.empty() && params[0] == '?' && (final == 'h' || final == 'l')) {
        known = std::find(kPrivateModes.begin(), kPrivateModes.end(), params.substr(1)) != kPrivateModes.end();
      }
      if (!known) foreign.push_back(seq);
      i = j + 1;
      continue;
    }
    // A UTF-8 character: its code point may not be a control.
    std::uint32_t cp = b;
    std::size_t length = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
    if (length > 1) {
      cp = b & (0x3F >> (length - 1));
      for (std::size_t k = 1; k < length && i + k < out.size(); ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(out[i + k]) & 0x3F);
    }
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) foreign.push_back(out.substr(i, length));
    i += length;
  }
  return foreign;
}

}  // namespace faults

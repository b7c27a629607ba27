// Reading compiled terminfo entries: both formats, the places searched in
// ncurses' order, entries that are damaged or cancel what they had, and
// names that must not lead out of the directories.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <unistd.h>

#include "platform/terminal/capabilities.h"
#include "terminal_env.h"

namespace {

using platform::terminal::ReadTerminfo;
using platform::terminal::TerminalCapabilities;
using terminal_test::EnvVar;

// Their places in an entry, as term.h numbers them.
constexpr int kBce = 28, kColors = 13, kEl = 6, kEd = 7, kHpa = 8, kCup = 10, kEch = 37;

// Capabilities are keyed by their index in the entry, and the maps may have gaps. A missing flag
// is written as 0, and a missing number or string as -1, the format's mark for absent.
struct EntrySource {
  std::map<int, bool> flags;
  std::map<int, long> numbers;
  // nullopt: cancelled (the entry says the capability is not there).
  std::map<int, std::optional<std::string>> strings;
  bool wideNumbers = false;
};

// Low byte first, whatever the host's order. Masking gives negative marks their two's complement
// form: -1 becomes FF FF and -2 becomes FE FF.
void Put16(std::string& out, int value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

// The bytes tic would write for the capabilities.
std::string Compile(const EntrySource& source, const std::string& names = "test|a test terminal") {
  // The tables are positional, so each must reach its highest index: colours alone, at 13, makes a
  // table of 14 numbers. An empty map makes an empty table.
  auto count = [](const auto& map) { return map.empty() ? 0 : map.rbegin()->first + 1; };
  int bools = count(source.flags), numbers = count(source.numbers), strings = count(source.strings);
  std::string table;
  std::string offsets;
  for (int i = 0; i < strings; ++i) {
    auto it = source.strings.find(i);
    if (it == source.strings.end()) Put16(offsets, -1);
    else if (!it->second) Put16(offsets, -2);
    else {
      // The offset counts from the start of the string table, so it is taken before the string is
      // appended.
      Put16(offsets, static_cast<int>(table.size()));
      table += *it->second;
      table += '\0';
    }
  }
  std::string out;
  // The magic number tells a reader how wide the numbers are: octal 01036 for 32 bits, 0432 for
  // 16.
  Put16(out, source.wideNumbers ? 01036 : 0432);
  // The size of the names counts their closing NUL.
  Put16(out, static_cast<int>(names.size() + 1));
  Put16(out, bools);
  Put16(out, numbers);
  Put16(out, strings);
  Put16(out, static_cast<int>(table.size()));
  out += names;
  out += '\0';
  for (int i = 0; i < bools; ++i) out += static_cast<char>(source.flags.count(i) && source.flags.at(i) ? 1 : 0);
  // Numbers must start at an even offset. With the default names, the 12-byte header, 21 bytes of
  // names and 29 flags make 62 and need no padding; without flags the 33 bytes get one NUL.
  if (out.size() % 2 != 0) out += '\0';
  for (int i = 0; i < numbers; ++i) {
    long value = source.numbers.count(i) ? source.numbers.at(i) : -1;
    Put16(out, static_cast<int>(value & 0xFFFF));
    // The high half follows the low one, and an absent -1 fills both halves with FFFF.
    if (source.wideNumbers) Put16(out, static_cast<int>((value >> 16) & 0xFFFF));
  }
  return out + offsets + table;
}

// The baseline with every capability the tests look at; a case changes only what it is about.
EntrySource Xterm(bool wide, long colours) {
  EntrySource source;
  source.flags[kBce] = true;
  source.numbers[kColors] = colours;
  source.strings[kEl] = "\x1b[K";
  source.strings[kEd] = "\x1b[J";
  source.strings[kHpa] = "\x1b[%i%p1%dG";
  source.strings[kCup] = "\x1b[%i%p1%d;%p2%dH";
  source.strings[kEch] = "\x1b[%p1%dX";
  source.wideNumbers = wide;
  return source;
}

// The arguments follow the order of the wanted values in the table of cases. Cursor addressing
// comes last with a default, because only the bare entry lacks it.
TerminalCapabilities Caps(bool bce, bool ech, bool el, bool ed, bool hpa, int colours, bool cup = true) {
  TerminalCapabilities caps;
  caps.cursorAddress = cup;
  caps.backgroundErase = bce;
  caps.eraseCharacters = ech;
  caps.eraseLine = el;
  caps.eraseDown = ed;
  caps.columnAddress = hpa;
  caps.colours = colours;
  return caps;
}

// The process id in the root's name keeps test processes running at the same time apart. The root
// is emptied before use too, in case an earlier process with the same id left files behind.
class Terminfo : public testing::Test {
 protected:
  Terminfo() : root_(std::filesystem::temp_directory_path() / ("rovadod-terminfo-" + std::to_string(getpid()))) {
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
  }
  ~Terminfo() override { std::filesystem::remove_all(root_); }

  // A directory of entries under the scratch root.
  std::string Dir(const std::string& name) const { return (root_ / name).string(); }
  // The stream is a temporary, so the file is flushed and closed when the statement ends and can
  // be read straight away.
  void Write(const std::string& dir, const std::string& sub, const std::string& name, const std::string& bytes) const {
    std::filesystem::create_directories(root_ / dir / sub);
    std::ofstream(root_ / dir / sub / name, std::ios::binary) << bytes;
  }

  std::filesystem::path root_;
  // Nothing of the caller's own terminfo settings counts; no entry of the
  // system's is named "rvd-*".
  EnvVar terminfo_{"TERMINFO", std::nullopt}, dirs_{"TERMINFO_DIRS", std::nullopt}, home_{"HOME", std::nullopt};
};

TEST_F(Terminfo, TheCapabilitiesAreReadInEitherFormat) {
  EnvVar terminfo("TERMINFO", Dir("db"));
  EntrySource padded = Xterm(false, 8);
  // A delay such as $<3> is an instruction to the terminal library, not part of the sequence, so
  // the capability must still be recognised with it.
  padded.strings[kEl] = "\x1b[K$<3>";
  padded.strings[kEd] = "\x1b[J$<50/>";
  EntrySource cancelled = Xterm(false, 8);
  cancelled.strings[kEch] = std::nullopt;
  cancelled.strings[kHpa] = std::nullopt;
  // With 12 as the highest index the table holds 13 numbers, so index 13 lies past its end. That
  // must read as no colours, not as whatever bytes follow.
  cancelled.numbers.erase(kColors);
  cancelled.numbers[kColors - 1] = 4;  // a number beside it, none for colours
  EntrySource otherwise = Xterm(false, 16);
  otherwise.strings[kEl] = "\x1b[0K";  // not the sequence the program sends
  otherwise.flags[kBce] = false;
  // Colours above 16 are expected as 16. The million case, 0x1000000, has a low half of 0, so a
  // reader that took only 16 bits would report no colours.
  const struct {
    const char* name;
    EntrySource source;
    TerminalCapabilities want;
  } cases[] = {
      {"rvd-wide", Xterm(true, 256), Caps(true, true, true, true, true, 16)},
      {"rvd-wide-million", Xterm(true, 0x1000000), Caps(true, true, true, true, true, 16)},
      {"rvd-legacy", Xterm(false, 8), Caps(true, true, true, true, true, 8)},
      {"rvd-padded", padded, Caps(true, true, true, true, true, 8)},
      {"rvd-cancelled", cancelled, Caps(true, false, true, true, false, 0)},
      {"rvd-otherwise", otherwise, Caps(false, true, false, true, true, 16)},
      {"rvd-bare", EntrySource{}, Caps(false, false, false, false, false, 0, false)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Write("db", "r", c.name, Compile(c.source));
    auto caps = ReadTerminfo(c.name);
    ASSERT_TRUE(caps.has_value());
    EXPECT_EQ(*caps, c.want);
  }
}

TEST_F(Terminfo, ThePlacesAreSearchedInOrderPastWhatIsDamaged) {
  // The two entries differ in colours, read back as 8 and 16, so the number shows which file was
  // found.
  const std::string good = Compile(Xterm(false, 8)), other = Compile(Xterm(true, 256));
  // The header still promises the full string table, but its last four bytes are gone.
  std::string truncated = good.substr(0, good.size() - 4);
  std::string foreign = "#!/bin/sh\necho not an entry\n";
  // $TERMINFO first, then ~/.terminfo, then $TERMINFO_DIRS in order.
  Write("first", "r", "rvd-both", good);
  Write("home/.terminfo", "r", "rvd-both", other);
  Write("home/.terminfo", "r", "rvd-home", other);
  Write("list-a", "r", "rvd-damaged", truncated);
  Write("list-b", "r", "rvd-damaged", other);
  Write("list-a", "r", "rvd-foreign", foreign);
  Write("list-b", "r", "rvd-foreign", good);
  // Where file systems fold case, under the letter's code: 'r' is 72.
  Write("list-b", "72", "rvd-hex", good);
  // A directory under the entry's own name can be opened but not read as an entry; the search must
  // go on to list-b.
  std::filesystem::create_directories(root_ / "list-a" / "r" / "rvd-directory");
  Write("list-b", "r", "rvd-directory", other);
  EnvVar terminfo("TERMINFO", Dir("first"));
  EnvVar home("HOME", Dir("home"));
  // The double colon makes an empty element, which ncurses takes as the system's default place.
  // The list must go on past it for list-b to be reached.
  EnvVar dirs("TERMINFO_DIRS", Dir("list-a") + "::" + Dir("list-b"));
  EXPECT_EQ(ReadTerminfo("rvd-both")->colours, 8);
  EXPECT_EQ(ReadTerminfo("rvd-home")->colours, 16);
  EXPECT_EQ(ReadTerminfo("rvd-damaged")->colours, 16);
  EXPECT_EQ(ReadTerminfo("rvd-foreign")->colours, 8);
  EXPECT_EQ(ReadTerminfo("rvd-hex")->colours, 8);
  EXPECT_EQ(ReadTerminfo("rvd-directory")->colours, 16);
  EXPECT_FALSE(ReadTerminfo("rvd-nowhere").has_value());
}

TEST_F(Terminfo, ANameThatCouldLeadOutOfTheDirectoriesIsNoTerminals) {
  // An entry where "r/../r/rvd-x" or an absolute name would reach it.
  Write("db", "r", "rvd-x", Compile(Xterm(false, 8)));
  EnvVar terminfo("TERMINFO", Dir("db"));
  // Shows that the entry can be found by its plain name, so that the refusals below are not merely
  // failures to find it.
  ASSERT_TRUE(ReadTerminfo("rvd-x").has_value());
  const std::string names[] = {"r/../r/rvd-x", "../db/r/rvd-x", Dir("db") + "/r/rvd-x", ".", "..", ""};
  for (const std::string& name : names) {
    EXPECT_FALSE(ReadTerminfo(name).has_value()) << name;
  }
}

}  // namespace

// The program inside GNU screen and tmux, as a new user starts it there
// ("screen rovadod"): the gems prompt must look exactly as it does straight
// in the terminal. GNU screen erases in the default background, so any
// erase of a coloured run would show as a black band across the dialog.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "harness.h"

namespace {

using e2e::Program;
using e2e::RunOptions;
using e2e::TempDir;

// Where a program is installed, or empty.
std::string Installed(const std::string& name) {
  for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
    std::filesystem::path path = std::filesystem::path(dir) / name;
    if (access(path.c_str(), X_OK) == 0) return path.string();
  }
  return {};
}

// What a cell shows: its character, its background and, unless it is a
// blank, its foreground, bold counting as bright (an eight-colour
// multiplexer sends the bright colours so).
struct Look {
  std::uint32_t ch;
  int background, foreground;
  bool operator==(const Look&) const = default;
};

std::vector<Look> Looks(Program& program) {
  std::vector<Look> looks;
  e2e::Emulator& s = program.Screen();
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) {
      std::uint8_t attr = s.AttrAt(col, row);
      std::uint32_t ch = s.CharAt(col, row);
      int fg = ch == ' ' ? -1 : ((attr & 0x0F) | (s.BoldAt(col, row) ? 8 : 0));
      looks.push_back({ch, (attr >> 4) & 7, fg});
    }
  return looks;
}

std::string Differences(const std::vector<Look>& want, const std::vector<Look>& got) {
  std::string out;
  int shown = 0;
  for (std::size_t i = 0; i < want.size(); ++i) {
    if (want[i] == got[i]) continue;
    if (++shown > 10) return out + " ...";
    out += " " + std::to_string(i % 80 + 1) + "," + std::to_string(i / 80 + 1) + " (background " +
           std::to_string(want[i].background) + " shown as " + std::to_string(got[i].background) + ")";
  }
  return out;
}

struct Multiplexer {
  const char* name;
  const char* program;
  // The wrapper's arguments before rovadod, given the scratch directory.
  std::vector<std::string> (*arguments)(const std::string& path, const std::filesystem::path& dir);
  // Ends the multiplexer's own session or server, if it is left behind.
  std::string (*cleanup)(const std::string& path, const std::filesystem::path& dir);
  std::map<std::string, std::string> (*environment)(const std::filesystem::path& dir);
};

const Multiplexer kMultiplexers[] = {
    {"GNU screen as it comes", "screen",
     [](const std::string& path, const std::filesystem::path& dir) {
       return std::vector<std::string>{path, "-c", (dir / "screenrc").string(), "-S", "rovadod-e2e"};
     },
     [](const std::string& path, const std::filesystem::path& dir) {
       return "SCREENDIR=" + (dir / "screens").string() + " " + path + " -S rovadod-e2e -X quit";
     },
     [](const std::filesystem::path& dir) {
       return std::map<std::string, std::string>{{"SCREENDIR", (dir / "screens").string()}, {"HOME", dir.string()}};
     }},
    {"GNU screen with TERM=screen", "screen",
     [](const std::string& path, const std::filesystem::path& dir) {
       return std::vector<std::string>{path, "-c", (dir / "screenrc").string(), "-S", "rovadod-e2e", "-T", "screen"};
     },
     [](const std::string& path, const std::filesystem::path& dir) {
       return "SCREENDIR=" + (dir / "screens").string() + " " + path + " -S rovadod-e2e -X quit";
     },
     [](const std::filesystem::path& dir) {
       return std::map<std::string, std::string>{{"SCREENDIR", (dir / "screens").string()}, {"HOME", dir.string()}};
     }},
    // Screen started in a tmux pane inherits TMUX: its own entry (no bce)
    // must still be followed, or the dialogs get black bands.
    {"GNU screen started inside tmux", "screen",
     [](const std::string& path, const std::filesystem::path& dir) {
       return std::vector<std::string>{path, "-c", (dir / "screenrc").string(), "-S", "rovadod-e2e", "-T", "screen"};
     },
     [](const std::string& path, const std::filesystem::path& dir) {
       return "SCREENDIR=" + (dir / "screens").string() + " " + path + " -S rovadod-e2e -X quit";
     },
     [](const std::filesystem::path& dir) {
       return std::map<std::string, std::string>{{"SCREENDIR", (dir / "screens").string()},
                                                 {"HOME", dir.string()},
                                                 {"TMUX", (dir / "no-such-tmux.sock").string() + ",1,0"}};
     }},
    {"tmux", "tmux",
     [](const std::string& path, const std::filesystem::path& dir) {
       return std::vector<std::string>{path, "-S", (dir / "tmux.sock").string(), "-f", (dir / "tmux.conf").string(),
                                       "new-session"};
     },
     [](const std::string& path, const std::filesystem::path& dir) {
       return path + " -S " + (dir / "tmux.sock").string() + " kill-server";
     },
     [](const std::filesystem::path& dir) {
       return std::map<std::string, std::string>{{"HOME", dir.string()}, {"TMUX", ""}};
     }},
};

// Starts the editor, opens the gems prompt and returns what the screen shows.
std::vector<Look> GemsPrompt(Program& program) {
  EXPECT_TRUE(program.WaitForText("Record Number: 1 of 25")) << program.ScreenText();
  EXPECT_TRUE(program.Settle());
  program.Type("6");
  EXPECT_TRUE(program.WaitForText(" Gems Change ")) << program.ScreenText();
  EXPECT_TRUE(program.Settle());
  return Looks(program);
}

TEST(Multiplexers, TheGemsPromptLooksAsItDoesStraightInTheTerminal) {
  if (e2e::SampleWriterPath().empty()) GTEST_SKIP() << "no sample writer in this build";
  TempDir dir;
  dir.Write("ROVADOD.CFG", "\r\n");
  ASSERT_TRUE(e2e::WriteSampleDatabase(dir.Path() / "OMBPLAY.DAT"));
  RunOptions direct;
  direct.workDir = dir.Path();
  std::vector<Look> want;
  {
    Program program(direct);
    want = GemsPrompt(program);
  }
  int ran = 0;
  for (const Multiplexer& m : kMultiplexers) {
    SCOPED_TRACE(m.name);
    std::string path = Installed(m.program);
    if (path.empty()) {
      std::cout << "skipped " << m.name << ": " << m.program << " is not installed\n";
      continue;
    }
    TempDir scratch;
    scratch.Write("screenrc", "startup_message off\n");
    scratch.Write("tmux.conf", "set -g status off\n");
    std::filesystem::create_directory(scratch.Path() / "screens");
    chmod((scratch.Path() / "screens").c_str(), 0700);
    RunOptions options = direct;
    options.wrapper = m.arguments(path, scratch.Path());
    options.environment = m.environment(scratch.Path());
    {
      Program program(options);
      std::vector<Look> got = GemsPrompt(program);
      EXPECT_EQ(Differences(want, got), "") << program.ScreenText();
      // Out of the prompt (Enter: GNU screen holds a lone Esc until the
      // next key) and the program; the multiplexer ends with it.
      program.Key(VTERM_KEY_ENTER);
      EXPECT_TRUE(program.WaitUntil([&] { return !program.ScreenHas(" Gems Change "); }));
      program.Type("q");
      EXPECT_TRUE(program.WaitForText("Database Path: ")) << program.ScreenText();
      program.Key(VTERM_KEY_ENTER);
      EXPECT_TRUE(program.WaitForExit().has_value()) << program.ScreenText();
    }
    // Nothing of the test's own session is left running, whatever happened.
    int ignored = std::system((m.cleanup(path, scratch.Path()) + " >/dev/null 2>&1").c_str());
    (void)ignored;
    ++ran;
  }
  if (ran == 0) GTEST_SKIP() << "neither GNU screen nor tmux is installed";
}

}  // namespace

// Pictures of the editor for the documentation: screenshot [OUTDIR]
//
// Runs the program on the headless machine against the sample database, one
// scripted run per picture, and writes page 0 as it stands when the program
// waits for the next key (or has ended) as an SVG file into OUTDIR (doc by
// default).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "editor/program.h"
#include "platform/headless.h"
#include "platform/pc.h"
#include "tools/sample/sample_players.h"
#include "tools/svg/screen_svg.h"

namespace {

namespace fs = std::filesystem;

enum class Setup { Configured, NoConfig, NoDatabase };

struct Shot {
  const char* file;
  const char* title;
  Setup setup;
  std::function<void()> script;
};

const std::vector<Shot>& Shots() {
  static const std::vector<Shot> shots = {
      {"editor.svg", "The editor screen showing record 1 of 25", Setup::Configured, [] {}},
      {"prompt.svg", "Key 6: the prompt for the gems, with the spin arrows", Setup::Configured,
       [] { headless::Type("6"); }},
      {"search.svg", "Key X: a hit of the name search asks whether it is the player wanted", Setup::Configured,
       [] {
         headless::Type("x");
         headless::Type("shadow");
         headless::Key(platform::Key::Enter);
       }},
      {"reset.svg", "Key *: the stat reset tells of each field it sets to zero", Setup::Configured,
       [] { headless::Type("*"); }},
      {"credits.svg", "Key Q: the credits box, the last thing shown", Setup::Configured,
       [] { headless::Type("q"); }},
      {"install.svg", "The first run asks for the add-on's directory", Setup::NoConfig,
       [] { headless::Type("c:\\bbs\\casino"); }},
      {"missing.svg", "The notice when OMBPLAY.DAT is not where ROVADOD.CFG says", Setup::NoDatabase, [] {}},
  };
  return shots;
}

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// A scratch drive C: holding BBS\CASINO\OMBPLAY.DAT, and ROVADOD.CFG naming
// it, as an operator's set-up would.
void Prepare(const fs::path& root, Setup setup) {
  fs::remove_all(root);
  fs::create_directories(root / "drive_c" / "bbs" / "casino");
  fs::create_directories(root / "work");
  std::string error;
  if (setup != Setup::NoDatabase &&
      !sample::WriteSampleDatabase((root / "drive_c" / "bbs" / "casino" / "OMBPLAY.DAT").string(),
                                   sample::kSamplePlayerCount, error))
    throw std::runtime_error(error);
  if (setup != Setup::NoConfig) WriteText(root / "work" / "ROVADOD.CFG", "C:\\BBS\\CASINO\\\r\n");
  fs::current_path(root / "work");
  ::setenv("ROVADOD_DRIVE_C", (root / "drive_c").c_str(), 1);
  platform::OverrideProgramPath((root / "work" / "ROVADOD.EXE").string());
}

svg::ScreenImage Take(const Shot& shot, const fs::path& root) {
  Prepare(root, shot.setup);
  headless::Start();
  shot.script();
  try {
    editor::RunOnMachine({});
  } catch (const platform::InputExhausted&) {
    // The program waits for a key that the script does not give: the
    // screen is what the operator would be looking at.
  }
  if (headless::PendingSteps() != 0)
    throw std::runtime_error(std::string(shot.file) + ": the program did not read the whole script");
  return svg::CaptureScreen();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fprintf(stderr, "usage: screenshot [OUTDIR]\n");
    return 1;
  }
  const fs::path out = fs::absolute(argc == 2 ? argv[1] : "doc");
  const fs::path start = fs::current_path();
  const fs::path root = fs::temp_directory_path() / ("rovadod-screenshots-" + std::to_string(::getpid()));
  int code = 0;
  try {
    fs::create_directories(out);
    for (const Shot& shot : Shots()) {
      svg::ScreenImage screen = Take(shot, root);
      WriteText(out / shot.file, svg::RenderSvg(screen, shot.title));
      std::printf("%s\n", (out / shot.file).c_str());
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "screenshot: %s\n", e.what());
    code = 1;
  }
  std::error_code ec;
  fs::current_path(start, ec);
  fs::remove_all(root, ec);
  return code;
}

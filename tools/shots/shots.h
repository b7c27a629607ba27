// The pictures of the documentation: for each, how the program is set up
// and which keys are typed, and a run of the program on the headless
// machine that gives the screen the operator would then be looking at.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/svg/screen_svg.h"

namespace shots {

enum class Setup {
  Configured,  // ROVADOD.CFG names C:\CASINO\, which holds the sample database
  NoConfig,    // the first run: no ROVADOD.CFG
  NoDatabase,  // ROVADOD.CFG names a directory without the database
};

struct Shot {
  const char* file;
  const char* title;
  Setup setup;
  std::string keys;       // typed in order; '\r' is Enter
  const char* shownText;  // a text on the finished screen
  bool programEnds = false;
};

const std::vector<Shot>& Shots();

// A scratch drive C: under root (drive_c/casino/OMBPLAY.DAT) and the
// program's working directory (work/, holding ROVADOD.CFG).
struct Scene {
  std::filesystem::path root;
  std::filesystem::path work() const { return root / "work"; }
  std::filesystem::path driveC() const { return root / "drive_c"; }
};
Scene PrepareScene(const std::filesystem::path& root, Setup setup);

// Runs the program headless in a fresh scene and returns the screen as it
// stood when the program, the keys used up, waited for the next one (or
// when it ended). The current directory and the environment are put back.
svg::ScreenImage TakeHeadless(const Shot& shot, const std::filesystem::path& root);

}  // namespace shots

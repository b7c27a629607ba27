// Pictures of the editor for the documentation: screenshot [OUTDIR]
//
// Runs the program on the headless machine against the sample database, one
// scripted run per picture, and writes the screen as SVG into OUTDIR (doc by
// default).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "tools/shots/shots.h"
#include "tools/svg/screen_svg.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  if (argc > 2) {
    std::fprintf(stderr, "usage: screenshot [OUTDIR]\n");
    return 1;
  }
  const fs::path out = fs::absolute(argc == 2 ? argv[1] : "doc");
  const fs::path root = fs::temp_directory_path() / ("rovadod-screenshots-" + std::to_string(::getpid()));
  int code = 0;
  try {
    fs::create_directories(out);
    for (const shots::Shot& shot : shots::Shots()) {
      std::string picture = svg::RenderSvg(shots::TakeHeadless(shot, root), shot.title);
      std::ofstream file(out / shot.file, std::ios::binary | std::ios::trunc);
      file << picture;
      if (!file) throw std::runtime_error("cannot write " + (out / shot.file).string());
      std::printf("%s\n", (out / shot.file).c_str());
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "screenshot: %s\n", e.what());
    code = 1;
  }
  std::error_code ec;
  fs::remove_all(root, ec);
  return code;
}

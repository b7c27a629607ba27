// The README's picture of an ANSI bulletin as a caller's terminal shows it:
// bulletin_picture OUT.svg, run in a directory holding the database. Made
// by tools/bulletin-pictures.
#include <fstream>
#include <iostream>

#include "ansi_screen.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: bulletin_picture OUT.svg\n";
    return 2;
  }
  // Uncensored: the picture is the same whatever word list the machine has.
  const std::string bulletin = e2e::OmbplayOutput(".", "bulletin --no-censor OMBPLAY.DAT");
  if (bulletin.empty()) return 1;
  e2e::Emulator emulator;
  std::ofstream(argv[1], std::ios::binary)
      << svg::RenderSvg(e2e::ShowAnsiFile(bulletin, emulator), e2e::kBulletinPictureTitle);
  return 0;
}

// An ANSI bulletin as a caller's terminal shows it: the file's bytes up to
// the Ctrl-Z that ends a DOS file, code page 437 drawn as its glyphs (as a
// BBS terminal draws it) and bold as the bright colours (as ANSI.SYS has
// it), fed to the emulator and read back as the PC's cells. The bulletin
// tests and the README's picture of a bulletin (bulletin_picture) use it.
#pragma once

#include <string>

#include "emulator.h"
#include "tools/svg/screen_svg.h"

namespace e2e {

// The README's picture: the sample's bulletin, so titled.
constexpr const char* kBulletinPictureTitle = "An ANSI bulletin in a terminal";

// The emulator gets the file from the top left of a cleared screen.
svg::ScreenImage ShowAnsiFile(const std::string& bytes, Emulator& emulator);

// What `ombplay ARGUMENTS` prints on standard output, run in `directory`
// (the ombplay of this build).
std::string OmbplayOutput(const std::string& directory, const std::string& arguments);

}  // namespace e2e

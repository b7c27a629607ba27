// ombplay bulletin: the players' standings as a file for the board, an ANSI
// or ASCII bulletin for its bulletin menu or an HTML page for its website.
// Who is shown is bulletin_ranking.h; the formats are bulletin_text.h and
// bulletin_html.h.
#pragma once

#include <string>
#include <vector>

#include "tools/ombplay/command.h"

namespace ombplay {

// The database is read as dump reads it, in runs under the shared lock; the
// file goes to standard output, or with -o OUT is put in OUT's place whole
// (platform::dos::CreateReplacingFile), replacing the last one; nothing is
// printed then. 0, 1 for a usage mistake, 2 when a file cannot be read or
// written (OUT is then as it was).
int BulletinCommand(const std::vector<std::string>& arguments, Output& output, Environment environment);

}  // namespace ombplay

// The score bulletin as a page for the board's website: one self-contained
// UTF-8 document (inline CSS, no script, no outside resources, which its
// Content-Security-Policy also forbids), the names in their colours on a
// dark background, a table with a caption and header cells that narrows to
// a phone's width. The text files are bulletin_text.h.
#pragma once

#include <string>

#include "tools/ombplay/bulletin_text.h"

namespace ombplay {

// Every text of the page, the names and the title, goes through
// platform::EscapeHtml: nothing a player typed becomes markup.
std::string HtmlBulletin(const BulletinPage& page);

}  // namespace ombplay

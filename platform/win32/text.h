// The program's text is code page 437 bytes; Windows speaks UTF-16. Names
// and reports are converted here, at the edge.
#pragma once

#include <string>
#include <string_view>

namespace platform::win32 {

// Each byte as the character of its code page 437 glyph; ASCII stays.
std::wstring WideFromCp437(std::string_view bytes);
// Back to code page 437; a character it does not hold becomes '?'.
std::string Cp437FromWide(std::wstring_view text);
// UTF-16 as UTF-8 and back (for output that is not a console, and for the
// presenter's sequences).
std::string Utf8FromWide(std::wstring_view text);
std::wstring WideFromUtf8(std::string_view text);
// The system's message for an error number, without the final line end.
std::string SystemMessage(unsigned long error);
// Writes text (code page 437 bytes) to standard output or error: through
// the console when it is one, as UTF-8 otherwise.
void WriteStandard(unsigned long which, std::string_view cp437);

}  // namespace platform::win32

// Host paths on Windows are UTF-16 and may hold letters that code page 437
// has no glyph for (C:\Сервер\casino). The program sees such a path as its
// code page 437 rendering, with '?' for those letters; the wide path it
// stands for is kept here, so that the rendering, or a name formed under
// it, reaches the file API with the letters it came from. The file
// services, the search and the host's own calls go through WideHost.
#pragma once

#include <string>
#include <string_view>

namespace platform::win32 {

// The code page 437 rendering of a wide host path (or argument); when it
// loses a letter, the path and each of its directories are remembered.
std::string HostText(std::wstring_view wide);
// An argument as the program reads it, UTF-8 as on a POSIX host (ombplay's
// values are UTF-8 there); when it holds more than ASCII, it and each of
// its directories are remembered, so that a path given as an argument
// reaches the file API in its own letters too.
std::string ArgumentText(std::wstring_view wide);
// The wide path for a host text, as the file API takes it: the longest
// remembered directory (or path) it starts with, compared without regard
// to ASCII case, in its own letters, the rest converted from code page 437. A rendering that stands
// for two different paths is not guessed at: it stays lossy, and a '?' in
// a path is a name no Windows file has. Long paths get the \\?\ form, which
// is free of the 260-character limit.
std::wstring WideHost(std::string_view text);
// The same letters without the \\?\ form, for a path still to be joined
// or made full.
std::wstring WideLetters(std::string_view text);
// A full wide path as the file API takes it (the \\?\ form past 259
// characters).
std::wstring ApiPath(std::wstring path);
// Forgets every rendering (for tests).
void ForgetHostTexts();

}  // namespace platform::win32

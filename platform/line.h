// The line presentation's channel: whole lines of text out, whole lines in,
// for screen readers, dumb terminals and pipes. No cursor movement, no
// screen: text is code page 437 on this side and UTF-8 on the host's, and no
// control byte reaches the output raw. The host side (standard input and
// output, or a test's script) is a LineHost; the rest is shared here.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::line {

// What each host supplies: raw bytes.
class LineHost {
 public:
  virtual ~LineHost() = default;
  // The next line without its end (LF, or CR LF); nullopt at end of input.
  virtual std::optional<std::string> ReadRawLine() = 0;
  virtual void Write(std::string_view bytes) = 0;
};

// Makes the line channel current (nullptr: none, the full screen is used).
void InstallLineHost(std::unique_ptr<LineHost> host);
bool LineModeOn();

// Code page 437 text as the output shows it: control bytes and DEL as the
// change log writes them (\t, \x1b), frame and block glyphs as + - | #,
// every other byte as the UTF-8 of its glyph.
std::string ShownText(std::string_view cp437);

// One line of code page 437 text, ended.
void WriteLine(std::string_view cp437);
// Text left open for the answer on the same line (a prompt).
void WritePrompt(std::string_view cp437);

struct Input {
  // Cancel: a line that begins with Esc (a terminal sends it so, also for a
  // cursor key) or is a lone ".".
  enum class Kind { Text, Unknown, Cancel } kind = Kind::Text;
  // The line in code page 437 (Text only).
  std::string text;
};
// The next line, decoded from UTF-8 to code page 437. Unknown when it holds
// a character the code page lacks, or bytes that are no UTF-8. At end of
// input the program ends as on a lost terminal (ProgramEnded, code 129).
Input ReadLine();

// ---- For tests -------------------------------------------------------------

// A scripted host: the lines are read in order (UTF-8, without line ends);
// reading past them throws InputExhausted, or with endOfInput is the end of
// standard input. Everything written is kept.
void StartScripted(std::vector<std::string> lines, bool endOfInput = false);
// What the program wrote, as bytes (UTF-8).
std::string Transcript();

// ---- Start-up --------------------------------------------------------------

// Installs the back end for the line presentation on standard input and
// output, which may be a terminal, a pipe or a file; false with a one-line
// reason when it cannot run on this host.
bool StartLineMode(std::string& error);

}  // namespace platform::line

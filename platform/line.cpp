/*
 * Carries lines between the program's code page 437 and the host's UTF-8 through one globally held
 * LineHost. Output passes through ShownText before the host gets it; input comes raw and ReadLine
 * sorts it into text, cancel or unknown. A host must be installed before the first read or write,
 * or Host throws.
 */
#include "platform/line.h"

#include <utility>

#include "platform/escape.h"
#include "platform/pc.h"
#include "platform/terminal/glyphs.h"
#include "platform/utf8.h"

namespace platform::line {
namespace {

// As the terminal's back end ends on a lost connection: 128 + SIGHUP.
constexpr int kEndOfInputCode = 129;

std::unique_ptr<LineHost> gHost;

// Frames, shades and blocks: a screen reader would spell each one out.
bool IsDrawingGlyph(std::uint8_t byte) { return (byte >= 0xB0 && byte <= 0xDF) || byte == 0xFE; }

class ScriptedHost : public LineHost {
 public:
  ScriptedHost(std::vector<std::string> lines, bool endOfInput) : lines_(std::move(lines)), endOfInput_(endOfInput) {}
  std::optional<std::string> ReadRawLine() override {
    // next_ stays put once the script is used up, so further reads end the same way.
    if (next_ >= lines_.size() && endOfInput_) return std::nullopt;
    if (next_ >= lines_.size()) throw InputExhausted("the line script is used up: the program waits for a line");
    return lines_[next_++];
  }
  void Write(std::string_view bytes) override { written_ += bytes; }
  const std::string& Written() const { return written_; }

 private:
  std::vector<std::string> lines_;
  bool endOfInput_;
  std::size_t next_ = 0;
  std::string written_;
};

LineHost& Host() {
  if (!gHost) throw std::logic_error("no line host installed");
  return *gHost;
}

}  // namespace

void InstallLineHost(std::unique_ptr<LineHost> host) { gHost = std::move(host); }
bool LineModeOn() { return gHost != nullptr; }

// A backslash is not doubled here, since only control bytes go through EscapeLog: a tab and a
// typed \t look alike in the output.
std::string ShownText(std::string_view cp437) {
  std::string shown;
  for (char c : cp437) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte < 0x20 || byte == 0x7F) shown += EscapeLog(std::string_view(&c, 1));
    else if (IsDrawingGlyph(byte)) shown += terminal::AsciiGlyph(byte);
    else shown += terminal::Cp437Glyph(byte);
  }
  return shown;
}

void WriteLine(std::string_view cp437) { Host().Write(ShownText(cp437) + "\n"); }
void WritePrompt(std::string_view cp437) { Host().Write(ShownText(cp437)); }

Input ReadLine() {
  std::optional<std::string> raw = Host().ReadRawLine();
  if (!raw) throw ProgramEnded{kEndOfInputCode};
  Input input;
  // Tested on the raw bytes before decoding, so Esc followed by ill-formed bytes is still Cancel.
  // An empty line is neither and comes back as Text.
  if ((!raw->empty() && raw->front() == '\x1b') || *raw == ".") {
    input.kind = Input::Kind::Cancel;
    return input;
  }
  for (std::size_t at = 0; at < raw->size();) {
    const std::optional<char32_t> cp = DecodeUtf8(*raw, at);
    const std::optional<std::uint8_t> byte = cp ? terminal::Cp437FromUnicode(*cp) : std::nullopt;
    // A fresh Input drops the characters already converted, so no partial text gets out.
    if (!byte) return {Input::Kind::Unknown, {}};
    input.text += static_cast<char>(*byte);
  }
  return input;
}

// Replaces the current host, and an earlier script's transcript goes with it.
void StartScripted(std::vector<std::string> lines, bool endOfInput) {
  InstallLineHost(std::make_unique<ScriptedHost>(std::move(lines), endOfInput));
}

std::string Transcript() {
  // The cast gives null for another kind of host and for none, hence the empty string.
  const auto* scripted = dynamic_cast<const ScriptedHost*>(gHost.get());
  return scripted ? scripted->Written() : std::string();
}

}  // namespace platform::line

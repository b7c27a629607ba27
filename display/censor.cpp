#include "display/censor.h"

#include "display/markup_state.h"
#include "display/utils.h"
#include "platform/dos.h"

namespace display {
namespace {

namespace dos = platform::dos;

constexpr std::size_t kFirstFileEntry = 3;

std::string CensorFileName() { return AddBackslash(ProgramDir()) + "censor.dat"; }

}  // namespace

std::array<std::string, kCensorWordCount> CensorWords;

void LoadCensorWords() {
  const std::string name = CensorFileName();
  dos::TextFile file;
  dos::OpenTextForReading(file, name);
  dos::CheckLastFileOperation();
  for (std::size_t entry = kFirstFileEntry; entry < kCensorWordCount; ++entry) {
    dos::ReadTextLine(file, CensorWords[entry], kCensorWordCapacity);
    dos::CheckLastFileOperation();
    bool atEnd = dos::TextAtEnd(file);
    dos::CheckLastFileOperation();
    if (atEnd) break;
  }
  dos::CloseTextFile(file);
  dos::CheckLastFileOperation();
}

void InitDisplayLibrary() {
  BacktickTranslation = false;
  CensorWords = {"FUCK", "SHIT", "CUNT"};
  if (FileExists(CensorFileName())) LoadCensorWords();
}

}  // namespace display

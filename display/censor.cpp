/*
 * Hides listed words in a text behind asterisks. InitDisplayLibrary sets the shared CensorWords to
 * the built-in words, then LoadCensorWords adds lines from a word file if one exists. Censored
 * reads that list on each call, so the start-up comes first.
 */
#include "display/censor.h"

#include <algorithm>

#include "display/markup_state.h"
#include "display/utils.h"
#include "platform/dos.h"
#include "platform/pc.h"

namespace display {
namespace {

namespace dos = platform::dos;

constexpr std::size_t kFirstFileEntry = 3;

constexpr const char* kCensorFile = "censor.dat";

// Beside the program first; an installed program lies in /usr/bin, where no
// word list belongs, so the system's settings directory comes next.
std::string CensorFileName() {
  const std::string beside = AddBackslash(ProgramDir()) + kCensorFile;
  if (FileExists(beside)) return beside;
  // Returned without a check that it exists, so InitDisplayLibrary tests the name before loading.
  return platform::SystemConfigDir() + kCensorFile;
}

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
    // A short file leaves the later entries as they were.
    if (atEnd) break;
  }
  dos::CloseTextFile(file);
  dos::CheckLastFileOperation();
}

std::string Censored(std::string text) {
  const std::string upper = UpperCase(text);
  std::string hidden(text.size(), '\0');
  for (const std::string& entry : CensorWords) {
    if (entry.empty()) continue;
    const std::string word = UpperCase(entry);
    // Stepping by one finds overlapping matches: ABA in ABABA is found at 0 and 2, marking all
    // five characters.
    for (std::size_t at = upper.find(word); at != std::string::npos; at = upper.find(word, at + 1))
      std::fill_n(hidden.begin() + static_cast<std::ptrdiff_t>(at), word.size(), '*');
  }
  for (std::size_t i = 0; i < text.size(); ++i)
    if (hidden[i]) text[i] = '*';
  return text;
}

void InitDisplayLibrary() {
  BacktickTranslation = false;
  // The seven entries not given here become empty, dropping words loaded earlier.
  CensorWords = {"FUCK", "SHIT", "CUNT"};
  if (FileExists(CensorFileName())) LoadCensorWords();
}

}  // namespace display

// The censor word list: three built-in words and up to seven from
// censor.dat beside the program or else in /etc/rovadod, loaded once when
// the library starts.
#pragma once

#include <array>
#include <string>

namespace display {

constexpr std::size_t kCensorWordCount = 10;
constexpr std::size_t kCensorWordCapacity = 10;

// Entries 1 to 10 are CensorWords[0] to CensorWords[9].
extern std::array<std::string, kCensorWordCount> CensorWords;

// Reads the first seven lines of censor.dat into entries 4 to 10; a file
// failure ends the program.
void LoadCensorWords();

// The visible text of a name with each stretch that spells a word of the
// list (letters compared as UpperCase has them, so in either case) turned
// into as many '*'; empty entries match nothing. Words may overlap.
std::string Censored(std::string text);

// The display library's start-up: backtick translation off, the list set
// to its built-in words and censor.dat loaded when present.
void InitDisplayLibrary();

}  // namespace display

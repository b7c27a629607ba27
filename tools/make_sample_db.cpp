// Writes the sample player database: make_sample_db FILE [N]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/sample/sample_players.h"

// Checks the arguments, then hands the path and the count to the sample writer; exits with 2 for
// wrong usage and 1 when writing fails.
int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: make_sample_db FILE [N]\n");
    return 2;
  }
  std::size_t count = sample::kSamplePlayerCount;
  if (argc == 3) {
    char* end = nullptr;
    unsigned long n = std::strtoul(argv[2], &end, 10);
    // strtoul accepts a minus sign and wraps the value round, so "-1" is refused by its first
    // character.
    if (!*argv[2] || *end || argv[2][0] == '-' || n > 1000000) {
      std::fprintf(stderr, "make_sample_db: N must be a whole number from 0 to 1000000\n");
      return 2;
    }
    count = n;
  }
  std::string error;
  if (!sample::WriteSampleDatabase(argv[1], count, error)) {
    std::fprintf(stderr, "make_sample_db: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

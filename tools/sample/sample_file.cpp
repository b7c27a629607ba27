// The sample database written straight to a host file, for the demo and
// the tests; apart from the players, so that a program that only forms
// them (ombplay writes through the file services) links no file streams.
#include <cerrno>
#include <cstring>
#include <fstream>

#include "tools/sample/sample_players.h"

namespace sample {

bool WriteSampleDatabase(const std::string& hostPath, std::size_t count, std::string& error) {
  std::vector<std::uint8_t> bytes = DatabaseBytes(SamplePlayers(count));
  std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
  if (!out) {
    error = "cannot create " + hostPath + ": " + std::strerror(errno);
    return false;
  }
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    error = "cannot write " + hostPath + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace sample

// ombplay: shows a player database as a table, CSV or JSON, and writes the
// sample database, without opening the editor.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/host.h"
#include "tools/ombplay/command.h"
#include "tools/ombplay/host_machine.h"

namespace {

bool WriteAll(std::FILE* stream, const std::string& text) {
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), stream) != text.size()) return false;
  return std::fflush(stream) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  ombplay::StartHostMachine();
  ombplay::Output output;
  ombplay::Environment environment;
  environment.utf8 = platform::HostOutputIsUtf8();
  int code = ombplay::RunCommand(platform::HostArguments(argc, argv), output, environment);
  bool written = WriteAll(stdout, output.out);
  WriteAll(stderr, output.err);
  if (!written) {
    std::perror("ombplay: standard output");
    return ombplay::kExitFile;
  }
  return code;
}

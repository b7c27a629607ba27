// ombplay: shows a player database as a table, CSV or JSON, and writes the
// sample database, without opening the editor.
#include <clocale>
#include <csignal>
#include <cstdio>
#include <langinfo.h>
#include <string>
#include <vector>

#include "tools/ombplay/command.h"
#include "tools/ombplay/host_machine.h"

namespace {

bool LocaleIsUtf8() {
  if (std::setlocale(LC_CTYPE, "") == nullptr) return false;
  std::string codeset = nl_langinfo(CODESET);
  std::setlocale(LC_CTYPE, "C");
  return codeset == "UTF-8" || codeset == "utf8";
}

bool WriteAll(std::FILE* stream, const std::string& text) {
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), stream) != text.size()) return false;
  return std::fflush(stream) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A write past the file-size limit fails as a full disk does instead of
  // ending the tool halfway through a copy or a log line.
  std::signal(SIGXFSZ, SIG_IGN);
  ombplay::StartHostMachine();
  ombplay::Output output;
  ombplay::Environment environment;
  environment.utf8 = LocaleIsUtf8();
  int code = ombplay::RunCommand(std::vector<std::string>(argv + 1, argv + argc), output, environment);
  bool written = WriteAll(stdout, output.out);
  WriteAll(stderr, output.err);
  if (!written) {
    std::perror("ombplay: standard output");
    return ombplay::kExitFile;
  }
  return code;
}

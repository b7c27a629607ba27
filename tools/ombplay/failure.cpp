#include "tools/ombplay/failure.h"

#include "platform/dos.h"
#include "platform/pc.h"

namespace ombplay {

std::string LastFileFailure() {
  try {
    platform::dos::CheckLastFileOperation();
  } catch (const platform::ProgramEnded&) {
    const std::string& report = platform::LastRunTimeErrorReport();
    std::size_t lineEnd = report.find('\n');
    std::string detail = lineEnd == std::string::npos ? std::string() : report.substr(lineEnd + 1);
    while (!detail.empty() && detail.back() == '\n') detail.pop_back();
    if (detail.empty()) detail = report.substr(0, lineEnd);
    // The report's sentence ends with a full stop; a message goes on after
    // it ("; 3 records reset before it") or ends without one.
    if (!detail.empty() && detail.back() == '.') detail.pop_back();
    return detail;
  }
  return "";
}

}  // namespace ombplay

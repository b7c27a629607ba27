/*
 * Starts copies of the test program that talk to the parent over pipes, and keeps a scratch
 * directory and environment settings that are undone when their objects end. Holder runs a copy
 * that goes through HoldFile: the child opens the file, prints one line and then blocks on its
 * input, so once the parent has read that line the outcome of the open is settled. Closing the
 * parent's end of the input pipe tells the child to let go, and Release collects the exit code.
 * RunBeside and ReadBeside pair up for a single line of output.
 */
#include "tests/windows/hold.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/dos.h"
#include "platform/headless.h"
#include "platform/host.h"
#include "platform/win32/windows_api.h"

namespace wintest {

int HoldFile(const std::string& name, std::uint8_t openMode) {
  headless::Start();
  platform::dos::InitDosServices();
  platform::dos::SetOpenMode(openMode);
  platform::dos::RecordFile file;
  if (int err = platform::dos::OpenRecordFile(file, name, 86)) {
    std::printf("denied %d\n", err);
    std::fflush(stdout);
    return err;
  }
  std::printf("held\n");
  // Output to a pipe is buffered. Without the flush the parent would wait for this line while the
  // child waits for its input to end.
  std::fflush(stdout);
  char buffer[64];
  DWORD n = 0;
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  // What arrives is thrown away. The loop ends when the last writing end of the pipe is closed,
  // which makes ReadFile fail or give 0 bytes.
  while (ReadFile(in, buffer, sizeof buffer, &n, nullptr) && n > 0) {
  }
  platform::dos::CloseRecordFile(file);
  return 0;
}

int ReadBeside(const std::string& name) {
  headless::Start();
  platform::dos::InitDosServices();
  const std::string self = platform::HostExecutablePath();
  // Keeps the path up to and including the last backslash: C:\T\A.EXE with B.TXT gives C:\T\B.TXT.
  const std::string beside = self.substr(0, self.rfind('\\') + 1) + name;
  platform::dos::TextFile file;
  if (int err = platform::dos::OpenTextForReading(file, beside)) {
    std::printf("missing %d\n", err);
    return err;
  }
  std::string line;
  platform::dos::ReadTextLine(file, line);
  platform::dos::CloseTextFile(file);
  std::printf("%s\n", line.c_str());
  return 0;
}

std::string RunBeside(const std::wstring& program, const std::string& name) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE fromChild = nullptr, childOut = nullptr;
  CreatePipe(&fromChild, &childOut, &inherit, 0);
  SetHandleInformation(fromChild, HANDLE_FLAG_INHERIT, 0);
  // Each char is widened by itself and the name is not quoted, so it has to be plain ASCII without
  // spaces.
  std::wstring command = L"\"" + program + L"\" --beside " + std::wstring(name.begin(), name.end());
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  start.hStdOutput = childOut;
  start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION info{};
  std::string said;
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &info)) {
    CloseHandle(fromChild);
    CloseHandle(childOut);
    return "not started";
  }
  CloseHandle(info.hThread);
  // The parent's copy of the writing end has to go before the reading starts, or the read would
  // never see the end of a child that prints no line break.
  CloseHandle(childOut);
  char c;
  DWORD n = 0;
  while (ReadFile(fromChild, &c, 1, &n, nullptr) && n == 1 && c != '\n')
    if (c != '\r') said += c;
  CloseHandle(fromChild);
  WaitForSingleObject(info.hProcess, 20000);
  CloseHandle(info.hProcess);
  return said;
}

TempDir::TempDir() {
  namespace fs = std::filesystem;
  previous_ = fs::current_path().string();
  fs::path base = fs::temp_directory_path();
  // create_directory gives false when the name is already there, so the number goes up until a new
  // directory is made: a second one living in the same process gets "-1" after "-0". Other
  // failures throw.
  for (int i = 0;; ++i) {
    fs::path candidate = base / ("rovadod-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(i));
    if (fs::create_directory(candidate)) {
      path_ = fs::absolute(candidate).string() + "\\";
      break;
    }
  }
  fs::current_path(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  // Windows does not remove a directory that is a process's current one, so the old one is set
  // first.
  std::filesystem::current_path(previous_, ec);
  // Read-only files are made writable so that they can go.
  for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ec))
    SetFileAttributesA(entry.path().string().c_str(), FILE_ATTRIBUTE_NORMAL);
  std::filesystem::remove_all(path_, ec);
}

void TempDir::Write(const std::string& relative, const std::string& bytes) const {
  std::ofstream out(path_ + relative, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A missing file reads as an empty string, just like an empty one; Exists tells them apart.
std::string TempDir::Read(const std::string& relative) const {
  std::ifstream in(path_ + relative, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool TempDir::Exists(const std::string& relative) const { return std::filesystem::exists(path_ + relative); }

ScopedEnv::ScopedEnv(const std::string& name, const std::optional<std::string>& value) : name_(name) {
  if (const char* old = std::getenv(name.c_str())) old_ = old;
  // An empty value removes the variable, so no value and an empty one do the same here. The old
  // value was copied first, as the pointer from getenv need not outlast the change.
  _putenv_s(name.c_str(), value ? value->c_str() : "");
}

ScopedEnv::~ScopedEnv() { _putenv_s(name_.c_str(), old_ ? old_->c_str() : ""); }

Holder::Holder(const std::string& name, std::uint8_t openMode) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE childIn = nullptr, toChild = nullptr, fromChild = nullptr, childOut = nullptr;
  CreatePipe(&childIn, &toChild, &inherit, 0);
  CreatePipe(&fromChild, &childOut, &inherit, 0);
  // If the child inherited this end, it would itself keep its input open and would never see it
  // end.
  SetHandleInformation(toChild, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(fromChild, HANDLE_FLAG_INHERIT, 0);
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, sizeof self);
  std::string command = "\"" + std::string(self) + "\" --hold \"" + name + "\" " + std::to_string(openMode);
  STARTUPINFOA start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = childIn;
  start.hStdOutput = childOut;
  start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION info{};
  // If the start fails, process_ stays null, the reading below ends at once with started_ empty,
  // and Release gives -1.
  if (CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &info)) {
    CloseHandle(info.hThread);
    process_ = info.hProcess;
  }
  CloseHandle(childIn);
  CloseHandle(childOut);
  input_ = toChild;
  // Its first line, or the end of its output.
  char c;
  DWORD n = 0;
  while (ReadFile(fromChild, &c, 1, &n, nullptr) && n == 1 && c != '\n')
    if (c != '\r') started_ += c;
  CloseHandle(fromChild);
}

// The input is closed before the wait, as the child ends only after that. A second call finds both
// handles null and returns -1, so the destructor may follow an explicit Release. The wait is
// limited to 20 seconds.
int Holder::Release() {
  if (input_) {
    CloseHandle(static_cast<HANDLE>(input_));
    input_ = nullptr;
  }
  if (!process_) return -1;
  WaitForSingleObject(static_cast<HANDLE>(process_), 20000);
  DWORD code = 0;
  GetExitCodeProcess(static_cast<HANDLE>(process_), &code);
  CloseHandle(static_cast<HANDLE>(process_));
  process_ = nullptr;
  return static_cast<int>(code);
}

Holder::~Holder() { Release(); }

}  // namespace wintest

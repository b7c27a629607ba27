/*
 * Supplies a platform backend whose screen, input and sound calls do nothing, while waiting and
 * telling the time are real.
 */
#include "tools/ombplay/host_machine.h"

#include <chrono>
#include <memory>
#include <thread>

#include "platform/backend.h"
#include "platform/dos.h"

namespace ombplay {
namespace {

class HostBackend : public platform::Backend {
 public:
  void Present() override {}
  void Poll() override {}
  void Wait(std::uint32_t ms, bool) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
  std::uint64_t NowMs() override {
    using namespace std::chrono;
    // Counts from this object's construction on a steady clock, so setting the system time cannot
    // make it run backwards.
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now() - start_).count());
  }
  void Beep() override {}
  bool HasMouse() override { return false; }
  void Finish(bool, const std::string&) override {}

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace

void StartHostMachine() {
  // The backend goes in first, so it is in place when the file services start.
  platform::InstallBackend(std::make_unique<HostBackend>(), platform::kColourTextMode);
  platform::dos::InitDosServices();
}

}  // namespace ombplay

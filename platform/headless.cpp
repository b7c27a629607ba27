/*
 * Stands in for a real screen, keyboard and mouse by installing a back end whose clock moves only
 * when the program waits. The script functions append steps to a queue; the program's own polls
 * and waits make Deliver pass them on to the machine's key queue and mouse state. The screen
 * functions read the machine's video memory directly, while the clock and the counters come from
 * the installed back end. Start must come first, since the functions that need the back end throw
 * without it.
 */
#include "platform/headless.h"

#include <algorithm>
#include <deque>
#include <memory>

#include "platform/backend.h"

namespace headless {
namespace {

using platform::Cell;

// Only the fields that belong to kind mean anything: pair and shift for a key, buttons, position
// and shift for a mouse report, ms for a pause.
struct Step {
  enum Kind { KeyStep, MouseStep, PauseStep } kind;
  platform::KeyPair pair{};
  std::uint16_t shift = 0;
  std::uint16_t buttons = 0;
  int column = 1, row = 1;
  std::uint32_t ms = 0;
};

// A program that waits for input this long (virtual time) with nothing left
// in the script is stuck.
constexpr std::uint64_t kStuckAfterMs = 60'000;
constexpr std::uint64_t kHeldBackSliceMs = 55;

class HeadlessBackend final : public platform::Backend {
 public:
  HeadlessBackend(bool mouse) : mouse_(mouse) {}

  void Present() override {
    ++presents_;
    if (onPresent_) onPresent_();
  }

  void Poll() override { Deliver(); }

  void Wait(std::uint32_t ms, bool forInput) override {
    // Input that was already due ends an input wait with no virtual time spent.
    if (Deliver() && forInput) return;
    // A wait of 0 ms still moves the clock by 1, so a loop of such waits makes progress.
    std::uint64_t until = now_ + (ms == 0 ? 1 : ms);
    // Wake for a paused step whose time comes first; a step held back
    // until the program has looked (at the mouse, at the keys before it)
    // lets no more than a tick pass, as a pass of a polling loop would.
    if (!steps_.empty() && notBefore_ > now_ && notBefore_ < until) until = notBefore_;
    if (!steps_.empty() && notBefore_ <= now_) until = std::min(until, now_ + kHeldBackSliceMs);
    std::uint64_t slept = until - now_;
    now_ = until;
    bool delivered = Deliver();
    // Only time slept with script and key queue both empty counts as idle. With waits of 1,000 ms
    // the sixty-first throws, as 60,000 is not yet above the limit.
    if (forInput && !delivered && steps_.empty() && platform::QueuedKeys() == 0) {
      idleMs_ += slept;
      if (idleMs_ > kStuckAfterMs)
        throw platform::InputExhausted(
            "the program waits for input, but the test script is used up");
    }
  }

  std::uint64_t NowMs() override { return now_; }
  void Beep() override { ++beeps_; }
  bool HasMouse() override { return mouse_; }
  void Finish(bool, const std::string&) override {}

  std::deque<Step> steps_;
  std::uint64_t now_ = 0;
  std::uint64_t notBefore_ = 0;
  std::uint64_t idleMs_ = 0;
  std::uint64_t mouseReadsAtReport_ = 0;
  bool reportUnseen_ = false;
  int beeps_ = 0;
  int presents_ = 0;
  std::function<void()> onPresent_;
  bool mouse_;

 private:
  // Delivers every step that may go now; true when anything went.
  bool Deliver() {
    bool any = false;
    while (!steps_.empty() && now_ >= notBefore_) {
      Step& step = steps_.front();
      if (step.kind == Step::PauseStep) {
        // A pause is measured from when it is reached, so consecutive pauses add up: 100 and 200
        // ms hold the next step back for at least 300 ms.
        notBefore_ = now_ + step.ms;
        steps_.pop_front();
        continue;
      }
      // Keys wait here too, not only mouse reports: neither passes an unseen report, so a key
      // cannot overtake the click before it.
      if (reportUnseen_ && platform::MouseReads() == mouseReadsAtReport_) break;
      reportUnseen_ = false;
      if (step.kind == Step::KeyStep) {
        platform::QueueKey(step.pair, step.shift);
      } else {
        if (platform::QueuedKeys() != 0) break;
        platform::ApplyMouseReport(step.buttons, step.column, step.row, step.shift);
        // The count is noted once the report is applied; the next MouseGetStatus raises it and so
        // releases the following step.
        mouseReadsAtReport_ = platform::MouseReads();
        reportUnseen_ = true;
      }
      steps_.pop_front();
      any = true;
      idleMs_ = 0;
    }
    return any;
  }
};

// Not an owner: the machine holds the back end, and Start points this at the new one before the
// old is destroyed.
HeadlessBackend* gBackend = nullptr;

HeadlessBackend& B() {
  if (gBackend == nullptr) throw std::logic_error("headless::Start() was not called");
  return *gBackend;
}

void Push(Step step) { B().steps_.push_back(step); }

}  // namespace

void Start(Options options) {
  auto backend = std::make_unique<HeadlessBackend>(options.mouse);
  gBackend = backend.get();
  platform::InstallBackend(std::move(backend),
                           options.monochrome ? platform::kMonoTextMode : platform::kColourTextMode);
}

void Pair(std::uint8_t ch, std::uint8_t scan, std::uint16_t shift) {
  Step step{Step::KeyStep};
  step.pair = {ch, scan};
  step.shift = shift;
  Push(step);
}

void Key(platform::Key key, platform::Mods mods) {
  auto pair = platform::PairForKey(key, mods);
  if (!pair) throw std::invalid_argument("no PC key pair for this key and modifiers");
  Pair(pair->ch, pair->scan, platform::ShiftBits(mods));
}

void Char(char ch, platform::Mods mods) {
  auto byte = static_cast<std::uint8_t>(ch);
  if (platform::CharNeedsShift(byte)) mods.shift = true;
  auto pair = platform::PairForChar(byte, mods);
  if (!pair) throw std::invalid_argument("no PC key pair for this character and modifiers");
  Pair(pair->ch, pair->scan, platform::ShiftBits(mods));
}

void Type(const std::string& text) {
  for (char ch : text) Char(ch);
}

void Mouse(std::uint16_t buttons, int column, int row, platform::Mods mods) {
  Step step{Step::MouseStep};
  step.buttons = buttons;
  step.column = column;
  step.row = row;
  step.shift = platform::ShiftBits(mods);
  Push(step);
}

void MouseDown(int column, int row, platform::Mods mods) { Mouse(1, column, row, mods); }
void MouseUp(int column, int row, platform::Mods mods) { Mouse(0, column, row, mods); }
void Click(int column, int row, platform::Mods mods) {
  MouseDown(column, row, mods);
  MouseUp(column, row, mods);
}

void Pause(std::uint32_t ms) {
  Step step{Step::PauseStep};
  step.ms = ms;
  Push(step);
}

std::size_t PendingSteps() { return B().steps_.size(); }

Cell CellAt(int column, int row) {
  if (column < 1 || column > platform::kScreenCols || row < 1 || row > platform::kScreenRows)
    throw std::out_of_range("cell outside the 80 x 25 screen");
  // Cells lie row after row: column 3 of row 2 is index 1 * 80 + 2 = 82.
  return platform::VideoMemory()[(row - 1) * platform::kScreenCols + (column - 1)];
}

// The low byte of a cell is the character, the high byte its attribute: 0x0720 is a space in
// attribute 0x07.
std::uint8_t CharAt(int column, int row) { return static_cast<std::uint8_t>(CellAt(column, row) & 0xFF); }
std::uint8_t AttrAt(int column, int row) { return static_cast<std::uint8_t>(CellAt(column, row) >> 8); }

std::string RowText(int row, int first, int last) {
  std::string text;
  for (int c = first; c <= last; ++c) text.push_back(static_cast<char>(CharAt(c, row)));
  return text;
}

std::string RowText(int row) { return RowText(row, 1, platform::kScreenCols); }

std::string ScreenText() {
  std::string text;
  for (int r = 1; r <= platform::kScreenRows; ++r) text += RowText(r) + "\n";
  return text;
}

int CursorColumn() { return platform::CursorColumn0() + 1; }
int CursorRow() { return platform::CursorRow0() + 1; }
bool CursorVisible() { return !platform::CursorHidden(); }

std::uint64_t NowMs() { return B().now_; }
int Beeps() { return B().beeps_; }
int Presents() { return B().presents_; }
void OnPresent(std::function<void()> observer) { B().onPresent_ = std::move(observer); }

}  // namespace headless

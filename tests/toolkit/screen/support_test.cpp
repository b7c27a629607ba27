/*
 * Checks the small helpers the screen code leans on: heap measures less a reserve, bit flags,
 * tones, frame hit tests, the larger of two longs and error texts. The fixture starts the headless
 * platform before InitSupport in each test, so heap sizes, clock and beep count are simulated and
 * can be asserted exactly. HeapReserve and SoundOn are globals that tests change directly and the
 * helpers read at call time.
 */
#include <gtest/gtest.h>

#include "platform/headless.h"
#include "platform/pc.h"
#include "toolkit/screen/support.h"

namespace {

using namespace toolkit;

class Support : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Start();
    InitSupport();
  }
};

TEST_F(Support, FreeHeapKeepsTheReserveBack) {
  // The first measure feeds FreeHeap and the second FreeMemory; both lose the 10000 reserve, so
  // 50000 gives 40000.
  platform::OverrideHeapMeasures(50000, 80000);
  EXPECT_EQ(FreeHeap(), 40000);
  EXPECT_EQ(FreeMemory(), 70000);

  // Below the reserve every allocation check fails.
  platform::OverrideHeapMeasures(4000, 6000);
  EXPECT_EQ(FreeHeap(), -6000);
  EXPECT_EQ(FreeMemory(), -4000);

  // The dialogs drop the reserve while they run.
  HeapReserve = 0;
  EXPECT_EQ(FreeHeap(), 4000);

  // The largest signed 32-bit value must come through whole with no reserve, and still subtract
  // correctly once the reserve is back.
  platform::OverrideHeapMeasures(2147483647u, 2147483647u);
  EXPECT_EQ(FreeHeap(), 2147483647);
  HeapReserve = 10000;
  EXPECT_EQ(FreeHeap(), 2147483647 - 10000);
}

TEST_F(Support, BitFlags) {
  EXPECT_TRUE(TestBit(0x40, 6));
  EXPECT_FALSE(TestBit(0x40, 5));
  EXPECT_TRUE(TestBit(0x01, 0));
  EXPECT_TRUE(TestBit(0x80, 7));
  // Bit numbers above 7 lie outside the byte: they test as false and setting or clearing them
  // leaves it alone.
  EXPECT_FALSE(TestBit(0xFF, 8));
  EXPECT_FALSE(TestBit(0xFF, 255));

  std::uint8_t flags = 0x00;
  SetBit(flags, 6, true);
  EXPECT_EQ(flags, 0x40);
  SetBit(flags, 0, true);
  EXPECT_EQ(flags, 0x41);
  SetBit(flags, 6, false);
  EXPECT_EQ(flags, 0x01);
  SetBit(flags, 9, true);
  SetBit(flags, 8, false);
  EXPECT_EQ(flags, 0x01);
}

TEST_F(Support, TonesSoundForTheirDurationsUnlessSoundIsOff) {
  auto start = headless::NowMs();
  ErrorTone();
  EXPECT_EQ(headless::NowMs() - start, 250u);
  int beeps = headless::Beeps();
  EXPECT_GE(beeps, 1);

  platform::Delay(1000);  // past the terminal's bell rate limit
  start = headless::NowMs();
  ClickTone();
  EXPECT_EQ(headless::NowMs() - start, 160u);
  EXPECT_GT(headless::Beeps(), beeps);

  platform::Delay(1000);
  beeps = headless::Beeps();
  SoundOn = false;
  start = headless::NowMs();
  ErrorTone();
  ClickTone();
  EXPECT_EQ(headless::NowMs(), start);
  EXPECT_EQ(headless::Beeps(), beeps);
}

TEST_F(Support, OnFrame) {
  // With three rows the interior is row 6 alone, columns 6-13, which is why (7, 6) and (13, 6) are
  // not on the frame.
  struct Case {
    int x, y;
    bool on;
  };
  // The rectangle at (5, 5), 10 wide and 3 high: columns 5-14, rows 5-7.
  for (const Case& c : {Case{5, 5, true}, Case{7, 6, false}, Case{14, 6, true}, Case{15, 5, false},
                        Case{14, 7, true}, Case{5, 7, true}, Case{10, 7, true}, Case{4, 5, false},
                        Case{5, 8, false}, Case{5, 4, false}, Case{13, 6, false}}) {
    EXPECT_EQ(OnFrame(c.x, c.y, 5, 5, 10, 3), c.on) << c.x << "," << c.y;
  }
}

TEST_F(Support, MaxLongAndErrorTexts) {
  EXPECT_EQ(MaxLong(-5, 3), 3);
  EXPECT_EQ(MaxLong(7, 7), 7);
  // The smallest int is written as a subtraction because 2147483648 is no int literal.
  EXPECT_EQ(MaxLong(-2147483647 - 1, -1), -1);
  EXPECT_EQ(MiscErrorText(1001), "Invalid drive passed to SmartMakeDir");
  EXPECT_EQ(MiscErrorText(1002), "Failure changing directories");
  EXPECT_EQ(MiscErrorText(1003), "Failure making directories");
  EXPECT_EQ(MiscErrorText(0), "Internal Misc error");
}

}  // namespace

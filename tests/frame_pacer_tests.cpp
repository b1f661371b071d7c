/*
 * Drives the frame pacer with made-up clock times in milliseconds, so no test waits. Each pause
 * call takes the current time and whether a frame was drawn, and answers with a wait, where 0
 * still yields, or with nothing, which means carry on without yielding. The pacer remembers
 * earlier calls, so their order and rising times matter.
 */
#include "display/web/frame_pacer.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace velmora {
namespace {

TEST(FramesPerSecondSetting, TakesWholeNumbersFromZeroAndOtherwiseTheDefault) {
  EXPECT_EQ(framesPerSecondSetting("30"), 30);
  EXPECT_EQ(framesPerSecondSetting("0"), 0);
  // The whole text must be a number that fits: a leading blank, a trailing letter or an overflow
  // gives the default, not a partial value.
  for (const char* text : {"", "-5", "12x", " 3", "2.5", "99999999999"}) {
    EXPECT_EQ(framesPerSecondSetting(text), kDefaultFramesPerSecond) << text;
  }
  EXPECT_EQ(framesPerSecondSetting(nullptr), kDefaultFramesPerSecond);
}

TEST(FramePacer, ReturnsEachFrameOnTheNextSlotOfItsGrid) {
  FramePacer pacer(50);  // a slot every 20 ms
  EXPECT_EQ(pacer.pause(1000, true), 20);
  EXPECT_EQ(pacer.pause(1023, true), 17);  // drawing took 3 ms
  EXPECT_EQ(pacer.pause(1040, true), 20);
}

// The grid begins again at 1100, so the next slot is 1120; the slots missed since 1020 are
// dropped.
TEST(FramePacer, ALateFrameRestartsTheGridInsteadOfHurrying) {
  FramePacer pacer(50);
  EXPECT_EQ(pacer.pause(1000, true), 20);
  EXPECT_EQ(pacer.pause(1100, true), 0);  // 80 ms late: yields at once, no burst of frames
  EXPECT_EQ(pacer.pause(1100, true), 20);
}

TEST(FramePacer, APausedPollSleepsAndTheNextFrameComesASlotLater) {
  FramePacer pacer(50);
  EXPECT_EQ(pacer.pause(1000, false), FramePacer::kIdleMs);
  EXPECT_EQ(pacer.pause(1000 + FramePacer::kIdleMs, false), FramePacer::kIdleMs);
  EXPECT_EQ(pacer.pause(1000 + 2 * FramePacer::kIdleMs, true), 20);
}

TEST(FramePacer, AtFullSpeedYieldsOnlyAfterTheLongestRun) {
  FramePacer pacer(0);
  std::vector<double> yields;
  for (double now = 1000; now < 1050; now += 1) {
    // Tests whether there is an answer, not its value, so a wait of 0 counts as a yield.
    if (const auto ms = pacer.pause(now, true)) {
      EXPECT_EQ(*ms, 0);
      yields.push_back(now);
    }
  }
  EXPECT_EQ(yields, (std::vector<double>{1016, 1032, 1048}));
}

// Yields come about 16 ms apart, as at full speed, so 100 ms hold six or seven, not one for each
// of the 200 calls.
TEST(FramePacer, AHighPaceStillHandsThePageBackRegularly) {
  FramePacer pacer(100000);  // slots far shorter than a millisecond
  int yielded = 0;
  for (double now = 1000; now < 1100; now += 0.5) yielded += pacer.pause(now, true) ? 1 : 0;
  EXPECT_GE(yielded, 6);
  EXPECT_LE(yielded, 7);
}

}  // namespace
}  // namespace velmora

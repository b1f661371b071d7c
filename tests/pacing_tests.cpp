#include <gtest/gtest.h>

#include <chrono>

#include "display/pacing.h"

namespace velmora {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

const Clock::time_point kStart = Clock::time_point(seconds(1000));

TEST(FramePacer, SlotsFollowTheRateAndAStallStartsAfresh) {
  FramePacer pacer(50);  // a slot every 20 ms
  EXPECT_EQ(pacer.takeSlot(kStart), kStart);
  EXPECT_EQ(pacer.takeSlot(kStart + milliseconds(1)), kStart + milliseconds(20));
  EXPECT_EQ(pacer.takeSlot(kStart + milliseconds(25)), kStart + milliseconds(40));
  // A frame that took a little long is made up for by the next slot...
  EXPECT_EQ(pacer.takeSlot(kStart + milliseconds(70)), kStart + milliseconds(60));
  // ...but after a long stall the schedule starts again from now, without a burst.
  const Clock::time_point late = kStart + seconds(5);
  EXPECT_EQ(pacer.takeSlot(late), late);
  EXPECT_EQ(pacer.takeSlot(late), late + milliseconds(20));
  pacer.restart();
  EXPECT_EQ(pacer.takeSlot(late + milliseconds(3)), late + milliseconds(3));
}

TEST(FramePacer, ZeroFramesASecondIsUnpaced) {
  FramePacer pacer(0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(pacer.takeSlot(kStart), kStart);
}

// How many presents a second of frames at `framesPerSecond` gets from a 60 Hz limit.
int presentsInASecond(int framesPerSecond) {
  RefreshLimiter limiter(60);
  int presents = 0;
  const auto step = std::chrono::duration_cast<Clock::duration>(seconds(1)) / framesPerSecond;
  for (int frame = 0; frame < framesPerSecond; ++frame) {
    const Clock::time_point now = kStart + frame * step;
    if (limiter.allowed(now)) {
      limiter.presented(now);
      ++presents;
    }
  }
  return presents;
}

TEST(RefreshLimiter, PresentsAtMostAtTheRefreshRate) {
  struct Case {
    int framesPerSecond;
    int fewest;
    int most;
  };
  // Slower frames are all shown; faster ones fill every refresh, but no more.
  const Case cases[] = {{30, 30, 30}, {50, 50, 50}, {70, 56, 61}, {144, 56, 61}, {100000, 59, 61}};
  for (const Case& c : cases) {
    const int presents = presentsInASecond(c.framesPerSecond);
    EXPECT_GE(presents, c.fewest) << c.framesPerSecond << " frames a second";
    EXPECT_LE(presents, c.most) << c.framesPerSecond << " frames a second";
  }
}

TEST(RefreshLimiter, AfterAPauseThePresentFollowsAtOnceButNotTwice) {
  RefreshLimiter limiter(50);  // 20 ms
  EXPECT_TRUE(limiter.allowed(kStart));
  limiter.presented(kStart);
  EXPECT_FALSE(limiter.allowed(kStart + milliseconds(9)));
  const Clock::time_point later = kStart + seconds(3);
  EXPECT_TRUE(limiter.allowed(later));
  limiter.presented(later);
  EXPECT_FALSE(limiter.allowed(later + milliseconds(9)));
  EXPECT_EQ(limiter.next(), later + milliseconds(10));
}

}  // namespace
}  // namespace velmora

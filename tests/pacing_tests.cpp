#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <vector>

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

TEST(Pacing, ThePaceIsAsAskedOrOneFramePerRefresh) {
  struct Case {
    int framesPerSecond;
    bool perRefresh;
    DisplayTiming display;
    int pace;
  };
  const Case cases[] = {
      {70, false, {60, true}, 70},   {0, false, {60, true}, 0},  {70, true, {60, true}, 60},
      {70, true, {144, false}, 144}, {70, true, {0, false}, 70},  // no rate told: the default
  };
  for (const Case& c : cases) {
    EXPECT_EQ(framePace(c.framesPerSecond, c.perRefresh, c.display), c.pace)
        << c.framesPerSecond << (c.perRefresh ? " per refresh" : "") << ", refresh "
        << c.display.refreshRate;
  }
}

TEST(Pacing, PresentsAreLimitedToTheRefreshOnlyWhenTheyWaitForIt) {
  struct Case {
    int pace;
    DisplayTiming display;
    int limit;
  };
  const Case cases[] = {
      {70, {60, true}, 60},  {0, {60, true}, 60}, {1000, {144, true}, 144},
      {70, {60, false}, 0},  {70, {0, false}, 0}, {70, {0, true}, 0},
      {1000, {0, false}, 0}, {0, {0, false}, 70}, {0, {75, false}, 70},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(presentLimit(c.pace, c.display), c.limit)
        << "pace " << c.pace << ", refresh " << c.display.refreshRate
        << (c.display.presentsWait ? " with vsync" : "");
  }
}

constexpr auto kDrawing = std::chrono::microseconds(10);  // what drawing a frame takes

Clock::duration intervalOf(int perSecond) {
  return std::chrono::duration_cast<Clock::duration>(seconds(1)) / perSecond;
}

// The moments of the presents of the real screen's loop over `span`: a frame is drawn at each slot
// of the pace (unpaced, one after another), and presented when the limit allows.
std::vector<Clock::time_point> presentsOver(Clock::duration span, int pace,
                                            const DisplayTiming& display) {
  FramePacer pacer(pace);
  RefreshLimiter limiter(presentLimit(pace, display));
  std::vector<Clock::time_point> presents;
  for (Clock::time_point now = kStart;; now += kDrawing) {
    now = std::max(now, pacer.takeSlot(now));
    if (now >= kStart + span) return presents;
    if (limiter.allowed(now)) {
      limiter.presented(now);
      presents.push_back(now);
    }
  }
}

TEST(Pacing, WithoutARefreshToWaitForEveryFrameIsPresentedEvenlySpaced) {
  const auto presents = presentsOver(70 * intervalOf(70), 70, {});
  ASSERT_EQ(presents.size(), 70u);
  for (std::size_t i = 1; i < presents.size(); ++i) {
    EXPECT_EQ(presents[i] - presents[i - 1], intervalOf(70)) << "present " << i;
  }
}

TEST(Pacing, UnpacedFramesArePresentedAtMostSeventyTimesASecond) {
  const auto presents = presentsOver(seconds(1), 0, {});
  EXPECT_GE(presents.size(), 70u);
  EXPECT_LE(presents.size(), 71u);  // the first present, and one after half an interval
  // Then evenly, as near the interval as the frames' moments allow.
  for (std::size_t i = 2; i < presents.size(); ++i) {
    const auto interval = presents[i] - presents[i - 1];
    EXPECT_GE(interval, intervalOf(70) - kDrawing) << "present " << i;
    EXPECT_LE(interval, intervalOf(70) + kDrawing) << "present " << i;
  }
}

TEST(Pacing, WithVsyncEachRefreshGetsAtMostOnePresent) {
  const Clock::duration second = 60 * intervalOf(60);
  EXPECT_LE(presentsOver(second, 70, {60, true}).size(), 60u);
  EXPECT_EQ(presentsOver(second, 60, {60, true}).size(), 60u);  // VELMORA_FPS=refresh
}

}  // namespace
}  // namespace velmora

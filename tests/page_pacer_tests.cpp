#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "screens/web/page_pacer.h"

namespace velmora {
namespace {

TEST(PagePacer, ReturnsEachFrameOnTheNextSlotOfItsGrid) {
  PagePacer pacer(50);  // a slot every 20 ms
  EXPECT_EQ(pacer.pause(1000), 20);
  EXPECT_EQ(pacer.pause(1023), 17);  // drawing took 3 ms
  EXPECT_EQ(pacer.pause(1040), 20);
}

TEST(PagePacer, ALateFrameRestartsTheGridInsteadOfHurrying) {
  PagePacer pacer(50);
  EXPECT_EQ(pacer.pause(1000), 20);
  EXPECT_EQ(pacer.pause(1100), 0);  // 80 ms late: yields at once, no burst of frames
  EXPECT_EQ(pacer.pause(1100), 20);
}

TEST(PagePacer, AfterAPauseTheNextFrameComesASlotLater) {
  PagePacer pacer(50);
  EXPECT_EQ(pacer.pause(1000), 20);
  pacer.paused(5000);  // waited for a key until then
  EXPECT_EQ(pacer.pause(5001), 19);
}

TEST(PagePacer, AtFullSpeedYieldsOnlyAfterTheLongestRun) {
  PagePacer pacer(0);
  std::vector<double> yields;
  for (double now = 1000; now < 1050; now += 1) {
    if (const auto ms = pacer.pause(now)) {
      EXPECT_EQ(*ms, 0);
      yields.push_back(now);
    }
  }
  EXPECT_EQ(yields, (std::vector<double>{1016, 1032, 1048}));
}

TEST(PagePacer, APaceFasterThanTheClockStillHandsThePageBackRegularly) {
  PagePacer pacer(1000);  // a slot every millisecond, while a frame takes 1.5
  int yielded = 0;
  for (double now = 1000; now < 1096; now += 1.5) yielded += pacer.pause(now) ? 1 : 0;
  EXPECT_EQ(yielded, 6);  // once every 16 ms of drawing
}

}  // namespace
}  // namespace velmora

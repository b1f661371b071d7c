/*
 * Feeds invented clock readings in milliseconds to PagePacer and invented variable values to
 * framesPerSecondSetting, so nothing here waits or depends on the real environment. A pacer
 * remembers its grid between calls, so the order of the readings matters. A number from pause
 * means handing the page back for that long, 0 included; no value means drawing on.
 */
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "display/web/page_pacer.h"
#include "environment/screen_options.h"

namespace velmora {
namespace {

TEST(FramesPerSecondSetting, TakesWholeNumbersFromZeroAndReportsAnyOtherValue) {
  const auto setting = [](const char* text, std::string& warnings) {
    std::ostringstream out;
    const int fps = framesPerSecondSetting(
        [text](const char* name) -> const char* {
          return std::string_view(name) == "VELMORA_FPS" ? text : nullptr;
        },
        out);
    warnings = out.str();
    return fps;
  };
  std::string warnings;
  for (const auto& [text, fps] : {std::pair{"30", 30}, {"0", 0}, {"1000", 1000}}) {
    EXPECT_EQ(setting(text, warnings), fps) << text;
    EXPECT_EQ(warnings, "") << text;
  }
  // Unset and empty both give the default silently. The cast is needed because a bare nullptr and
  // a string literal would not deduce one element type for the list.
  for (const char* text : {static_cast<const char*>(nullptr), ""}) {
    EXPECT_EQ(setting(text, warnings), kDefaultFramesPerSecond);
    EXPECT_EQ(warnings, "");
  }
  for (const char* text : {"-5", "12x", " 3", "2.5", "1001", "99999999999", "fast"}) {
    EXPECT_EQ(setting(text, warnings), kDefaultFramesPerSecond) << text;
    EXPECT_EQ(warnings, "velmora: VELMORA_FPS takes a whole number from 0 to 1000, not '" +
                            std::string(text) + "'\n");
  }
}

TEST(PagePacer, ReturnsEachFrameOnTheNextSlotOfItsGrid) {
  PagePacer pacer(50);  // a slot every 20 ms
  EXPECT_EQ(pacer.pause(1000, true), 20);
  // The grid stands at 1020, 1040 and so on, so a frame done at 1023 waits 17 ms, not a full 20.
  EXPECT_EQ(pacer.pause(1023, true), 17);  // drawing took 3 ms
  EXPECT_EQ(pacer.pause(1040, true), 20);
}

TEST(PagePacer, ALateFrameRestartsTheGridInsteadOfHurrying) {
  PagePacer pacer(50);
  EXPECT_EQ(pacer.pause(1000, true), 20);
  EXPECT_EQ(pacer.pause(1100, true), 0);  // 80 ms late: yields at once, no burst of frames
  EXPECT_EQ(pacer.pause(1100, true), 20);
}

TEST(PagePacer, APausedPollSleepsAndTheNextFrameComesASlotLater) {
  PagePacer pacer(50);
  EXPECT_EQ(pacer.pause(1000, false), PagePacer::kIdleMs);
  EXPECT_EQ(pacer.pause(1000 + PagePacer::kIdleMs, false), PagePacer::kIdleMs);
  // Idle time builds up no debt: the first frame after it gets a whole slot.
  EXPECT_EQ(pacer.pause(1000 + 2 * PagePacer::kIdleMs, true), 20);
}

TEST(PagePacer, AtFullSpeedYieldsOnlyAfterTheLongestRun) {
  PagePacer pacer(0);
  std::vector<double> yields;
  for (double now = 1000; now < 1050; now += 1) {
    if (const auto ms = pacer.pause(now, true)) {
      EXPECT_EQ(*ms, 0);
      yields.push_back(now);
    }
  }
  EXPECT_EQ(yields, (std::vector<double>{1016, 1032, 1048}));
}

TEST(PagePacer, APaceFasterThanTheClockStillHandsThePageBackRegularly) {
  PagePacer pacer(1000);  // a slot every millisecond, while a frame takes 1.5
  int yielded = 0;
  // The test is for a value being present, so a pause of 0 would count as well.
  for (double now = 1000; now < 1096; now += 1.5) yielded += pacer.pause(now, true) ? 1 : 0;
  EXPECT_EQ(yielded, 6);  // once every 16 ms of drawing
}

}  // namespace
}  // namespace velmora

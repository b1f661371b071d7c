/*
 * Advances the figure with frameStep and checks both the settings it changes and the pixels it
 * draws. Each step moves X, Y, RADIUS and COLOR by their deltas, then draws the point, bar and
 * circle that are switched on at the new values. All state between frames lives in the settings,
 * so a test sets a situation up by assigning fields before stepping.
 */
#include <gtest/gtest.h>

#include "animation/figure.h"
#include "common/failure.h"
#include "screens/offscreen/offscreen_display.h"

namespace velmora {
namespace {

class FigureTest : public ::testing::Test, protected OffscreenDisplay {
 protected:
  void SetUp() override {
    setDefaults(s);
    // No colour table is built here, so the limit that COLOR climbs to is set by hand.
    s.COLORLIMIT = 256;
    display.enterMode();
  }

  void steps(int n) {
    for (int i = 0; i < n; ++i) frameStep(s, display);
  }

  int countRow(int y, std::uint8_t attribute) const {
    int n = 0;
    for (int x = 0; x < kScreenWidth; ++x) n += screen.at(x, y) == attribute;
    return n;
  }

  Settings s;
};

TEST_F(FigureTest, DefaultsMoveDiagonallyAndBounceOffTheEdgesAndRadiusBounds) {
  steps(1);
  EXPECT_EQ(s.X, 1);
  EXPECT_EQ(s.Y, 1);
  EXPECT_EQ(s.RADIUS, 12);
  EXPECT_EQ(s.COLOR, 1.07f);
  float lowest = s.RADIUS;
  float highest = s.RADIUS;
  // From 11 the radius reaches 75 at frame 64, falls to 5 at frame 134 and climbs again, so 400
  // frames show both bounds.
  for (int frame = 2; frame <= 400; ++frame) {
    steps(1);
    ASSERT_GE(s.X, 0);
    ASSERT_LE(s.X, 319);
    ASSERT_GE(s.Y, 0);
    ASSERT_LE(s.Y, 199);
    lowest = std::min(lowest, s.RADIUS);
    highest = std::max(highest, s.RADIUS);
    if (frame == 200) {
      EXPECT_EQ(s.Y, 198);  // reached the bottom row at frame 199 and turned
    } else if (frame == 320) {
      EXPECT_EQ(s.X, 318);
    } else if (frame == 199 || frame == 319) {
      EXPECT_EQ(frame == 199 ? s.Y : s.X, frame);
    }
  }
  EXPECT_EQ(lowest, 5);
  EXPECT_EQ(highest, 75);
}

TEST_F(FigureTest, QuantitiesOutsideTheirBoundsJumpBetweenTwoValues) {
  s.X = 500;
  s.RADIUS = 100;  // above MAXRAD
  steps(1);
  EXPECT_EQ(s.X, 499);
  EXPECT_EQ(s.RADIUS, 99);
  steps(1);
  EXPECT_EQ(s.X, 500);
  EXPECT_EQ(s.RADIUS, 100);
  s.MINRAD = 50;
  s.MAXRAD = 40;  // no radius fits
  s.RADIUS = 45;
  steps(3);
  // The radius breaks both bounds at once but must turn only once a step: two turns would cancel
  // out, and three steps would carry it to 42 or 48.
  EXPECT_TRUE(s.RADIUS == 44 || s.RADIUS == 46) << s.RADIUS;
}

TEST_F(FigureTest, ColourClimbsToTheLimitThenStartsAgainFromItsStep) {
  float previous = s.COLOR;
  bool wrapped = false;
  // Climbing from 1 to 256 by 0.07 takes about 3650 steps.
  for (int i = 0; i < 4000 && !wrapped; ++i) {
    steps(1);
    ASSERT_LE(s.COLOR, 256);
    wrapped = s.COLOR < previous;
    if (wrapped) {
      EXPECT_EQ(s.COLOR, s.DELTAC);
      EXPECT_GT(previous + s.DELTAC, 256);
    }
    previous = s.COLOR;
  }
  EXPECT_TRUE(wrapped);
}

TEST_F(FigureTest, NegativeColourStepSettlesOnTheStep) {
  s.DELTAC = -0.07f;
  // After 14 steps about 0.02 is left of the initial 1. Below 0 the colour starts again from 0 and
  // lands on the step itself, and each later frame repeats that.
  steps(40);
  EXPECT_EQ(s.COLOR, -0.07f);
  steps(3);
  EXPECT_EQ(s.COLOR, -0.07f);
}

TEST_F(FigureTest, ZeroDeltasFreezeTheirQuantity) {
  s.DELTAX = 0;
  s.DELTAR = 0;
  s.X = 7;
  steps(10);
  EXPECT_EQ(s.X, 7);
  EXPECT_EQ(s.RADIUS, 11);
  EXPECT_EQ(s.Y, 10);
}

TEST_F(FigureTest, TheBarsEndsRoundSeparatelyHalfToEven) {
  // The circle would add a pixel to the counted row at x = 21.
  s.CON = FALSE;
  s.X = 9;  // the step moves it to 10, with radius 11 once DELTAR is 0
  s.Y = 49;
  s.DELTAR = 0;
  steps(1);
  ASSERT_EQ(s.X, 10);
  EXPECT_EQ(countRow(50, 1), 13);  // 4.5 ... 15.5 drawn as 4 ... 16
  EXPECT_EQ(screen.at(4, 50), 1);
  EXPECT_EQ(screen.at(16, 50), 1);
  EXPECT_EQ(screen.at(3, 50), 0);
  EXPECT_EQ(screen.at(17, 50), 0);
}

TEST_F(FigureTest, AColourRoundingToMinusOneDrawsThePointIn255AndTheRestIn15) {
  // With DELTAC -1 the colour goes 1, 0, then is reset to 0 and steps to -1 for good.
  s.DELTAC = -1;
  s.DELTAX = 0;
  s.DELTAY = 0;
  s.DELTAR = 0;
  s.X = 100;
  s.Y = 100;
  s.RADIUS = 10;
  s.PON = TRUE;
  s.LON = FALSE;
  steps(2);
  ASSERT_EQ(s.COLOR, -1);
  EXPECT_EQ(screen.at(100, 100), 255);
  EXPECT_EQ(screen.at(110, 100), 15);
  s.LON = TRUE;
  steps(1);
  // The bar, 5 pixels to each side of the centre, is drawn after the point and covers its 255.
  EXPECT_EQ(screen.at(100, 100), 15);
  EXPECT_EQ(screen.at(95, 100), 15);
}

TEST_F(FigureTest, BackgroundLinesWrapTheirAttributesAbove255) {
  drawBackground(s, display);
  for (const auto& [x, attribute] : {std::pair{0, 0}, {1, 1}, {255, 255}, {256, 0}, {319, 63}}) {
    EXPECT_EQ(screen.at(x, 0), attribute) << x;
    EXPECT_EQ(screen.at(x, 199), attribute) << x;
  }
  s.BKGNDLINES = FALSE;
  screen.pixels.fill(0);
  drawBackground(s, display);
  EXPECT_EQ(screen.at(100, 100), 0);
}

TEST_F(FigureTest, FailuresOfTheFrameStep) {
  // Settings start afresh for each case, and ErrorCode{} stands for three steps without a failure.
  const auto failure = [&](auto&& setUp) {
    setDefaults(s);
    s.COLORLIMIT = 256;
    setUp();
    try {
      steps(3);
    } catch (const Failure& f) {
      return f.code();
    }
    return ErrorCode{};
  };
  // The low MINRAD keeps the radius from turning back, so the first step takes it to -0.5.
  EXPECT_EQ(failure([&] { s.MINRAD = -100, s.RADIUS = 0.5f, s.DELTAR = -1; }),
            ErrorCode::kIllegalFunctionCall);  // a radius below 0
  EXPECT_EQ(failure([&] { s.X = 1e10f; }), ErrorCode::kOverflow);
  // The first step brings the colour to 40001, under the limit but beyond 16 bits.
  EXPECT_EQ(failure([&] { s.COLORLIMIT = 1e6f, s.DELTAC = 40000; }), ErrorCode::kOverflow);
  // 3e38 is too large for a coordinate, and its sum with DELTAX is too large for a float.
  EXPECT_EQ(failure([&] { s.DELTAX = 3e38f, s.X = 3e38f; }), ErrorCode::kOverflow);
  EXPECT_EQ(failure([&] { s.CON = FALSE, s.MINRAD = -100, s.RADIUS = 0.5f, s.DELTAR = -1; }),
            ErrorCode{});  // no circle, no radius check
}

}  // namespace
}  // namespace velmora

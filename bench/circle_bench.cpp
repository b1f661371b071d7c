// How the circle operation's cost grows with its work. Each circle of radius R is centred on
// (R, 100), so that its leftmost arc touches the screen's left edge: radii 1, 10 and 100 lie wholly
// on the screen, 1000 and 10000 mostly beyond it.
//
// Growth: one circle of radius 10 R against ten of radius R, for R = 1, 10, 100, 1000; the cost
// grows no faster than the radius when the ratio is at most 1. Off-screen parts: a circle of
// radius 100 of which nine tenths lie off the screen against one wholly on it, at most 1.
#include <benchmark/benchmark.h>

#include <string>

#include "screens/offscreen/offscreen_display.h"
#include "side_by_side.h"

namespace velmora::bench {
namespace {

struct Circle {
  float x;
  float y;
  float radius;
};

Circle touchingLeftEdge(float radius) { return {radius, 100, radius}; }

void draw(Display& display, const Circle& circle, int times) {
  for (int i = 0; i < times; ++i) display.circle(circle.x, circle.y, circle.radius, 4);
  benchmark::ClobberMemory();
}

// Times `figure` drawn `times` times against `limit` drawn `limitTimes` times.
void circlePair(benchmark::State& state, const Pair& pair, const Circle& figure, int times,
                const Circle& limit, int limitTimes) {
  OffscreenDisplay offscreen;
  offscreen.display.enterMode();
  timeSideBySide(
      state, pair, [&] { draw(offscreen.display, figure, times); },
      [&] { draw(offscreen.display, limit, limitTimes); });
}

// One circle of radius 10 R against ten of radius R, in batches large enough to time.
void growth(benchmark::State& state) {
  const auto radius = static_cast<float>(state.range(0));
  const int batch = static_cast<int>(1000 / state.range(0));
  const std::string r = std::to_string(state.range(0));
  const Pair pair{"circle of radius " + std::to_string(10 * state.range(0)),
                  "ten circles of radius " + r, "<= 1"};
  circlePair(state, pair, touchingLeftEdge(10 * radius), batch, touchingLeftEdge(radius),
             10 * batch);
}
BENCHMARK(growth)
    ->Name("circle/radius_10R_vs_ten_of_radius_R")
    ->ArgName("R")
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->UseManualTime();

// Radius 100 centred 95 pixels left of the screen (only the arcs near its rightmost point show)
// against radius 100 wholly on the screen.
void offScreen(benchmark::State& state) {
  const Pair pair{"circle of radius 100, nine tenths off the screen",
                  "circle of radius 100 wholly on the screen", "<= 1"};
  circlePair(state, pair, {-95, 100, 100}, 100, touchingLeftEdge(100), 100);
}
BENCHMARK(offScreen)->Name("circle/radius_100_mostly_off_vs_on_screen")->UseManualTime();

}  // namespace
}  // namespace velmora::bench

// The frame step with the defaults, over one whole swell-and-shrink cycle of the radius, against
// the least any frame step could do: writing the very pixels it writes, replayed from a list.
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "animation/figure.h"
#include "side_by_side.h"
#include "started_program.h"

namespace velmora::bench {
namespace {

// The pixels that one frame writes, all in one attribute.
struct FrameWrites {
  std::vector<std::uint16_t> offsets;
  std::uint8_t attribute = 0;
};

// Finds the pixels a frame step from `settings` writes by drawing it on two screens that differ in
// every pixel: the pixels it writes end up alike on both.
FrameWrites writesOfFrameStep(const Settings& settings) {
  auto zeros = std::make_unique<Screen>();
  auto ones = std::make_unique<Screen>();
  ones->pixels.fill(1);
  for (Screen* screen : {zeros.get(), ones.get()}) {
    OffscreenDevice device;
    std::ostringstream text;
    Display display(*screen, device, text);
    Settings copy = settings;
    frameStep(copy, display);
  }
  FrameWrites writes;
  for (std::size_t i = 0; i < zeros->pixels.size(); ++i) {
    if (zeros->pixels[i] != ones->pixels[i]) continue;
    if (!writes.offsets.empty() && zeros->pixels[i] != writes.attribute) {
      throw std::logic_error("a frame with the defaults draws in one attribute");
    }
    writes.offsets.push_back(static_cast<std::uint16_t>(i));
    writes.attribute = zeros->pixels[i];
  }
  return writes;
}

std::vector<FrameWrites> writesOfRadiusCycle(Settings settings) {
  std::vector<FrameWrites> cycle;
  auto scratch = std::make_unique<StartedProgram>(1);
  for (int frame = 0; frame < kRadiusCycleFrames; ++frame) {
    cycle.push_back(writesOfFrameStep(settings));
    frameStep(settings, scratch->display);
  }
  return cycle;
}

void replay(const std::vector<FrameWrites>& cycle, Screen& screen) {
  std::uint8_t* pixels = screen.pixels.data();
  for (const FrameWrites& frame : cycle) {
    for (const std::uint16_t offset : frame.offsets) pixels[offset] = frame.attribute;
  }
  benchmark::DoNotOptimize(pixels);
  benchmark::ClobberMemory();
}

void frameStepCycle(benchmark::State& state) {
  auto program = std::make_unique<StartedProgram>(1);
  program->advanceToRadiusCycle();
  const Settings start = program->settings;
  const std::vector<FrameWrites> cycle = writesOfRadiusCycle(start);
  auto replayScreen = std::make_unique<Screen>(program->screen);
  timeSideBySide(
      state,
      {"frame step, defaults, one swell-and-shrink cycle of the radius",
       "the same pixel writes replayed from a list", "<= 1.5"},
      [&] {
        Settings settings = start;
        for (int frame = 0; frame < kRadiusCycleFrames; ++frame) {
          frameStep(settings, program->display);
        }
        benchmark::DoNotOptimize(settings);
        benchmark::ClobberMemory();
      },
      [&] { replay(cycle, *replayScreen); });
}
BENCHMARK(frameStepCycle)->Name("frame_step/radius_cycle_vs_replayed_writes")->UseManualTime();

}  // namespace
}  // namespace velmora::bench

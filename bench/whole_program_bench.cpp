// The whole program against its frame steps: velmora-render drawing a million frames with the
// defaults, as a process of its own, against a million frame steps in this one. The difference is
// what the driver, the keyboard poll and the tool add. And the tool's peak memory on that run,
// against 8 MiB.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "animation/figure.h"
#include "processes.h"
#include "side_by_side.h"
#include "started_program.h"

namespace velmora::bench {
namespace {

constexpr int kFrameCount = 1'000'000;

void renderAMillionFrames() { runToEnd({VELMORA_RENDER, "--frames", std::to_string(kFrameCount)}); }

void wholeProgram(benchmark::State& state) {
  auto program = std::make_unique<StartedProgram>(1);
  const Settings start = program->settings;
  const Pair pair{"velmora-render --frames 1000000, defaults", "one million frame steps", "<= 1.3"};
  timeSideBySide(state, pair, renderAMillionFrames, [&] {
    Settings settings = start;
    for (int frame = 0; frame < kFrameCount; ++frame) frameStep(settings, program->display);
    benchmark::DoNotOptimize(settings);
  });
}
BENCHMARK(wholeProgram)
    ->Name("whole_program/render_1M_frames_vs_1M_frame_steps")
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

void peakMemory(benchmark::State& state) {
  constexpr double kLimitKiB = 8 * 1024;
  double peak = 0;
  for (auto _ : state) {
    peak = static_cast<double>(
        peakMemoryKiB({VELMORA_RENDER, "--frames", std::to_string(kFrameCount)}));
  }
  state.counters["ratio"] = peak / kLimitKiB;
  state.counters["peak_KiB"] = peak;
  state.SetLabel(labelOf({"peak memory of velmora-render --frames 1000000", "8 MiB", "<= 1"}));
}
BENCHMARK(peakMemory)
    ->Name("whole_program/peak_memory_vs_8MiB")
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora::bench

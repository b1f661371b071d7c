// Showing the picture: the window's conversion of the 64000 attributes into 32-bit pixels through
// the palette, as its presenter makes it before every present. Held to 1 % of a core at 70 frames
// a second; a plain copy of the same 256,000 output bytes is timed beside it for scale.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "screens/sdl/frame_scaler.h"
#include "side_by_side.h"
#include "started_program.h"

namespace velmora::bench {
namespace {

void attributesToPixels(benchmark::State& state) {
  const auto program = std::make_unique<StartedProgram>(5000);  // a picture with a full trail
  const Screen& screen = program->screen;
  std::vector<std::uint32_t> pixels(kScreenWidth * kScreenHeight);
  const std::vector<std::uint32_t> source(pixels.size(), 0xFF204060u);
  std::vector<std::uint32_t> copy(pixels.size());
  timeSideBySide(
      state,
      {"64000 attributes into 32-bit pixels through the palette, once a frame",
       "1 % of a core at 70 frames a second (a copy of the 256,000 bytes beside it)", "<= 1"},
      [&] {
        toPixels(screen, argbColours(screen), pixels);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
      },
      [&] {
        std::memcpy(copy.data(), source.data(), copy.size() * sizeof copy[0]);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
      });
  holdToShareOfCore(state, 1, 0.01);
}
BENCHMARK(attributesToPixels)->Name("picture/attributes_to_pixels_share_of_core")->UseManualTime();

}  // namespace
}  // namespace velmora::bench

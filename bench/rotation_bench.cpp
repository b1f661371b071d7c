// The palette rotation step (validate and load 256 registers from the colour table), over one
// whole turn of PALSTART (0...256), one step a frame. Held to 1 % of a core at 70 frames a second;
// a plain copy of the same 1 KiB at each step is timed beside it for scale.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>

#include "animation/colour_table.h"
#include "screens/offscreen/offscreen_display.h"
#include "side_by_side.h"

namespace velmora::bench {
namespace {

constexpr int kStartsPerTurn = 257;

void rotationTurn(benchmark::State& state) {
  OffscreenDisplay offscreen;
  Display& display = offscreen.display;
  display.enterMode();
  Settings settings;
  setDefaults(settings);
  settings.ROTATECOLORS = TRUE;
  PalTable table{};
  buildColourTable(settings, table, display);  // the extended table, as a rotating run builds it
  std::array<std::int32_t, kPaletteSize> copy{};
  timeSideBySide(
      state,
      {"rotation step: validate and load 256 registers, once a frame",
       "1 % of a core at 70 frames a second (a copy of the same 1 KiB beside it)", "<= 1"},
      [&] {
        for (int step = 0; step < kStartsPerTurn; ++step) rotationStep(settings, table, display);
        benchmark::DoNotOptimize(settings);
      },
      [&] {
        for (int start = 0; start < kStartsPerTurn; ++start) {
          std::memcpy(copy.data(), table.data() + start, sizeof copy);
          benchmark::DoNotOptimize(copy.data());
          benchmark::ClobberMemory();
        }
      });
  holdToShareOfCore(state, kStartsPerTurn, 0.01);
}
BENCHMARK(rotationTurn)->Name("rotation_step/share_of_core")->UseManualTime();

}  // namespace
}  // namespace velmora::bench

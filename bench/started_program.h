// The program started with its defaults on an off-screen display, ready for more frame steps:
// the state from which the frame-step benchmarks run.
#pragma once

#include <cstdint>

#include "screens/offscreen/offscreen_display.h"
#include "settings/settings.h"

namespace velmora::bench {

// The number of frames of one whole swell-and-shrink cycle of the radius with the defaults: from
// MINRAD 5 up to MAXRAD 75 and back, one pixel per frame.
inline constexpr int kRadiusCycleFrames = 140;

class StartedProgram : public OffscreenDisplay {
 public:
  // Runs the program itself (start-up, background, main loop) for `frames` frames.
  explicit StartedProgram(std::uint64_t frames);

  // Takes frame steps until the radius stands at MINRAD, so that the next frame starts a cycle.
  void advanceToRadiusCycle();

  Settings settings;  // the record as the program left it
};

}  // namespace velmora::bench

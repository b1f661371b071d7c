// How the screens are set up, from the environment. The real screen reads:
//
//   VELMORA_WINDOWED=1   a resizable window instead of the full screen (0: full screen)
//   VELMORA_SCALE=N      the window's first size: N times 320 x 240, the 4:3 frame (1...16); the
//                        real screen takes at most what fits the desktop
//   VELMORA_FPS=N        frames a second (1...1000); 0: as fast as the machine draws
//   XSCREENSAVER_WINDOW  the X window to draw into, as the X screensaver daemons name it to the
//                        programs they run: its id in decimal or in hex after "0x"
//
// A value that is not one of these is reported on the error output and the default kept. The web
// page reads VELMORA_FPS alone.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>

#include "display/pace.h"

namespace velmora {

struct ScreenOptions {
  // Starts in a window rather than the full screen? Off: this is a full-screen animation.
  bool windowed = false;
  // The window's first size in multiples of 320 x 240; 0 means as large a multiple as fits the
  // desktop, up to 3.
  int scale = 0;
  // Frames a second; 0 draws as fast as the machine can.
  int framesPerSecond = kDefaultFramesPerSecond;
  // The window of another program to draw into instead of opening one (screensaver mode).
  std::optional<std::uint32_t> hostWindow;
};

// The variable's value, or null when it is not set.
using Environment = std::function<const char*(const char* name)>;

ScreenOptions screenOptionsFrom(const Environment& environment, std::ostream& warnings);

// The pace that VELMORA_FPS sets in a web page, as on the real screen: frames a second, 1...1000,
// or 0 for as fast as the page allows; the default pace (kDefaultFramesPerSecond) when it is not
// set, and for any other value, which is reported as the real screen reports it.
int framesPerSecondSetting(const Environment& environment, std::ostream& warnings);

}  // namespace velmora

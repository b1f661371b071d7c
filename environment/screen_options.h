// How the screens are set up, from the environment. The real screen reads:
//
//   VELMORA_WINDOWED=1   a resizable window instead of the full screen (0: full screen)
//   VELMORA_SCALE=N      the window's first size: N times 320 x 240, the 4:3 frame (1...16); the
//                        real screen takes at most what fits the desktop
//   VELMORA_FPS=N        frames a second (1...1000); 0: as fast as the machine draws; "refresh"
//                        (the real screen's): one frame per refresh of the display
//   XSCREENSAVER_WINDOW  the X window to draw into, as the X screensaver daemons name it to the
//                        programs they run: its id in decimal or in hex after "0x"
//
// A value that is not one of these is reported on the error output and the default kept. The web
// page takes its pace alone, from its address (paceSetting).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string_view>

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
  // One frame per refresh of the display instead (framesPerSecond when it does not tell its rate).
  bool framePerRefresh = false;
  // The window of another program to draw into instead of opening one (screensaver mode).
  std::optional<std::uint32_t> hostWindow;
};

// The variable's value, or null when it is not set.
using Environment = std::function<const char*(const char* name)>;

ScreenOptions screenOptionsFrom(const Environment& environment, std::ostream& warnings);

// The pace that `text` asks for: a whole number from 0 to 1000, or "refresh"; the default pace when
// it is null or empty, and for any other value, which is reported on `warnings` under the name of
// what the user set (`setting`: VELMORA_FPS, or the web page's ?fps=).
PaceSetting paceSetting(const char* text, std::string_view setting, std::ostream& warnings);

}  // namespace velmora

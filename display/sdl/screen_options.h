// How the real screen is set up, from the environment:
//
//   VELMORA_WINDOWED=1   a resizable window instead of the full screen (0: full screen)
//   VELMORA_SCALE=N      the window's first size: N times 320 x 240, the 4:3 frame (1...16)
//   VELMORA_FPS=N        frames a second (1...1000); 0: as fast as the machine draws
//   XSCREENSAVER_WINDOW  the X window to draw into, as the X screensaver daemons name it to the
//                        programs they run: its id in decimal or in hex after "0x"
//
// A value that is not one of these is reported on the error output and the default kept.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>

namespace velmora {

struct ScreenOptions {
  // Starts in a window rather than the full screen? Off: this is a full-screen animation.
  bool windowed = false;
  // The window's first size in multiples of 320 x 240; 0 means as large a multiple as fits the
  // desktop, up to 3.
  int scale = 0;
  // The pace: 70 frames a second, the refresh rate of the 320 x 200 mode on the VGA. The figure
  // then crosses the screen in under five seconds and swells and shrinks once every two, which the
  // eye can follow, while the trail still fills the screen within a minute. Twice that looked
  // hurried; the machine itself would draw some hundred thousand frames a second.
  int framesPerSecond = 70;
  // The window of another program to draw into instead of opening one (screensaver mode).
  std::optional<std::uint32_t> hostWindow;
};

// The variable's value, or null when it is not set.
using Environment = std::function<const char*(const char* name)>;

ScreenOptions screenOptionsFrom(const Environment& environment, std::ostream& warnings);

}  // namespace velmora

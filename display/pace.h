// The pace at which a person watches the animation, shared by every screen that shows it.
#pragma once

namespace velmora {

// 70 frames a second, the refresh rate of the 320 x 200 mode on the VGA. The figure then crosses
// the screen in under five seconds and swells and shrinks once every two, which the eye can
// follow, while the trail still fills the screen within a minute.
inline constexpr int kDefaultFramesPerSecond = 70;
// The fastest pace that can be asked for, short of 0: as fast as the machine draws.
inline constexpr int kFastestFramesPerSecond = 1000;

// A pace as the user asks for it: frames a second (0: as fast as the screen allows), or one frame
// per refresh of the display.
struct PaceSetting {
  int framesPerSecond = kDefaultFramesPerSecond;
  bool perRefresh = false;
};

}  // namespace velmora

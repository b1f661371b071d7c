// The clocks of the screens a person watches, the window and the terminal: the frame pace, which
// keeps the animation at a speed a person can follow, and the present limit, which shows the
// picture at most as often as the display can show it. Both are told the time rather than reading
// a clock, so that they are plain arithmetic.
#pragma once

#include <chrono>

namespace velmora {

using Clock = std::chrono::steady_clock;

// What the real screen knows of its display, once its window is open.
struct DisplayTiming {
  int refreshRate = 0;        // refreshes a second; 0 when the display does not tell
  bool presentsWait = false;  // each present waits for the next refresh (vsync)
};

// The frames a second the animation steps at: `framesPerSecond`, or with `perRefresh` one frame
// per refresh of the display (`framesPerSecond` when it does not tell its rate).
int framePace(int framesPerSecond, bool perRefresh, const DisplayTiming& display);

// The presents a second the screen allows at most; 0 for no limit. When presents wait for the
// refresh of a display that tells its rate: that rate, so that each refresh shows the newest frame
// and a present never holds the animation up for a refresh that shows nothing new. Otherwise every
// frame is presented as it is drawn, evenly spaced by the pace, and unpaced frames (a pace of 0)
// at most kDefaultFramesPerSecond a second.
int presentLimit(int framePace, const DisplayTiming& display);

// Frame slots at a fixed rate: frame n may start at start + n / rate.
class FramePacer {
 public:
  // 0 frames per second: no pace, every slot is now.
  explicit FramePacer(int framesPerSecond);

  // When the next frame may start, and takes that slot. A schedule that has fallen more than one
  // slot behind (the program was paused or stalled) starts again from now, so that no burst of
  // frames follows to catch up.
  Clock::time_point takeSlot(Clock::time_point now);

  // Starts the schedule again from now, for when frames were not running.
  void restart() { restart_ = true; }

 private:
  Clock::duration interval_;
  Clock::time_point next_{};
  bool restart_ = true;
};

// Allows presents at most at a rate on average (0: no limit). Presents may drift up to half
// an interval earlier than the rate, so that frames arriving at a rate close to the refresh rate
// but out of phase with it are still shown nearly all, instead of every other one.
class RefreshLimiter {
 public:
  explicit RefreshLimiter(int refreshesPerSecond);

  bool allowed(Clock::time_point now) const { return now >= next_; }
  // When the next present is allowed.
  Clock::time_point next() const { return next_; }
  void presented(Clock::time_point now);

 private:
  Clock::duration interval_;
  Clock::time_point next_{};
};

}  // namespace velmora

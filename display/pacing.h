// The clocks of the screens a person watches, the window and the terminal: the frame pace, which
// keeps the animation at a speed a person can follow, and the refresh limit, which shows the
// picture at most as often as the display refreshes. Both are told the time rather than reading a
// clock, so that they are plain arithmetic.
#pragma once

#include <chrono>

namespace velmora {

using Clock = std::chrono::steady_clock;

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

// Allows presents at most at the display's refresh rate on average. Presents may drift up to half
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

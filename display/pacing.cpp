/*
 * Turns a rate into an interval and moves a next-allowed time forward by it, using only the times
 * passed in.
 */
#include "display/pacing.h"

#include <algorithm>

namespace velmora {
namespace {

Clock::duration intervalOf(int perSecond) {
  if (perSecond <= 0) return Clock::duration::zero();
  return std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / perSecond;
}

}  // namespace

FramePacer::FramePacer(int framesPerSecond) : interval_(intervalOf(framesPerSecond)) {}

Clock::time_point FramePacer::takeSlot(Clock::time_point now) {
  if (restart_ || next_ + interval_ < now) {
    restart_ = false;
    next_ = now;
  }
  const Clock::time_point slot = next_;
  next_ += interval_;
  return slot;
}

RefreshLimiter::RefreshLimiter(int refreshesPerSecond)
    : interval_(intervalOf(refreshesPerSecond)) {}

void RefreshLimiter::presented(Clock::time_point now) {
  // With an interval of 10 and next_ at 100, a present at 103 gives max(110, 108) = 110; one at
  // 120 gives 125.
  next_ = std::max(next_ + interval_, now + interval_ - interval_ / 2);
}

}  // namespace velmora

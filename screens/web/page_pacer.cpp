/*
 * Works out how long to yield after a frame, by moving a slot time on one period per call and
 * measuring its distance from now.
 */
#include "screens/web/page_pacer.h"

namespace velmora {

PagePacer::PagePacer(int framesPerSecond)
    : periodMs_(framesPerSecond > 0 ? 1000.0 / framesPerSecond : 0) {}

std::optional<double> PagePacer::pause(double nowMs) {
  if (!started_) paused(nowMs);
  if (periodMs_ == 0) {
    if (nowMs - lastYieldMs_ < kLongestRunMs) return std::nullopt;
    return yieldFor(nowMs, 0);
  }
  slotMs_ += periodMs_;
  // With a 20 ms period and the slot at 100, now 105 waits 15; now 130 moves the slot to 130.
  if (slotMs_ < nowMs) slotMs_ = nowMs;
  const double wait = slotMs_ - nowMs;
  if (wait < 1 && nowMs - lastYieldMs_ < kLongestRunMs) return std::nullopt;
  return yieldFor(nowMs, wait);
}

void PagePacer::paused(double nowMs) {
  started_ = true;
  slotMs_ = lastYieldMs_ = nowMs;
}

std::optional<double> PagePacer::yieldFor(double nowMs, double ms) {
  lastYieldMs_ = nowMs + ms;
  return ms;
}

}  // namespace velmora
